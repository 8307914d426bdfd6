#pragma once

// Backend-internal: what an SDL window asks of the X server itself about the
// window manager, where SDL runs on X11. On other drivers each answers false
// and does nothing.

#include <SDL.h>

#include <cstdint>

#include "platform/window/Window.h"

namespace Lumo::Platform::SdlBackend {

// Keeps a window that is not mapped yet out of the window manager's hands
// (an override-redirect window: no frame, placed and sized as made) unless a
// window manager runs that announces the full-screen state; a simple window
// manager would otherwise frame a full-screen window and push it down by its
// title bar. True when the window is kept out.
bool KeepFromWindowManagerWithoutFullScreen(SDL_Window* window);

// The frame a reparenting window manager put round the mapped window: from
// the client area to the outer edge of the top-level window that holds it.
// False when nothing holds the window (no window manager, or one that does
// not reparent).
bool ReadReparentingFrame(SDL_Window* window, FrameBorders& frame);

// Where the client area's top-left is on the screen, as the server has it
// after every request sent so far.
bool ReadClientPosition(SDL_Window* window, int& x, int& y);

// Waits, at most the bound, until the client area's top-left is no longer
// at (x, y), and answers where it is then; false when it has not moved.
bool AwaitClientMove(SDL_Window* window, int& x, int& y, uint32_t boundMs);

}  // namespace Lumo::Platform::SdlBackend
