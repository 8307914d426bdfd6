#pragma once

#include <string>
#include <vector>

#include "platform/window/WindowMessages.h"

// Modal system boxes: a text, a caption and buttons, answered by the id of
// the button pressed. Without a desktop (the headless video drivers, or no
// display to show on) the box is not shown: its caption and text go to the
// standard error stream and the default button answers.
namespace Lumo::Platform {

// The type word of a message box: one button set, one icon, one default.
namespace MessageBoxType {
constexpr unsigned Ok = 0x0;
constexpr unsigned OkCancel = 0x1;
constexpr unsigned AbortRetryIgnore = 0x2;
constexpr unsigned YesNoCancel = 0x3;
constexpr unsigned YesNo = 0x4;
constexpr unsigned RetryCancel = 0x5;
constexpr unsigned ButtonMask = 0xF;
constexpr unsigned IconError = 0x10;
constexpr unsigned IconQuestion = 0x20;
constexpr unsigned IconWarning = 0x30;
constexpr unsigned IconInformation = 0x40;
constexpr unsigned IconMask = 0xF0;
constexpr unsigned DefaultButton2 = 0x100;
constexpr unsigned DefaultButton3 = 0x200;
constexpr unsigned DefaultMask = 0xF00;
}  // namespace MessageBoxType

// Answers of a message box.
namespace DialogAnswer {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
}  // namespace DialogAnswer

enum class BoxIcon { None, Error, Warning, Information };

struct DialogButton {
    int id = 0;
    std::string label;  // UTF-8
    // A disabled button is shown but answers nothing: pressing it leaves the
    // box waiting for another answer.
    bool enabled = true;
};

struct ButtonBoxRequest {
    WindowHandle owner = 0;
    std::string caption;  // UTF-8
    std::string text;     // UTF-8
    BoxIcon icon = BoxIcon::None;
    std::vector<DialogButton> buttons;  // left to right
    int defaultId = 0;                  // pressed by Enter, and the headless answer
    int escapeId = 0;                   // pressed by Escape or the close box
};

// Shows the box and waits for an answer from an enabled button (or Escape or
// the close box).
int ShowButtonBox(const ButtonBoxRequest& request);

// The buttons, default and escape answer a message-box type word stands for.
ButtonBoxRequest DescribeMessageBox(WindowHandle owner, const std::string& text,
                                    const std::string& caption, unsigned type);

// A message box of the given type word; answers one of DialogAnswer.
int ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                   unsigned type);

// Whether boxes are answered without being shown.
bool DialogsAreHeadless();

}  // namespace Lumo::Platform
