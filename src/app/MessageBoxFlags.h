#pragma once

namespace Lumo {

// Message box types and answers, with the values the callers were written
// against (the low nibble picks the buttons, 0x10.. the icon, 0x100.. the
// default button).
namespace MessageBoxFlags {
constexpr unsigned Ok = 0x0;
constexpr unsigned OkCancel = 0x1;
constexpr unsigned YesNoCancel = 0x3;
constexpr unsigned YesNo = 0x4;
constexpr unsigned ButtonsMask = 0xF;
constexpr unsigned IconError = 0x10;
constexpr unsigned IconQuestion = 0x20;
constexpr unsigned DefaultButton2 = 0x100;
constexpr unsigned DefaultButton3 = 0x200;
constexpr unsigned DefaultButtonMask = 0xF00;
}  // namespace MessageBoxFlags

namespace MessageBoxAnswer {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Yes = 6;
constexpr int No = 7;
}  // namespace MessageBoxAnswer

}  // namespace Lumo
