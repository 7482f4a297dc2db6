// SPDX-License-Identifier: MIT
// Which video drivers the window asks SDL for, as the environment says.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include <string>
#include <string_view>

#include "platform/sdl/sdl_drivers.h"

namespace {
// Sets the environment, calls choose_quiet_drivers and reads back the hint it leaves, the list of
// drivers SDL is to try. The order matters: variables first, then the reset of the hint, then the
// call, because a hint left by the case before would otherwise still be there. A null hint leaves
// the choice to SDL. Each test skips itself where SDL was built without the drivers it is about.
// Here a null value means that the variable must not exist at all, which is not the same as an
// empty one.
void set_or_unset(const char* name, const char* value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

// Lists the drivers built into SDL, whether or not they would start on this machine.
bool sdl_has(std::string_view driver) {
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        if (SDL_GetVideoDriver(i) == driver) return true;
    return false;
}
}  // namespace

TEST(SdlDrivers, AWaylandSessionPutsWaylandFirstAndTheUsersChoiceStillWins) {
    if (!sdl_has("wayland") || !sdl_has("x11")) GTEST_SKIP() << "SDL without wayland or x11";
    struct Case {
        const char* what;
        const char* wayland_display;
        const char* runtime_dir;
        const char* users_choice;  // SDL_VIDEODRIVER
        const char* list_starts;   // the list SDL gets; nullptr: none, SDL's own order
    };
    // A bare name in WAYLAND_DISPLAY needs XDG_RUNTIME_DIR to be found, while an absolute path
    // does without; hence "no socket directory" falls back to x11.
    const Case cases[] = {
        {"a Wayland session", "wayland-0", "/run/user/1000", nullptr, "wayland,x11,"},
        {"a socket by its path", "/run/user/1000/wayland-0", nullptr, nullptr, "wayland,x11,"},
        {"an X11 session", nullptr, "/run/user/1000", nullptr, nullptr},
        {"no socket directory", "wayland-0", nullptr, nullptr, "x11,"},
        {"the user's X11", "wayland-0", "/run/user/1000", "x11", "x11"},
        {"the user's Wayland", nullptr, "/run/user/1000", "wayland", "wayland"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_or_unset("WAYLAND_DISPLAY", c.wayland_display);
        set_or_unset("XDG_RUNTIME_DIR", c.runtime_dir);
        set_or_unset("SDL_VIDEODRIVER", c.users_choice);
        // The reset takes the hint back to the value of SDL_VIDEODRIVER, so it has to come after
        // that variable is set.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        choose_quiet_drivers();
        const char* list = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        if (!c.list_starts) {
            EXPECT_EQ(list, nullptr) << list;
            continue;
        }
        // Stops here on null, since a string_view cannot be made from it.
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(std::string_view(list).starts_with(c.list_starts)) << list;
        // Wayland once, where it stands first; the user's list as it is.
        if (!c.users_choice) {
            // Searching from position 1 passes over a wayland at the front and finds a second one;
            // in a list that starts with x11 it finds any.
            EXPECT_EQ(std::string_view(list).find("wayland", 1), std::string_view::npos) << list;
        }
    }
}

TEST(SdlDrivers, PipeWireOnlyWhereAServerListens) {
    bool sdl_has_pipewire = false;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
        sdl_has_pipewire =
            sdl_has_pipewire || std::string_view(SDL_GetAudioDriver(i)) == "pipewire";
    if (!sdl_has_pipewire) GTEST_SKIP() << "SDL without pipewire";
    char runtime[] = "/tmp/lumbo4-drivers-XXXXXX";
    ASSERT_NE(mkdtemp(runtime), nullptr);
    const std::string socket = std::string(runtime) + "/pipewire-0";
    // A value inherited from the desktop could otherwise decide the result in place of the folder
    // made above.
    unsetenv("PIPEWIRE_REMOTE");
    unsetenv("PIPEWIRE_RUNTIME_DIR");
    unsetenv("SDL_AUDIODRIVER");
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    // false has to come first: the file made in the second round stays until the end.
    for (bool listening : {false, true}) {
        SCOPED_TRACE(listening ? "a PipeWire socket" : "no PipeWire socket");
        // An empty plain file at the socket's path; no server is running behind it.
        if (listening) std::fclose(std::fopen(socket.c_str(), "w"));
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        choose_quiet_drivers();
        const char* list = SDL_GetHint(SDL_HINT_AUDIODRIVER);
        // No list counts as tried, because SDL's own order includes the pipewire driver it was
        // built with.
        const bool tried =
            !list || std::string_view(list).find("pipewire") != std::string_view::npos;
        EXPECT_EQ(tried, listening) << (list ? list : "(SDL's own order)");
    }
    // rmdir removes only an empty folder, so the file goes first.
    unlink(socket.c_str());
    rmdir(runtime);
}
