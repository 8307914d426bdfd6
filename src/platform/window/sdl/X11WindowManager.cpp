// The window manager as the X server shows it: whether one runs that can make
// a window full screen, the frame it puts round a window, where a window
// really is, and moves of a window it holds.
#include "platform/window/sdl/X11WindowManager.h"

#include <poll.h>

#include <algorithm>
#include <vector>

#include "platform/system/Clock.h"

// After the program's own headers: Xlib's macros (None, Bool, Status) would
// change their meaning.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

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

// The 32-bit items of the window's property, when it is of the type; at most
// `most` of them (Xlib hands such items out as longs). Empty when the window
// has no such property.
std::vector<unsigned long> PropertyItems(Display* display, ::Window window, Atom property,
                                         Atom type, long most) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, property, 0, most, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        actualType == type && format == 32 && data != nullptr) {
        const auto* first = reinterpret_cast<const unsigned long*>(data);
        items.assign(first, first + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return items;
}

// The window named by a window-valued property of another, or 0.
::Window WindowProperty(Display* display, ::Window holder, Atom property) {
    const std::vector<unsigned long> named = PropertyItems(display, holder, property, XA_WINDOW, 1);
    return named.size() == 1 ? named[0] : 0;
}

// Whether a window manager runs that lists the named feature among what it
// supports: one that names its check window on the root and names it again
// on the window itself (so the name is not left over from one that has quit).
bool WindowManagerSupports(Display* display, const char* feature) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    const Atom wanted = XInternAtom(display, feature, True);
    if (check == 0 || supported == 0 || wanted == 0) {
        return false;
    }
    const ::Window root = DefaultRootWindow(display);
    bool offered = false;
    WithErrorsIgnored(display, [&] {
        const ::Window manager = WindowProperty(display, root, check);
        if (manager == 0 || WindowProperty(display, manager, check) != manager) {
            return;
        }
        const std::vector<unsigned long> atoms =
            PropertyItems(display, root, supported, XA_ATOM, 4096);
        offered = std::find(atoms.begin(), atoms.end(), wanted) != atoms.end();
    });
    return offered;
}

// The frame a window manager says it puts round the window (its frame
// extents: left, right, top, bottom); false when it says nothing.
bool ReadFrameExtents(Display* display, ::Window window, FrameBorders& frame) {
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    if (extents == 0) {
        return false;
    }
    bool read = false;
    WithErrorsIgnored(display, [&] {
        const std::vector<unsigned long> sides =
            PropertyItems(display, window, extents, XA_CARDINAL, 4);
        if (sides.size() == 4) {
            frame.left = static_cast<int>(static_cast<long>(sides[0]));
            frame.right = static_cast<int>(static_cast<long>(sides[1]));
            frame.top = static_cast<int>(static_cast<long>(sides[2]));
            frame.bottom = static_cast<int>(static_cast<long>(sides[3]));
            read = true;
        }
    });
    return read;
}

// What the frame of the top-level window that holds this one adds to its
// client area; false when the window stands on the root itself.
bool ReadHoldingFrame(Display* display, ::Window window, FrameBorders& frame) {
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

// An event awaited on the program's own connection: of a type, on a window,
// for a property (PropertyNotify only), sent after the request numbered since.
struct AwaitedEvent {
    ::Window window = 0;
    int type = 0;
    Atom property = 0;
    unsigned long since = 0;
    bool seen = false;
};

// Notes whether the event is the awaited one and keeps every event queued:
// SDL handles them all as usual when it next pumps.
Bool NoteAwaitedEvent(Display*, XEvent* event, XPointer argument) {
    AwaitedEvent& awaited = *reinterpret_cast<AwaitedEvent*>(argument);
    if (event->type == awaited.type && event->xany.window == awaited.window &&
        event->xany.serial >= awaited.since &&
        (event->type != PropertyNotify || event->xproperty.atom == awaited.property)) {
        awaited.seen = true;
    }
    return False;
}

// Waits, at most the bound, until the awaited event has come; sleeps on the
// connection in between, so it answers as soon as the event arrives.
bool AwaitEvent(Display* display, AwaitedEvent& awaited, uint32_t boundMs) {
    const uint32_t start = GetTickCount();
    for (;;) {
        XEvent unused;
        XCheckIfEvent(display, &unused, &NoteAwaitedEvent, reinterpret_cast<XPointer>(&awaited));
        if (awaited.seen) {
            return true;
        }
        const uint32_t waited = GetTickCount() - start;
        if (waited >= boundMs) {
            return false;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(boundMs - waited));
    }
}

}  // namespace

