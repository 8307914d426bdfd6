/*
 * Turns each SDL event into zero or more framework window messages and appends them to the
 * caller's vector. Translate dispatches by event type to one helper per kind. Each helper finds
 * the target window, then packs wparam and lparam the way WindowMessages.h lays them out. The
 * translator keeps one piece of state between events, mButtons, which holds the mouse buttons held
 * down. Because of that, pointer messages carry button bits even for a motion event that names no
 * button. Keyboard, text and pointer messages read the modifier keys through SDL_GetModState at
 * translation time, not from the event.
 */
#include "platform/window/sdl/SdlEventTranslator.h"

#include "platform/window/VirtualKeys.h"
#include "platform/window/sdl/SdlKeyMap.h"
#include "platform/window/sdl/SdlVideo.h"
#include "platform/window/sdl/SdlWindow.h"

namespace Lumo::Platform::SdlBackend {

namespace {

// The window an event addresses; events without one (no keyboard focus yet)
// go to the main window.
SdlWindow* TargetWindow(Uint32 windowId) {
    // A nonzero ID that matches no open window gives null and the event is dropped. Only an ID of
    // 0 falls back to the default window.
    SdlWindow* window = windowId != 0 ? FindWindow(windowId) : nullptr;
    return window ? window : (windowId == 0 ? DefaultInputWindow() : nullptr);
}

WindowMessage MakeMessage(const SdlWindow& window, uint32_t message, uint64_t wparam,
                          int64_t lparam) {
    return WindowMessage{window.Handle(), message, wparam, lparam};
}

// Only Shift and Control have MouseKeys bits; Alt adds nothing to a pointer message's wparam.
uint64_t ModifierBits(Uint16 modifiers) {
    uint64_t bits = 0;
    if (modifiers & KMOD_SHIFT) {
        bits |= MouseKeys::Shift;
    }
    if (modifiers & KMOD_CTRL) {
        bits |= MouseKeys::Control;
    }
    return bits;
}

// Buttons other than left, right and middle give 0, and the callers drop those events.
uint64_t ButtonBit(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MouseKeys::Left;
        case SDL_BUTTON_RIGHT:
            return MouseKeys::Right;
        case SDL_BUTTON_MIDDLE:
            return MouseKeys::Middle;
        default:
            return 0;
    }
}

// Alt without Control makes the system variants of the key messages; with
// Control too it is the AltGr of many layouts and stays ordinary typing.
bool IsSystemKeyState(Uint16 modifiers) {
    return (modifiers & KMOD_ALT) != 0 && (modifiers & KMOD_CTRL) == 0;
}

// The control character typed with a key, or 0: Backspace, Tab, Enter and
// Escape on their own, and the clipboard and undo letters with Control.
uint16_t ControlCharacterFor(uint8_t virtualKey, Uint16 modifiers) {
    // Without Control, only these four keys give a character, and it is their own virtual-key
    // code.
    const bool control = (modifiers & KMOD_CTRL) != 0;
    if (!control) {
        switch (virtualKey) {
            case VirtualKey::Back:
            case VirtualKey::Tab:
            case VirtualKey::Return:
            case VirtualKey::Escape:
                return virtualKey;
            default:
                return 0;
        }
    }
    // Control with Alt gives no character, so AltGr typing is left to the text events.
    if ((modifiers & KMOD_ALT) != 0) {
        return 0;
    }
    switch (virtualKey) {
        case 'C':
        case 'V':
        case 'X':
        case 'Z':
            // The letter's place in the alphabet, e.g. Control+C gives 'C' - 'A' + 1 = 3 and
            // Control+Z gives 26.
            return static_cast<uint16_t>(virtualKey - 'A' + 1);
        default:
            return 0;
    }
}

}  // namespace

