// lumbo4: the game in a real window.
#include "platform/sdl_backend.h"
#include "platform/services.h"
#include "shell/program.h"

int main() {
    watch_signals();
    set_backend(&sdl_backend());
    run_program();
    exit_program(0);
}
