// SPDX-License-Identifier: MIT
#include "sdl_drivers.h"

#include <SDL.h>
#include <glob.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {
const char* const DEBUG_VARIABLE = "LUMBO4_DEBUG";

bool set_in_environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

bool any_file_matches(const char* pattern) {
    glob_t found{};
    bool any = glob(pattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

// libwayland prints an error line when it has no socket directory to look in.
bool wayland_could_connect() {
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    return set_in_environment("XDG_RUNTIME_DIR") || (socket && socket[0] == '/');
}

// ALSA prints a screenful when its default device names no card; with no
// playback device and no configuration of the user's there is nothing to find.
bool alsa_could_play() {
    if (any_file_matches("/dev/snd/pcmC*D*p")) return true;
    if (set_in_environment("ALSA_CONFIG_PATH") || file_exists("/etc/asound.conf")) return true;
    const char* home = std::getenv("HOME");
    return home && file_exists(std::string(home) + "/.asoundrc");
}

// sndio plays through a server of its own, or else through ALSA's default device.
bool sndio_could_play() { return alsa_could_play() || any_file_matches("/tmp/sndio/sock*"); }

// libpipewire, there with many a desktop package, prints its missing
// configuration when no PipeWire runs; a server shows itself by its socket.
bool pipewire_could_play() {
    if (set_in_environment("PIPEWIRE_REMOTE")) return true;
    const char* dir = std::getenv("PIPEWIRE_RUNTIME_DIR");
    if (!dir || !*dir) dir = std::getenv("XDG_RUNTIME_DIR");
    return dir && *dir && file_exists(std::string(dir) + "/pipewire-0");
}

// The `count` drivers SDL would try on its own, named by `name`, as a list
// for its hint, but for those in `left_out` and those it tries only when
// named (dummy, offscreen, ...).
std::string drivers_without(int count, const char* (*name)(int),
                            std::initializer_list<const char*> left_out) {
    static const char* const ONLY_WHEN_NAMED[] = {"offscreen", "dummy", "evdev", "disk"};
    auto among = [](const char* driver, auto&& names) {
        for (const char* listed : names)
            if (listed && !SDL_strcasecmp(driver, listed)) return true;
        return false;
    };
    std::string list;
    for (int i = 0; i < count; ++i) {
        const char* driver = name(i);
        if (among(driver, left_out) || among(driver, ONLY_WHEN_NAMED)) continue;
        if (!list.empty()) list += ',';
        list += driver;
    }
    return list;
}

bool sdl_has_video_driver(const char* driver) {
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        if (!SDL_strcasecmp(SDL_GetVideoDriver(i), driver)) return true;
    return false;
}
}  // namespace

void choose_quiet_drivers() {
    const std::string others =
        drivers_without(SDL_GetNumVideoDrivers(), SDL_GetVideoDriver, {"wayland"});
    // SDL 2 tries X11 first, which in a Wayland session is XWayland: a
    // compositor that enlarges the picture smoothly at scale 2 and more.
    if (!wayland_could_connect())
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, others.c_str(), SDL_HINT_DEFAULT);
    else if (set_in_environment("WAYLAND_DISPLAY") && sdl_has_video_driver("wayland"))
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, ("wayland," + others).c_str(),
                                SDL_HINT_DEFAULT);
    const bool alsa = alsa_could_play(), pipewire = pipewire_could_play();
    if (!alsa || !pipewire)
        SDL_SetHintWithPriority(
            SDL_HINT_AUDIODRIVER,
            drivers_without(SDL_GetNumAudioDrivers(), SDL_GetAudioDriver,
                            {alsa ? nullptr : "alsa", sndio_could_play() ? nullptr : "sndio",
                             pipewire ? nullptr : "pipewire"})
                .c_str(),
            SDL_HINT_DEFAULT);
}

bool debug_wanted() { return set_in_environment(DEBUG_VARIABLE); }

void debug_line(const char* format, ...) {
    if (!debug_wanted()) return;
    std::va_list args;
    va_start(args, format);
    std::fputs("lumbo4: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}
