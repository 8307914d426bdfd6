// The window manager as the X server shows it: whether one runs that can make
// a window full screen, the frame it puts round a window, and where a window
// really is.
#include "platform/window/sdl/X11WindowManager.h"

#include <algorithm>

// After the program's own headers: Xlib's macros (None, Bool, Status) would
// change their meaning.
#include <X11/Xatom.h>

#include "platform/window/sdl/X11Handles.h"

namespace Lumo::Platform::SdlBackend {

bool X11WindowOf(SDL_Window* sdlWindow, Display*& display, ::Window& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(sdlWindow, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    display = info.info.x11.display;
    window = info.info.x11.window;
    return true;
}

int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

namespace {

// Runs the requests with errors ignored, every one answered before it ends.
template <typename Requests>
void WithErrorsIgnored(Display* display, Requests requests) {
    XSync(display, False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(&IgnoreXError);
    requests();
    XSync(display, False);
    XSetErrorHandler(previous);
}

// The window named by a window-valued property of another, or 0.
::Window WindowProperty(Display* display, ::Window holder, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ::Window named = 0;
    if (XGetWindowProperty(display, holder, property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data != nullptr) {
        named = *reinterpret_cast<::Window*>(data);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return named;
}

// Whether a window manager runs that announces the full-screen state: one
// that names its check window on the root, names it again on the window
// itself (so the name is not left over from one that has quit), and lists
// the state among what it supports.
bool WindowManagerOffersFullScreen(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    if (check == 0 || supported == 0 || fullScreen == 0) {
        return false;
    }
    const ::Window root = DefaultRootWindow(display);
    bool offered = false;
    WithErrorsIgnored(display, [&] {
        const ::Window manager = WindowProperty(display, root, check);
        if (manager == 0 || WindowProperty(display, manager, check) != manager) {
            return;
        }
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format,
                               &count, &after, &data) == Success &&
            type == XA_ATOM && format == 32 && data != nullptr) {
            const Atom* atoms = reinterpret_cast<Atom*>(data);
            offered = std::find(atoms, atoms + count, fullScreen) != atoms + count;
        }
        if (data != nullptr) {
            XFree(data);
        }
    });
    return offered;
}

}  // namespace

bool KeepFromWindowManagerWithoutFullScreen(SDL_Window* sdlWindow) {
    Display* display = nullptr;
    ::Window window = 0;
    if (!X11WindowOf(sdlWindow, display, window) || WindowManagerOffersFullScreen(display)) {
        return false;
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
    XFlush(display);
    return true;
}

bool ReadReparentingFrame(SDL_Window* sdlWindow, FrameBorders& frame) {
    Display* display = nullptr;
    ::Window window = 0;
    if (!X11WindowOf(sdlWindow, display, window)) {
        return false;
    }
    bool held = false;
    WithErrorsIgnored(display, [&] {
        // The top-level window that holds this one: the last below the root.
        ::Window top = window;
        for (;;) {
            ::Window root = 0;
            ::Window parent = 0;
            ::Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(display, top, &root, &parent, &children, &count) == 0) {
                return;
            }
            if (children != nullptr) {
                XFree(children);
            }
            if (parent == root || parent == 0) {
                break;
            }
            top = parent;
        }
        XWindowAttributes outer{};
        XWindowAttributes inner{};
        int x = 0;
        int y = 0;
        ::Window child = 0;
        if (top == window || XGetWindowAttributes(display, top, &outer) == 0 ||
            XGetWindowAttributes(display, window, &inner) == 0 ||
            !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y,
                                   &child)) {
            return;
        }
        // The top-level window's position is that of its outer border edge.
        frame.left = x - outer.x;
        frame.top = y - outer.y;
        frame.right = outer.x + outer.width + 2 * outer.border_width - (x + inner.width);
        frame.bottom = outer.y + outer.height + 2 * outer.border_width - (y + inner.height);
        held = true;
    });
    return held;
}

bool ReadClientPosition(SDL_Window* sdlWindow, int& x, int& y) {
    Display* display = nullptr;
    ::Window window = 0;
    if (!X11WindowOf(sdlWindow, display, window)) {
        return false;
    }
    bool read = false;
    WithErrorsIgnored(display, [&] {
        ::Window child = 0;
        read = XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y,
                                     &child) != 0;
    });
    return read;
}

bool AwaitClientMove(SDL_Window* window, int& x, int& y, uint32_t boundMs) {
    constexpr uint32_t kStepMs = 5;
    for (uint32_t waited = 0;; waited += kStepMs) {
        int nowX = x;
        int nowY = y;
        if (!ReadClientPosition(window, nowX, nowY)) {
            return false;
        }
        if (nowX != x || nowY != y) {
            x = nowX;
            y = nowY;
            return true;
        }
        if (waited >= boundMs) {
            return false;
        }
        SDL_Delay(kStepMs);
    }
}

}  // namespace Lumo::Platform::SdlBackend
