/*
 * Maps SDL key codes to the framework's virtual-key codes with one fixed table. Several SDL keys
 * can share one virtual key: keypad Enter and Return both give Return, left and right Shift both
 * give Shift, and Equals and Plus both give OemPlus. The reverse lookup is therefore not unique.
 * Letters and digits map to their uppercase ASCII characters. The keypad digits and function keys
 * are counted up from Numpad0 and F1, which assumes those codes run consecutively.
 */
#include "platform/window/sdl/SdlKeyMap.h"

#include <iterator>

#include "platform/window/VirtualKeys.h"

namespace Lumo::Platform::SdlBackend {

namespace {

// One row of the lookup table; virtualKey fits a byte, as every virtual-key code here does.
struct KeyEntry {
    SDL_Keycode key;
    uint8_t virtualKey;
};

namespace VK = VirtualKey;

// Letters and digits map by their position on the keyboard layout in use, as
// the system's own key codes did; every other key by its function.
constexpr KeyEntry kKeyTable[] = {
    {SDLK_BACKSPACE, VK::Back},
    {SDLK_TAB, VK::Tab},
    {SDLK_CLEAR, VK::Clear},
    {SDLK_RETURN, VK::Return},
    {SDLK_KP_ENTER, VK::Return},
    {SDLK_LSHIFT, VK::Shift},
    {SDLK_RSHIFT, VK::Shift},
    {SDLK_LCTRL, VK::Control},
    {SDLK_RCTRL, VK::Control},
    {SDLK_LALT, VK::Menu},
    {SDLK_RALT, VK::Menu},
    {SDLK_PAUSE, VK::Pause},
    {SDLK_CAPSLOCK, VK::Capital},
    {SDLK_ESCAPE, VK::Escape},
    {SDLK_SPACE, VK::Space},
    {SDLK_PAGEUP, VK::Prior},
    {SDLK_PAGEDOWN, VK::Next},
    {SDLK_END, VK::End},
    {SDLK_HOME, VK::Home},
    {SDLK_LEFT, VK::Left},
    {SDLK_UP, VK::Up},
    {SDLK_RIGHT, VK::Right},
    {SDLK_DOWN, VK::Down},
    {SDLK_PRINTSCREEN, VK::Snapshot},
    {SDLK_INSERT, VK::Insert},
    {SDLK_DELETE, VK::Delete},
    {SDLK_HELP, VK::Help},
    {SDLK_0, '0'},
    {SDLK_1, '1'},
    {SDLK_2, '2'},
    {SDLK_3, '3'},
    {SDLK_4, '4'},
    {SDLK_5, '5'},
    {SDLK_6, '6'},
    {SDLK_7, '7'},
    {SDLK_8, '8'},
    {SDLK_9, '9'},
    {SDLK_a, 'A'},
    {SDLK_b, 'B'},
    {SDLK_c, 'C'},
    {SDLK_d, 'D'},
    {SDLK_e, 'E'},
    {SDLK_f, 'F'},
    {SDLK_g, 'G'},
    {SDLK_h, 'H'},
    {SDLK_i, 'I'},
    {SDLK_j, 'J'},
    {SDLK_k, 'K'},
    {SDLK_l, 'L'},
    {SDLK_m, 'M'},
    {SDLK_n, 'N'},
    {SDLK_o, 'O'},
    {SDLK_p, 'P'},
    {SDLK_q, 'Q'},
    {SDLK_r, 'R'},
    {SDLK_s, 'S'},
    {SDLK_t, 'T'},
    {SDLK_u, 'U'},
    {SDLK_v, 'V'},
    {SDLK_w, 'W'},
    {SDLK_x, 'X'},
    {SDLK_y, 'Y'},
    {SDLK_z, 'Z'},
    {SDLK_LGUI, VK::LeftWin},
    {SDLK_RGUI, VK::RightWin},
    {SDLK_APPLICATION, VK::Apps},
    {SDLK_KP_0, VK::Numpad0},
    {SDLK_KP_1, VK::Numpad0 + 1},
    {SDLK_KP_2, VK::Numpad0 + 2},
    {SDLK_KP_3, VK::Numpad0 + 3},
    {SDLK_KP_4, VK::Numpad0 + 4},
    {SDLK_KP_5, VK::Numpad0 + 5},
    {SDLK_KP_6, VK::Numpad0 + 6},
    {SDLK_KP_7, VK::Numpad0 + 7},
    {SDLK_KP_8, VK::Numpad0 + 8},
    {SDLK_KP_9, VK::Numpad0 + 9},
    {SDLK_KP_MULTIPLY, VK::Multiply},
    {SDLK_KP_PLUS, VK::Add},
    {SDLK_KP_COMMA, VK::Separator},
    {SDLK_KP_MINUS, VK::Subtract},
    {SDLK_KP_PERIOD, VK::Decimal},
    {SDLK_KP_DIVIDE, VK::Divide},
    {SDLK_F1, VK::F1},
    {SDLK_F2, VK::F1 + 1},
    {SDLK_F3, VK::F1 + 2},
    {SDLK_F4, VK::F1 + 3},
    {SDLK_F5, VK::F1 + 4},
    {SDLK_F6, VK::F1 + 5},
    {SDLK_F7, VK::F1 + 6},
    {SDLK_F8, VK::F1 + 7},
    {SDLK_F9, VK::F1 + 8},
    {SDLK_F10, VK::F1 + 9},
    {SDLK_F11, VK::F1 + 10},
    {SDLK_F12, VK::F1 + 11},
    {SDLK_F13, VK::F1 + 12},
    {SDLK_F14, VK::F1 + 13},
    {SDLK_F15, VK::F1 + 14},
    {SDLK_F16, VK::F1 + 15},
    {SDLK_F17, VK::F1 + 16},
    {SDLK_F18, VK::F1 + 17},
    {SDLK_F19, VK::F1 + 18},
    {SDLK_F20, VK::F1 + 19},
    {SDLK_F21, VK::F1 + 20},
    {SDLK_F22, VK::F1 + 21},
    {SDLK_F23, VK::F1 + 22},
    {SDLK_F24, VK::F1 + 23},
    {SDLK_NUMLOCKCLEAR, VK::NumLock},
    {SDLK_SCROLLLOCK, VK::Scroll},
    {SDLK_SEMICOLON, VK::OemSemicolon},
    {SDLK_EQUALS, VK::OemPlus},
    {SDLK_PLUS, VK::OemPlus},
    {SDLK_COMMA, VK::OemComma},
    {SDLK_MINUS, VK::OemMinus},
    {SDLK_PERIOD, VK::OemPeriod},
    {SDLK_SLASH, VK::OemSlash},
    {SDLK_BACKQUOTE, VK::OemBackquote},
    {SDLK_LEFTBRACKET, VK::OemOpenBracket},
    {SDLK_BACKSLASH, VK::OemBackslash},
    {SDLK_RIGHTBRACKET, VK::OemCloseBracket},
    {SDLK_QUOTE, VK::OemQuote},
    {SDLK_LESS, VK::Oem102},
};

}  // namespace

uint8_t VirtualKeyForSdlKey(SDL_Keycode key) {
    // A linear scan in table order in which the first matching row wins, so a key listed twice
    // keeps its earlier entry. A key not in the table yields VK::None, which TranslateKey drops.
    for (const KeyEntry& entry : kKeyTable) {
        if (entry.key == key) {
            return entry.virtualKey;
        }
    }
    return VK::None;
}

}  // namespace Lumo::Platform::SdlBackend
