#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/WindowMessages.h"

// A top-level window of the program: the framed main window, the borderless
// desktop-filling full-screen window, or the hidden helper window. Its client
// area is always the logical size the program draws (800 x 600 in the game);
// in full screen the picture is scaled to the desktop, keeping its shape with
// black bars, or stretched over it, and pointer positions are mapped back so
// the program only ever sees positions inside its logical client area.
namespace Lumo::Platform {

struct IntRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const IntRect& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

// Where a picture of the logical size lands in an output area: the largest
// centred rectangle of the same shape (pillar or letter box), or the whole
// area when stretching. Halves are truncated toward zero.
IntRect FitPresentation(int outputWidth, int outputHeight, int logicalWidth, int logicalHeight,
                        bool stretch);

// Maps one output position into the logical client area through the
// presentation rectangle, clamped to 0..logical size - 1.
void MapOutputToLogical(const IntRect& presentation, int logicalWidth, int logicalHeight, int& x,
                        int& y);

// The way back: a logical client position to where it shows in the output
// area through the presentation rectangle.
void MapLogicalToOutput(const IntRect& presentation, int logicalWidth, int logicalHeight, int& x,
                        int& y);

struct WindowSettings {
    std::string title;  // UTF-8
    int clientWidth = 640;
    int clientHeight = 480;
    bool fullScreen = false;  // borderless over the whole desktop
    bool stretch = false;     // full screen fills the desktop instead of keeping the shape
    bool maximizeBox = false;
    bool hidden = false;  // never shown: the helper window
    int x = 64;           // top-left of the client area on the desktop (framed windows)
    int y = 64;
    // A dialog's owner: the window manager keeps the dialog above it and
    // treats the two as one program window (0: none).
    WindowHandle owner = 0;
};

// Size of the frame drawn around a framed window's client area.
struct FrameBorders {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const FrameBorders& other) const {
        return left == other.left && top == other.top && right == other.right &&
               bottom == other.bottom;
    }
    bool operator!=(const FrameBorders& other) const { return !(*this == other); }
};

// Keeps the video system, and with it the program's connection to the
// display server, up for as long as it lives, whatever windows come and go.
// Windows keep it up too, but the main window is destroyed and made anew on
// every switch between window and full screen: were the connection dropped in
// that gap, a display server with no other client (an X server without a
// window manager) would reset itself, and the new window could not be made.
class VideoSession {
public:
    // Null with the reason in error when the video system cannot start.
    static std::unique_ptr<VideoSession> Start(std::string* error = nullptr);
    ~VideoSession();
    VideoSession(const VideoSession&) = delete;
    VideoSession& operator=(const VideoSession&) = delete;

private:
    VideoSession() = default;
};

class Window {
public:
    // Opens the window (not shown yet); null on failure with the reason in
    // error when given. A full-screen window covers the desktop unframed on
    // every desktop: where no window manager runs that can make a window full
    // screen, no window manager frames or places it.
    static std::unique_ptr<Window> Create(const WindowSettings& settings,
                                          std::string* error = nullptr);
    virtual ~Window() = default;

    virtual WindowHandle Handle() const = 0;
    // Whether the window lives on a headless video driver (dummy, offscreen),
    // where nothing is shown and a display may draw into memory instead.
    virtual bool IsHeadless() const = 0;
    virtual bool IsFullScreen() const = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;

    // The frame the window manager puts around the client area: what it says
    // of its frame, or else the top-level window it holds this one in; before
    // the window is shown, the frame the last framed window got (zero without
    // a window manager, and headless).
    virtual FrameBorders GetFrameBorders() const = 0;
    // Top-left of the client area on the desktop.
    virtual void GetClientPosition(int& x, int& y) const = 0;
    // Puts the client area's top-left there. Asked before the window is
    // shown, the client area shows there whatever frame the window manager
    // puts round it.
    virtual void MoveClientTo(int x, int y) = 0;

    virtual void Show(bool activate) = 0;
    virtual void Hide() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void Minimize() = 0;
    virtual void Restore() = 0;
    virtual void BringToFront() = 0;
    virtual bool IsMinimized() const = 0;
    virtual bool IsVisible() const = 0;
    virtual bool HasInputFocus() const = 0;

    // Where the picture lands in the window, in window coordinates.
    virtual IntRect PresentationRect() const = 0;
    // Whether the pointer is over the presented picture of this window.
    virtual bool IsPointerInside() const = 0;
    // Where the pointer is, in client coordinates (0..client size - 1), while
    // it is over this window; false otherwise. Safe to call from any thread.
    virtual bool GetPointerPosition(int& x, int& y) const = 0;
    // Keeps pointer messages coming to this window while a button is held
    // outside it.
    virtual void SetMouseCapture(bool capture) = 0;
    // Places the input method's window (the text-input rectangle) at a client
    // position: where a text field with the keyboard focus takes typed text.
    virtual void PlaceTextInput(int x, int y) = 0;

    // A window timer: a Msg::Timer message with the id as wparam each time the
    // interval has passed and no other message is waiting. Setting an id again
    // restarts it.
    virtual void SetTimer(uint32_t id, uint32_t intervalMs) = 0;
    virtual void KillTimer(uint32_t id) = 0;

    // The plain present path: shows a picture of the logical size (0xAARRGGBB
    // rows of pitchPixels) in the presentation rectangle on black; null shows
    // black only.
    virtual bool Present(const uint32_t* pixels, int pitchPixels) = 0;
    // What the window shows now, in window pixels (0xAARRGGBB).
    virtual bool ReadBack(std::vector<uint32_t>& pixels, int& width, int& height) = 0;
    // What the display server itself shows in the window now, in window
    // pixels (0xFFRRGGBB), read from the server after everything sent to it
    // has been handled: what a screenshot of the desktop would show, whichever
    // renderer drew it. False where the server hands out no pictures
    // (headless drivers, Wayland).
    virtual bool ReadFromServer(std::vector<uint32_t>& pixels, int& width, int& height) = 0;
};

// The desktop area free of panels and docks, and the whole desktop, of the
// primary display.
IntRect GetWorkArea();
IntRect GetDesktopBounds();

// The video backend in use ("x11", "wayland", "dummy", ...); empty before the
// first window.
std::string VideoDriverName();

}  // namespace Lumo::Platform
