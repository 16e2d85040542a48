// SPDX-License-Identifier: MIT
// The least of a window manager that a fullscreen switch needs under Xvfb: it maps and
// configures windows as they ask, and fills the screen with a window that asks for
// _NET_WM_STATE_FULLSCREEN, giving it back its place when it asks no more.
// Usage: fullscreen_wm   (DISPLAY names the display; runs until killed)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <map>

namespace {

struct Place {
    int x, y;
    unsigned w, h;
};

int ignore_errors(Display*, XErrorEvent*) {
    return 0; // a window may be gone by the time it is answered
}

} // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    const Window root = DefaultRootWindow(display);
    const int screen = DefaultScreen(display);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    const Atom wm_state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // What EWMH asks of a manager for its clients to see it.
    const Window own = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    for (Window w : {root, own})
        XChangeProperty(display, w, check, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&own), 1);
    XChangeProperty(display, own, name, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>("fullscreen_wm"), 13);
    const Atom offered[] = {wm_state, fullscreen};
    XChangeProperty(display, root, supported, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered), 2);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    std::map<Window, Place> windowed; // the place of each window that fills the screen
    for (;;) {
        XEvent ev;
        XNextEvent(display, &ev);
        if (ev.type == MapRequest) {
            XMapWindow(display, ev.xmaprequest.window);
            XSetInputFocus(display, ev.xmaprequest.window, RevertToPointerRoot, CurrentTime);
        } else if (ev.type == ConfigureRequest) {
            const XConfigureRequestEvent& r = ev.xconfigurerequest;
            XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
            XConfigureWindow(display, r.window, static_cast<unsigned>(r.value_mask), &changes);
        } else if (ev.type == ClientMessage && ev.xclient.message_type == wm_state) {
            const long action = ev.xclient.data.l[0]; // 0 remove, 1 add, 2 toggle
            if (static_cast<Atom>(ev.xclient.data.l[1]) != fullscreen &&
                static_cast<Atom>(ev.xclient.data.l[2]) != fullscreen)
                continue;
            const Window w = ev.xclient.window;
            const bool is_full = windowed.count(w) != 0;
            const bool want = action == 2 ? !is_full : action == 1;
            if (want && !is_full) {
                XWindowAttributes a;
                XGetWindowAttributes(display, w, &a);
                windowed[w] = Place{a.x, a.y, static_cast<unsigned>(a.width),
                                    static_cast<unsigned>(a.height)};
                XMoveResizeWindow(display, w, 0, 0,
                                  static_cast<unsigned>(DisplayWidth(display, screen)),
                                  static_cast<unsigned>(DisplayHeight(display, screen)));
                XChangeProperty(display, w, wm_state, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&fullscreen), 1);
            } else if (!want && is_full) {
                const Place p = windowed[w];
                windowed.erase(w);
                XMoveResizeWindow(display, w, p.x, p.y, p.w, p.h);
                XChangeProperty(display, w, wm_state, XA_ATOM, 32, PropModeReplace, nullptr, 0);
            }
        }
        XFlush(display);
    }
}
