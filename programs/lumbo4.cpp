// SPDX-License-Identifier: MIT
// lumbo4: the game in a real window.
#include <fcntl.h>

#include <new>
#include <string_view>
#include <system_error>

#include "platform/sdl/cannot_run.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/services.h"
#include "shell/program.h"
#include "speech/speech_sink.h"

int main(int argc, char** argv) {
    // A standard stream started closed would be taken by the next file the
    // game opens (its wake-up pipe, the display's socket) and read or written
    // as if it were the console; /dev/null keeps its place instead.
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1) open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // Without a thread or memory it needs, the game says so and ends.
    try {
        watch_signals();
        // Speech is the one option for now: --speech reads the game aloud.
        for (int i = 1; i < argc; ++i)
            if (std::string_view(argv[i]) == "--speech") enable_speech();
        set_backend(&sdl_backend());
        ReadAloud aloud;
        run_program();
    } catch (const std::bad_alloc&) {
        cannot_run("out of memory");
    } catch (const std::system_error& e) {
        cannot_run(e.what());
    }
    exit_program(0);
}
