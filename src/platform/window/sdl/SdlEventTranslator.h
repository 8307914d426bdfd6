#pragma once

// Backend-internal: turns SDL events into the window messages of the open
// windows.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/window/WindowMessages.h"

namespace Lumo::Platform::SdlBackend {

class SdlEventTranslator {
public:
    // Appends the messages one event stands for (none for events the program
    // does not hear, or for windows it does not own).
    void Translate(const SDL_Event& event, std::vector<WindowMessage>& out);

private:
    void TranslateWindowEvent(const SDL_WindowEvent& event, std::vector<WindowMessage>& out);
    void TranslateKey(const SDL_KeyboardEvent& event, std::vector<WindowMessage>& out);
    void TranslateText(const SDL_TextInputEvent& event, std::vector<WindowMessage>& out);
    void TranslateButton(const SDL_MouseButtonEvent& event, std::vector<WindowMessage>& out);

    // Buttons held, as the MouseKeys bits of pointer messages.
    uint64_t mButtons = 0;
};

// The 16-bit code units of a UTF-8 text; malformed bytes become U+FFFD.
std::vector<uint16_t> Utf8ToUtf16Units(const char* text);

}  // namespace Lumo::Platform::SdlBackend
