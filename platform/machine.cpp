// SPDX-License-Identifier: MIT
#include "platform/machine.h"

// Holds the one Machine, and resets it by assigning a default-constructed one.
Machine machine_detail::instance;

void reset_machine() { machine_detail::instance = Machine{}; }
