#include <SDL.h>

#include "platform/display/DisplayModes.h"

namespace Lumo::Platform {

int DesktopRefreshRate() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return 0;
    }
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        return 0;
    }
    return mode.refresh_rate;
}

int DesktopBitsPerPixel() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return 32;
    }
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || SDL_BITSPERPIXEL(mode.format) == 0) {
        return 32;
    }
    return static_cast<int>(SDL_BITSPERPIXEL(mode.format));
}

}  // namespace Lumo::Platform
