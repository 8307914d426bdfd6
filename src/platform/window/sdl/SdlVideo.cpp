#include "platform/window/sdl/SdlVideo.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/window/Window.h"
#include "platform/window/sdl/SdlWindow.h"

namespace Lumo::Platform {

std::unique_ptr<VideoSession> VideoSession::Start(std::string* error) {
    if (!SdlBackend::AcquireVideo(error)) {
        return nullptr;
    }
    return std::unique_ptr<VideoSession>(new VideoSession());
}

VideoSession::~VideoSession() {
    SdlBackend::ReleaseVideo();
}

}  // namespace Lumo::Platform

namespace Lumo::Platform::SdlBackend {

namespace {

int gVideoUsers = 0;

std::vector<SdlWindow*>& Windows() {
    static std::vector<SdlWindow*> windows;
    return windows;
}

}  // namespace

bool AcquireVideo(std::string* error) {
    if (gVideoUsers == 0) {
        // The window's close box asks the program, which decides; SDL must not
        // turn the last window's close into a quit of its own.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // Losing the focus in full screen mutes the game; it must not also
        // minimise the desktop-sized window.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (error) {
                *error = SDL_GetError();
            }
            return false;
        }
    }
    ++gVideoUsers;
    return true;
}

void ReleaseVideo() {
    if (gVideoUsers > 0 && --gVideoUsers == 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void RegisterWindow(SdlWindow* window) {
    Windows().push_back(window);
}

void UnregisterWindow(SdlWindow* window) {
    auto& windows = Windows();
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

SdlWindow* FindWindow(WindowHandle handle) {
    for (SdlWindow* window : Windows()) {
        if (window->Handle() == handle) {
            return window;
        }
    }
    return nullptr;
}

const std::vector<SdlWindow*>& OpenWindows() {
    return Windows();
}

SdlWindow* DefaultInputWindow() {
    for (SdlWindow* window : Windows()) {
        if (!window->IsHelperWindow()) {
            return window;
        }
    }
    return nullptr;
}

}  // namespace Lumo::Platform::SdlBackend
