#include "sdl_window_check.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

bool window_really_has_its_size(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    XSync(info.info.x11.display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes))
        return true;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return attributes.width >= w && attributes.height >= h;
}
