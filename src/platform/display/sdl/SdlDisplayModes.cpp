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
    // Pixels are counted by their storage, as the display surfaces are: the
    // usual desktop (8 bits per channel, padded to a 32-bit word) reports 24
    // bits of colour but is a 32-bit display.
    return static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8;
}

}  // namespace Lumo::Platform
