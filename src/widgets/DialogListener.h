#pragma once

namespace Lumo {

// Told when a button of a framework dialog is pressed or released.
class DialogListener {
public:
    virtual ~DialogListener() = default;

    virtual void DialogButtonPressed(int dialogId, int buttonId) = 0;
    virtual void DialogButtonReleased(int dialogId, int buttonId) = 0;
};

}  // namespace Lumo
