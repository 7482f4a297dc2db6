// SPDX-License-Identifier: MIT
// The short beep that confirms an accepted key: 440 Hz for 15 ms.
#pragma once

void beep_confirm();
