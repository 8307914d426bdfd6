/*
 * Maps pointer-button window messages to the widget manager's click codes and sorts them into
 * presses and releases. IsButtonPress is built from the other two functions, so a press is any
 * message with a code that is not one of the three button-up messages.
 */
#include "app/PointerButtons.h"

#include "platform/window/WindowMessages.h"

namespace Lumo {

namespace Msg = Platform::Msg;

int ClickCodeOf(uint32_t message) {
    // A button's down and up messages share one code; only left and right double clicks get codes
    // of their own, so a middle double click gives 0.
    switch (message) {
        case Msg::LButtonDown:
        case Msg::LButtonUp:
            return 1;
        case Msg::LButtonDoubleClick:
            return 2;
        case Msg::RButtonDown:
        case Msg::RButtonUp:
            return -1;
        case Msg::RButtonDoubleClick:
            return -2;
        case Msg::MButtonDown:
        case Msg::MButtonUp:
            return 3;
        default:
            return 0;
    }
}

bool IsButtonRelease(uint32_t message) {
    return message == Msg::LButtonUp || message == Msg::RButtonUp || message == Msg::MButtonUp;
}

// Left and right double clicks count as presses, but a middle double click has code 0 and so does
// not.
bool IsButtonPress(uint32_t message) {
    return ClickCodeOf(message) != 0 && !IsButtonRelease(message);
}

}  // namespace Lumo
