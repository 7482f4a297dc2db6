#include "program.h"
void run_program() {}
