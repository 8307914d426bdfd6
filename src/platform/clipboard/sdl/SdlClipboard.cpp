/*
 * Backs the clipboard calls with SDL's, and both do nothing while SDL video is not initialised.
 */
#include <SDL.h>

#include "platform/clipboard/Clipboard.h"

namespace Lumo::Platform {

bool PutClipboardText(const std::string& utf8) {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(utf8.c_str()) == 0;
}

std::string TakeClipboardText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) {
        return {};
    }
    char* text = SDL_GetClipboardText();
    // SDL's returned buffer is copied, then freed with SDL_free.
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

}  // namespace Lumo::Platform
