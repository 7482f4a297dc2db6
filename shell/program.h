// The program shell: start-up, title screen, main menu and exit question.
#pragma once

void run_program();
