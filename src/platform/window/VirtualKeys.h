#pragma once

#include <cstdint>

// Virtual-key codes as the framework and its demo files know them. Letters and
// digits are their upper-case ASCII codes ('A' = 65, '0' = 48).
namespace Lumo::Platform::VirtualKey {
constexpr uint8_t None = 0;
constexpr uint8_t Back = 8;
constexpr uint8_t Tab = 9;
constexpr uint8_t Clear = 12;
constexpr uint8_t Return = 13;
constexpr uint8_t Shift = 16;
constexpr uint8_t Control = 17;
constexpr uint8_t Menu = 18;  // Alt
constexpr uint8_t Pause = 19;
constexpr uint8_t Capital = 20;
constexpr uint8_t Escape = 27;
constexpr uint8_t Space = 32;
constexpr uint8_t Prior = 33;  // Page Up
constexpr uint8_t Next = 34;   // Page Down
constexpr uint8_t End = 35;
constexpr uint8_t Home = 36;
constexpr uint8_t Left = 37;
constexpr uint8_t Up = 38;
constexpr uint8_t Right = 39;
constexpr uint8_t Down = 40;
constexpr uint8_t Snapshot = 44;  // Print Screen
constexpr uint8_t Insert = 45;
constexpr uint8_t Delete = 46;
constexpr uint8_t Help = 47;
constexpr uint8_t LeftWin = 91;
constexpr uint8_t RightWin = 92;
constexpr uint8_t Apps = 93;
constexpr uint8_t Numpad0 = 96;
constexpr uint8_t Multiply = 106;
constexpr uint8_t Add = 107;
constexpr uint8_t Separator = 108;
constexpr uint8_t Subtract = 109;
constexpr uint8_t Decimal = 110;
constexpr uint8_t Divide = 111;
constexpr uint8_t F1 = 112;  // F1..F24 are 112..135
constexpr uint8_t F4 = 115;
constexpr uint8_t F10 = 121;
constexpr uint8_t NumLock = 144;
constexpr uint8_t Scroll = 145;
constexpr uint8_t OemSemicolon = 0xBA;  // ;:
constexpr uint8_t OemPlus = 0xBB;       // =+
constexpr uint8_t OemComma = 0xBC;
constexpr uint8_t OemMinus = 0xBD;
constexpr uint8_t OemPeriod = 0xBE;
constexpr uint8_t OemSlash = 0xBF;      // /?
constexpr uint8_t OemBackquote = 0xC0;  // `~
constexpr uint8_t OemOpenBracket = 0xDB;
constexpr uint8_t OemBackslash = 0xDC;
constexpr uint8_t OemCloseBracket = 0xDD;
constexpr uint8_t OemQuote = 0xDE;
constexpr uint8_t Oem102 = 0xE2;  // the extra key left of Z on ISO keyboards
}  // namespace Lumo::Platform::VirtualKey
