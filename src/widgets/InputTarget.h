#pragma once

#include <cstdint>

namespace Lumo {

// What the input dispatcher hands the widget tree: pointer, wheel, keys,
// characters and focus, in widget coordinates, plus the two states it reads
// back (keys held down and mouse buttons held). The widget manager is the one
// real target; tests put a recording one in its place.
class InputTarget {
public:
    virtual ~InputTarget() = default;

    // A point of the main window's client area in widget coordinates.
    virtual void MapInputPoint(int& x, int& y) = 0;
    virtual void MouseMove(int x, int y) = 0;
    // Click codes: 1 left, 2 left double, -1 right, -2 right double, 3 middle.
    virtual void MouseDown(int x, int y, int clickCode) = 0;
    virtual void MouseUp(int x, int y, int clickCode) = 0;
    virtual void MouseExit() = 0;
    virtual void MouseWheel(int delta) = 0;
    virtual void KeyDown(int virtualKey) = 0;
    virtual void KeyUp(int virtualKey) = 0;
    virtual void CharInput(uint16_t character) = 0;
    virtual void GotFocus() = 0;
    virtual void LostFocus() = 0;
    // Pending releases go to the captured widget and the capture ends.
    virtual void ReleaseCapture() = 0;
    virtual void InvalidateTree() = 0;
    virtual void NotifyDisplayChangedTree() = 0;

    // The key-down table (virtual keys 0..254) and the held-button mask
    // (1 left, 2 right, 4 middle).
    virtual bool IsKeyDown(int virtualKey) const = 0;
    virtual void ClearKeyDownTable() = 0;
    virtual int HeldButtons() const = 0;
};

}  // namespace Lumo