// Each bad byte becomes one U+FFFD: a lone continuation byte, 0xC0, 0xC1 or 0xF5 and above. A
// sequence cut short becomes one U+FFFD and the byte that broke it is read again as a new lead
// byte. A NUL inside a sequence also breaks it, and the outer loop then stops.
std::vector<uint16_t> Utf8ToUtf16Units(const char* text) {
    std::vector<uint16_t> units;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes) {
        uint32_t code = *bytes;
        int extra = 0;
        // The lead byte sets how many continuation bytes follow and keeps only its payload bits.
        if (code >= 0xF0 && code <= 0xF4) {
            code &= 0x07;
            extra = 3;
        } else if (code >= 0xE0 && code <= 0xEF) {
            code &= 0x0F;
            extra = 2;
        } else if (code >= 0xC2 && code <= 0xDF) {
            code &= 0x1F;
            extra = 1;
        } else if (code >= 0x80) {
            units.push_back(0xFFFD);
            ++bytes;
            continue;
        }
        ++bytes;
        bool valid = true;
        for (int i = 0; i < extra; ++i) {
            // The byte is not consumed on failure, so it starts the next character.
            if ((*bytes & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (*bytes & 0x3F);
            ++bytes;
        }
        // Overlong forms are rejected by the smallest code each length may carry. For example, E0
        // 80 80 decodes to 0, which is below 0x800.
        const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (!valid || code < smallest[extra] || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            units.push_back(0xFFFD);
            continue;
        }
        // Codes above the basic plane split into a surrogate pair. For example, U+1F600 minus
        // 0x10000 is 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(code));
        }
    }
    return units;
}

void SdlEventTranslator::Translate(const SDL_Event& event, std::vector<WindowMessage>& out) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(event.window, out);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            TranslateKey(event.key, out);
            break;
        case SDL_TEXTINPUT:
            TranslateText(event.text, out);
            break;
        case SDL_MOUSEMOTION: {
            SdlWindow* window = TargetWindow(event.motion.windowID);
            if (!window) {
                break;
            }
            int x = event.motion.x;
            int y = event.motion.y;
            window->MapToClient(x, y);
            // The position is mapped into client coordinates before packing, so it matches the
            // client area's own coordinates.
            out.push_back(MakeMessage(*window, Msg::MouseMove,
                                      mButtons | ModifierBits(SDL_GetModState()),
                                      MakeLParam(x, y)));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            TranslateButton(event.button, out);
            break;
        case SDL_MOUSEWHEEL: {
            SdlWindow* window = TargetWindow(event.wheel.windowID);
            if (!window || event.wheel.y == 0) {
                break;
            }
            // SDL reports flipped wheels reversed; negating restores the physical direction before
            // scaling by kWheelDelta.
            int notches = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                notches = -notches;
            }
            const int delta = notches * kWheelDelta;
            // The delta goes in the high word as 16 bits, e.g. -2 notches gives -240, stored as
            // 0xFF10. The low word holds buttons and modifiers.
            const uint64_t wparam = (static_cast<uint64_t>(static_cast<uint16_t>(delta)) << 16) |
                                    (mButtons | ModifierBits(SDL_GetModState()));
            int x = 0;
            int y = 0;
            // Unlike the other pointer messages, the wheel carries the desktop position from
            // SDL_GetGlobalMouseState, not a client position.
            SDL_GetGlobalMouseState(&x, &y);
            out.push_back(MakeMessage(*window, Msg::MouseWheel, wparam, MakeLParam(x, y)));
            break;
        }
        case SDL_DISPLAYEVENT:
            // A display change is not tied to one window, so every open window gets a message.
            for (SdlWindow* window : OpenWindows()) {
                out.push_back(MakeMessage(*window, Msg::DisplayChange, 32, 0));
            }
            break;
        case SDL_QUIT:
            // The session or a signal ends the program; the close box arrives
            // as a window event instead.
            for (SdlWindow* window : OpenWindows()) {
                out.push_back(MakeMessage(*window, Msg::EndSession, 1, 0));
            }
            break;
        default:
            break;
    }
}

void SdlEventTranslator::TranslateWindowEvent(const SDL_WindowEvent& event,
                                              std::vector<WindowMessage>& out) {
    // Window events go by FindWindow only; an event for an unknown window produces nothing rather
    // than reaching the default window.
    SdlWindow* window = FindWindow(event.windowID);
    if (!window) {
        return;
    }
    // Computed once, but only the maximized and restored messages carry it; a minimized window
    // reports a size of 0.
    const int64_t clientSize = MakeLParam(window->ClientWidth(), window->ClientHeight());
    switch (event.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            out.push_back(MakeMessage(*window, Msg::Paint, 0, 0));
            break;
        case SDL_WINDOWEVENT_MOVED:
            out.push_back(MakeMessage(*window, Msg::Move, 0, MakeLParam(event.data1, event.data2)));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            out.push_back(MakeMessage(*window, Msg::Size, SizeKind::Minimized, 0));
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            out.push_back(MakeMessage(*window, Msg::Size, SizeKind::Maximized, clientSize));
            break;
        case SDL_WINDOWEVENT_RESTORED:
            out.push_back(MakeMessage(*window, Msg::Size, SizeKind::Restored, clientSize));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.push_back(MakeMessage(*window, Msg::ActivateApp, 1, 0));
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.push_back(MakeMessage(*window, Msg::ActivateApp, 0, 0));
            break;
        // The close box becomes a Close message, and the program decides what happens next.
        case SDL_WINDOWEVENT_CLOSE:
            out.push_back(MakeMessage(*window, Msg::Close, 0, 0));
            break;
        default:
            break;
    }
}

