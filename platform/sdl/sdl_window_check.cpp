#include "sdl_window_check.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

void real_window_size(SDL_Window* window, int* width, int* height) {
    SDL_GetWindowSize(window, width, height);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XSync(info.info.x11.display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return;
    *width = attributes.width;
    *height = attributes.height;
}

bool window_really_has_its_size(SDL_Window* window) {
    int real_width = 0, real_height = 0, w = 0, h = 0;
    real_window_size(window, &real_width, &real_height);
    SDL_GetWindowSize(window, &w, &h);
    return real_width >= w && real_height >= h;
}
