// SPDX-License-Identifier: MIT
// A window manager for the window tests, and nothing more: it maps what asks
// to be mapped, applies what a window asks for its size, and grants full
// screen (_NET_WM_STATE_FULLSCREEN) only after a delay, or never, as slow
// and refusing desktops do. It says "ready" on standard output once it runs.
// Usage: slow_window_manager GRANT_MS | refuse
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/select.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {
using Clock = std::chrono::steady_clock;

// Runs one X event loop beside a table of windows that have dealt in full screen. A window asks
// through the state it carries when mapped or through a client message; both ways lead to
// ask_full, which notes a due time for a grant but undoes full screen at once. After the waiting
// events, main's loop grants what has fallen due and sleeps until new input, the next due time or
// one second. main sets the globals before the first event, and says "ready" only once the server
// has processed the event selection.
Display* display;
Window root;
Atom wm_state, wm_fullscreen;
int screen_width, screen_height;
long grant_ms = -1;  // -1: full screen is refused

// An entry appears with a window's first full screen request, not when it is mapped. full and
// grant_due are never both true, and due means something only while grant_due is set.
struct Managed {
    bool full = false;
    bool grant_due = false;
    Clock::time_point due;
    int x = 0, y = 0, width = 0, height = 0;  // the size to return to
};
std::map<Window, Managed> windows;

// Clients come and go; a request about a window already gone is no fault.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

void set_state(Window w, bool full) {
    if (full)
        XChangeProperty(display, w, wm_state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&wm_fullscreen), 1);
    else
        XChangeProperty(display, w, wm_state, XA_ATOM, 32, PropModeReplace, nullptr, 0);
}

bool asks_full_screen(Window w) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool full = false;
    // A missing property still returns Success, with type None, so the type and format are checked
    // before the data is read as atoms.
    if (XGetWindowProperty(display, w, wm_state, 0, 32, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_ATOM && format == 32) {
        for (unsigned long i = 0; i < count; ++i)
            if (reinterpret_cast<Atom*>(data)[i] == wm_fullscreen) full = true;
    }
    if (data) XFree(data);
    return full;
}

// Asking again while a grant is pending starts the delay afresh: with 200 ms, requests at 0 and
// 150 are granted at 350. Leaving before the grant only cancels it, as the window was never
// resized.
void ask_full(Window w, bool full) {
    Managed& m = windows[w];
    if (full && !m.full) {
        m.grant_due = grant_ms >= 0;
        m.due = Clock::now() + std::chrono::milliseconds(grant_ms);
    } else if (!full) {
        m.grant_due = false;
        if (m.full) {
            m.full = false;
            XMoveResizeWindow(display, w, m.x, m.y, m.width, m.height);
            set_state(w, false);
        }
    }
}

// Clears grant_due first, so a window that has vanished is dropped rather than tried again on each
// pass. The geometry has to be read before the resize, or ask_full would have nothing to go back
// to.
void grant(Window w, Managed& m) {
    m.grant_due = false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, w, &a)) return;
    m.x = a.x, m.y = a.y, m.width = a.width, m.height = a.height;
    m.full = true;
    XMoveResizeWindow(display, w, 0, 0, screen_width, screen_height);
    set_state(w, true);
}

void handle(const XEvent& e) {
    switch (e.type) {
        case MapRequest:
            // The root's redirect turns a client's map call into this event, so the window stays
            // unseen until it is mapped here.
            XMapWindow(display, e.xmaprequest.window);
            if (asks_full_screen(e.xmaprequest.window)) ask_full(e.xmaprequest.window, true);
            break;
        case ConfigureRequest: {
            const XConfigureRequestEvent& r = e.xconfigurerequest;
            auto found = windows.find(r.window);
            if (found != windows.end() && found->second.full) break;  // full screen keeps its size
            XWindowChanges changes{};
            changes.x = r.x, changes.y = r.y, changes.width = r.width, changes.height = r.height;
            changes.border_width = r.border_width, changes.sibling = r.above;
            changes.stack_mode = r.detail;
            // value_mask tells the server which of the fields the client really set; the others
            // are ignored.
            XConfigureWindow(display, r.window, static_cast<unsigned>(r.value_mask), &changes);
            break;
        }
        case ClientMessage:
            // One message can change two states, so full screen may stand in either slot.
            if (e.xclient.message_type == wm_state &&
                (static_cast<Atom>(e.xclient.data.l[1]) == wm_fullscreen ||
                 static_cast<Atom>(e.xclient.data.l[2]) == wm_fullscreen)) {
                const long action = e.xclient.data.l[0];  // 0 remove, 1 add, 2 toggle
                Managed& m = windows[e.xclient.window];
                // A pending grant counts as on for a toggle: two toggles within the delay cancel
                // out.
                ask_full(e.xclient.window, action == 1 || (action == 2 && !m.full && !m.grant_due));
            }
            break;
        case DestroyNotify: windows.erase(e.xdestroywindow.window); break;
    }
}

void announce() {
    Window check = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    Atom supporting = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(display, root, supporting, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&check), 1);
    XChangeProperty(display, check, supporting, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&check), 1);
    const char name[] = "slow test window manager";
    XChangeProperty(display, check, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name), sizeof name - 1);
    Atom supported[] = {wm_state, wm_fullscreen};
    XChangeProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(supported), 2);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: slow_window_manager GRANT_MS | refuse\n");
        return 2;
    }
    if (std::strcmp(argv[1], "refuse") != 0) grant_ms = std::strtol(argv[1], nullptr, 10);
    display = XOpenDisplay(nullptr);
    if (!display) return 1;
    root = DefaultRootWindow(display);
    screen_width = DisplayWidth(display, DefaultScreen(display));
    screen_height = DisplayHeight(display, DefaultScreen(display));
    wm_state = XInternAtom(display, "_NET_WM_STATE", False);
    wm_fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    // Xlib's default handler would end the process on the first request about a window already
    // gone.
    XSetErrorHandler(ignore_errors);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    announce();
    // The round trip makes sure the server has handled the selection before a test reads "ready";
    // the flush is needed because a piped stdout is buffered.
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    const int fd = ConnectionNumber(display);
    for (;;) {
        // Xlib may already have read events into its own queue, where select cannot see them, so
        // the queue is emptied before sleeping.
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            handle(e);
        }
        auto now = Clock::now();
        long wait_ms = 1000;
        for (auto& [w, m] : windows) {
            if (!m.grant_due) continue;
            if (m.due <= now) {
                grant(w, m);
            } else {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m.due - now);
                // The cast rounds down, so 0.4 ms left would become a wait of 0 and a busy loop;
                // one more makes it 1.
                wait_ms = std::min<long>(wait_ms, left.count() + 1);
            }
        }
        // Sends the moves and properties of the grants just made, which would otherwise sit in the
        // output buffer during the sleep.
        XFlush(display);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval timeout{wait_ms / 1000, wait_ms % 1000 * 1000};
        if (select(fd + 1, &readable, nullptr, nullptr, &timeout) < 0) return 1;
    }
}
