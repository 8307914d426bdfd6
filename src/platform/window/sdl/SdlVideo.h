#pragma once

// Backend-internal: the SDL video subsystem's life and the table of open
// windows by their handle.

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/window/WindowMessages.h"

namespace Lumo::Platform::SdlBackend {

class SdlWindow;

// Starts the video subsystem for one more user; false with the reason in
// error when it cannot start.
bool AcquireVideo(std::string* error);
void ReleaseVideo();

void RegisterWindow(SdlWindow* window);
void UnregisterWindow(SdlWindow* window);
SdlWindow* FindWindow(WindowHandle handle);
// Open windows in creation order.
const std::vector<SdlWindow*>& OpenWindows();
// The window that receives input the system did not address (no keyboard
// focus yet): the first visible-kind window, else none.
SdlWindow* DefaultInputWindow();

}  // namespace Lumo::Platform::SdlBackend
