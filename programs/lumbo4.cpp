// SPDX-License-Identifier: MIT
// lumbo4: the game in a real window.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/recording.h"
#include "platform/sdl/cannot_run.h"
#include "platform/sdl/run_options.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/settings.h"
#include "platform/sdl/write_all.h"
#include "platform/services.h"
#include "platform/sinks.h"
#include "shell/program.h"
#include "speech/speech_sink.h"

namespace {
constexpr Text CANNOT_RECORD = {"lumbo4: cannot record to ", "lumbo4: impossibile registrare in "};
}  // namespace

int main(int argc, char** argv) {
    // A standard stream started closed would be taken by the next file the
    // game opens (its wake-up pipe, the display's socket) and read or written
    // as if it were the console; /dev/null keeps its place instead.
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1) open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // The command line is answered before any window opens.
    const Language language = message_language_from_environment();
    const OptionsReading reading = read_run_options(argc, argv, language);
    switch (reading.outcome) {
        case OptionsReading::HELP: write_all(STDOUT_FILENO, help_text(language)); return 0;
        case OptionsReading::VERSION: write_all(STDOUT_FILENO, version_text(language)); return 0;
        case OptionsReading::BAD_USAGE:
            write_all(STDERR_FILENO, reading.error + "\n");
            return BAD_USAGE;
        case OptionsReading::PLAY: break;
    }
    const RunOptions& options = reading.options;
    std::optional<Recorder> recorder;
    if (!options.record_file.empty()) {
        const int fd =
            open(options.record_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            write_all(STDERR_FILENO, CANNOT_RECORD.in(language) + options.record_file + ": " +
                                         std::strerror(errno) + "\n");
            return CANNOT_RUN;
        }
        // Each line goes to the kernel at once, so a game that is killed
        // keeps its recording up to its last key.
        recorder.emplace([fd](std::string_view line) { write_all(fd, line); });
        attach_sink(*recorder);
    }
    // Without a thread or memory it needs, the game says so and ends.
    try {
        watch_signals();
        use_run_options(options);
        if (run_settings().speech) enable_speech();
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
