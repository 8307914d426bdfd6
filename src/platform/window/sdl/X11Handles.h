#pragma once

// Backend-internal: the X connection and window behind an SDL window, where
// SDL runs on X11. Included after every other header: Xlib's macros (None,
// Bool, Status) would change the meaning of what follows them.

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace Lumo::Platform::SdlBackend {

// False where the window does not live on X11.
bool X11WindowOf(SDL_Window* sdlWindow, Display*& display, ::Window& window);

// An error handler that keeps a failed request from ending the program
// through Xlib's default handler: a window not mapped yet, or gone by the
// time it is asked about.
int IgnoreXError(Display* display, XErrorEvent* error);

}  // namespace Lumo::Platform::SdlBackend
