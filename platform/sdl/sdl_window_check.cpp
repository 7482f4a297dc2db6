// SPDX-License-Identifier: MIT
#include "sdl_window_check.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "sdl_wayland.h"

// Compares the size SDL reports for a window with the one the X server holds, and looks on the X
// root window for a window manager's property. On Wayland the size question goes to the compositor
// instead. Where X11 cannot be asked, SDL's own size stands in for the real one, so the comparison
// passes.
void real_window_size(SDL_Window* window, int* width, int* height) {
    SDL_GetWindowSize(window, width, height);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // Waits until the server has handled the requests sent so far, so that a resize still on its
    // way counts in the attributes read next.
    XSync(info.info.x11.display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return;
    *width = attributes.width;
    *height = attributes.height;
}

bool window_really_has_its_size(SDL_Window* window) {
    if (is_wayland_window(window)) return wayland_full_screen_granted(window);
    int real_width = 0, real_height = 0, w = 0, h = 0;
    real_window_size(window, &real_width, &real_height);
    SDL_GetWindowSize(window, &w, &h);
    return real_width >= w && real_height >= h;
}

bool window_manager_running(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    // With True the atom is looked up but not created: None means no client has named this
    // property yet, so no window manager can have set it.
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool running =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return running;
}
