#pragma once

namespace Lumo {

// Told what happens to a button; every operation carries the button's id and
// does nothing unless overridden.
class ButtonListener {
public:
    virtual ~ButtonListener() = default;

    // A press with its click code (1 left, 2 left double, -1 right, -2 right
    // double, 3 middle); by default the plain press.
    virtual void ButtonPressedClicks(int id, int clickCount) {
        (void)clickCount;
        ButtonPressed(id);
    }
    virtual void ButtonPressed(int id) { (void)id; }
    virtual void ButtonReleased(int id) { (void)id; }
    virtual void ButtonHeld(int id) { (void)id; }
    virtual void ButtonPointerEnter(int id) { (void)id; }
    virtual void ButtonPointerLeave(int id) { (void)id; }
    virtual void ButtonPointerMove(int id, int x, int y) {
        (void)id;
        (void)x;
        (void)y;
    }
};

}  // namespace Lumo
