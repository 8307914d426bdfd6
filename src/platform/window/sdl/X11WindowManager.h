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

// Asks the window manager, before the window is mapped, to keep its client
// area wherever the window asks to stand and to put the frame round it (the
// static gravity of the window's size hints). Window managers otherwise
// differ: some put the frame's corner where the client area asked to be,
// some the client area.
bool KeepClientAreaWhereAsked(SDL_Window* window);

// The frame the window manager puts round the mapped window: what it says of
// its frame (the frame extents it sets on the window), else what the
// top-level window that holds this one adds to the client area. False when
// nothing frames the window (no window manager, or one that neither says
// nor reparents).
bool ReadFrame(SDL_Window* window, FrameBorders& frame);

// The frame the window manager will put round the window once it is mapped,
// asked of a window manager that answers such a question before mapping;
// waits at most the bound for the answer. False without one, or without an
// answer within the bound.
bool AskFrameBeforeMapping(SDL_Window* window, FrameBorders& frame, uint32_t boundMs);

// Where the client area's top-left is on the screen, as the server has it
// after every request sent so far.
bool ReadClientPosition(SDL_Window* window, int& x, int& y);

// Asks for the client area's top-left at (x, y). A window not mapped yet is
// only told where to stand. A mapped one that a window manager holds is
// moved by the window manager: this waits, at most the bound, for its answer
// (the window at its place, or the window manager's word on where it keeps
// it), never for a move that does not come. True when the client area
// stands there.
bool MoveClientArea(SDL_Window* window, int x, int y, uint32_t boundMs);

}  // namespace Lumo::Platform::SdlBackend