bool KeepFromWindowManagerWithoutFullScreen(SDL_Window* sdlWindow) {
    Display* display = nullptr;
    ::Window window = 0;
    if (!X11WindowOf(sdlWindow, display, window) ||
        WindowManagerSupports(display, "_NET_WM_STATE_FULLSCREEN")) {
        return false;
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
    XFlush(display);
    return true;
}

bool KeepClientAreaWhereAsked(SDL_Window* sdlWindow) {
    Display* display = nullptr;
    ::Window window = 0;
    if (!X11WindowOf(sdlWindow, display, window)) {
        return false;
    }
    bool kept = false;
    WithErrorsIgnored(display, [&] {
        XSizeHints* hints = XAllocSizeHints();
        if (hints == nullptr) {
            return;
        }
        long given = 0;
        if (XGetWMNormalHints(display, window, hints, &given) == 0) {
            hints->flags = 0;
        }
        hints->flags |= PWinGravity;
        hints->win_gravity = StaticGravity;
        XSetWMNormalHints(display, window, hints);
        XFree(hints);
        kept = true;
    });
    return kept;
}

bool ReadFrame(SDL_Window* sdlWindow, FrameBorders& frame) {
    Display* display = nullptr;
    ::Window window = 0;
    if (!X11WindowOf(sdlWindow, display, window)) {
        return false;
    }
    return ReadFrameExtents(display, window, frame) || ReadHoldingFrame(display, window, frame);
}

bool AskFrameBeforeMapping(SDL_Window* sdlWindow, FrameBorders& frame, uint32_t boundMs) {
    Display* display = nullptr;
    ::Window window = 0;
    if (!X11WindowOf(sdlWindow, display, window) ||
        !WindowManagerSupports(display, "_NET_REQUEST_FRAME_EXTENTS")) {
        return false;
    }
    // The window manager answers by setting the frame extents on the window,
    // which tells the window (SDL selects property changes on its windows).
    AwaitedEvent answer;
    answer.window = window;
    answer.type = PropertyNotify;
    answer.property = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    answer.since = NextRequest(display);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
    return AwaitEvent(display, answer, boundMs) && ReadFrameExtents(display, window, frame);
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

bool MoveClientArea(SDL_Window* sdlWindow, int x, int y, uint32_t boundMs) {
    Display* display = nullptr;
    ::Window window = 0;
    if (!X11WindowOf(sdlWindow, display, window)) {
        return false;
    }
    int nowX = 0;
    int nowY = 0;
    bool viewable = false;
    WithErrorsIgnored(display, [&] {
        XWindowAttributes attributes{};
        viewable = XGetWindowAttributes(display, window, &attributes) != 0 &&
                   attributes.map_state == IsViewable;
    });
    if (viewable && ReadClientPosition(sdlWindow, nowX, nowY) && nowX == x && nowY == y) {
        return true;
    }
    // A window manager answers a move of a window it holds with a
    // configure notice: the move it made, or where it keeps the window when
    // it makes none. Without one the server moves the window at once.
    AwaitedEvent answer;
    answer.window = window;
    answer.type = ConfigureNotify;
    WithErrorsIgnored(display, [&] {
        answer.since = NextRequest(display);
        XMoveWindow(display, window, x, y);
    });
    if (!viewable) {
        return true;
    }
    const uint32_t start = GetTickCount();
    for (;;) {
        if (!ReadClientPosition(sdlWindow, nowX, nowY)) {
            return false;
        }
        if (nowX == x && nowY == y) {
            return true;
        }
        if (answer.seen) {
            return false;
        }
        const uint32_t waited = GetTickCount() - start;
        if (waited >= boundMs || !AwaitEvent(display, answer, boundMs - waited)) {
            return false;
        }
    }
}

}  // namespace Lumo::Platform::SdlBackend