void SdlEventTranslator::TranslateKey(const SDL_KeyboardEvent& event,
                                      std::vector<WindowMessage>& out) {
    SdlWindow* window = TargetWindow(event.windowID);
    const uint8_t virtualKey = VirtualKeyForSdlKey(event.keysym.sym);
    if (!window || virtualKey == VirtualKey::None) {
        return;
    }
    const Uint16 modifiers = event.keysym.mod;
    // F10 is the system's menu key and arrives as a system key like Alt.
    const bool system = IsSystemKeyState(modifiers) || virtualKey == VirtualKey::F10;
    const bool down = event.type == SDL_KEYDOWN;
    // Repeat count 1; bit 29 Alt held; bit 30 key was down; bit 31 released.
    int64_t lparam = 1;
    if (IsSystemKeyState(modifiers)) {
        lparam |= int64_t{1} << 29;
    }
    if (!down || event.repeat) {
        lparam |= int64_t{1} << 30;
    }
    if (!down) {
        lparam |= int64_t{1} << 31;
    }
    const uint32_t message =
        down ? (system ? Msg::SysKeyDown : Msg::KeyDown) : (system ? Msg::SysKeyUp : Msg::KeyUp);
    out.push_back(MakeMessage(*window, message, virtualKey, lparam));
    // The character follows its key message, and only on a press, repeats included. It carries the
    // key message's lparam.
    if (down) {
        const uint16_t character = ControlCharacterFor(virtualKey, modifiers);
        if (character != 0) {
            out.push_back(MakeMessage(*window,
                                      IsSystemKeyState(modifiers) ? Msg::SysChar : Msg::Char,
                                      character, lparam));
        }
    }
}

void SdlEventTranslator::TranslateText(const SDL_TextInputEvent& event,
                                       std::vector<WindowMessage>& out) {
    SdlWindow* window = TargetWindow(event.windowID);
    if (!window) {
        return;
    }
    // Each UTF-16 unit is its own message, so a character beyond the basic plane arrives as two,
    // high surrogate first.
    const uint32_t message = IsSystemKeyState(SDL_GetModState()) ? Msg::SysChar : Msg::Char;
    for (uint16_t unit : Utf8ToUtf16Units(event.text)) {
        out.push_back(MakeMessage(*window, message, unit, 1));
    }
}

void SdlEventTranslator::TranslateButton(const SDL_MouseButtonEvent& event,
                                         std::vector<WindowMessage>& out) {
    SdlWindow* window = TargetWindow(event.windowID);
    const uint64_t bit = ButtonBit(event.button);
    if (!window || bit == 0) {
        return;
    }
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // mButtons changes before the message is built, so a down message includes its own button and
    // an up message no longer does.
    if (down) {
        mButtons |= bit;
    } else {
        mButtons &= ~bit;
    }
    // Every second click of a quick series is the double click, as the
    // system reported it: down, up, double click, up.
    const bool doubleClick = down && event.clicks >= 2 && event.clicks % 2 == 0;
    uint32_t message = 0;
    if (bit == MouseKeys::Left) {
        message =
            down ? (doubleClick ? Msg::LButtonDoubleClick : Msg::LButtonDown) : Msg::LButtonUp;
    } else if (bit == MouseKeys::Right) {
        message =
            down ? (doubleClick ? Msg::RButtonDoubleClick : Msg::RButtonDown) : Msg::RButtonUp;
    } else {
        message =
            down ? (doubleClick ? Msg::MButtonDoubleClick : Msg::MButtonDown) : Msg::MButtonUp;
    }
    int x = event.x;
    int y = event.y;
    window->MapToClient(x, y);
    out.push_back(MakeMessage(*window, message, mButtons | ModifierBits(SDL_GetModState()),
                              MakeLParam(x, y)));
}

}  // namespace Lumo::Platform::SdlBackend
