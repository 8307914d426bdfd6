#pragma once

namespace Lumo {

// Told when a button of a framework dialog is pressed or released.
class DialogListener {
public:
    virtual ~DialogListener() = default;

    // Both do nothing unless a listener wants to hear about them.
    virtual void DialogButtonPressed(int dialogId, int buttonId) {
        (void)dialogId;
        (void)buttonId;
    }
    virtual void DialogButtonReleased(int dialogId, int buttonId) {
        (void)dialogId;
        (void)buttonId;
    }
};

}  // namespace Lumo
