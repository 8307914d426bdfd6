#pragma once

#include "widgets/Widget.h"

namespace Lumo {

class CheckboxListener;
class Image;

// A checked flag toggled by a press of any button. It is drawn from the
// checked and unchecked pictures (the catalog's at construction), from two
// parts of the unchecked picture when the checked source rectangle is set, or,
// without pictures, as a box with a cross when checked.
class Checkbox : public Widget {
public:
    // The listener may be null and is not owned. Shows the hand cursor.
    Checkbox(int id, CheckboxListener* listener);

    // Tells the listener only when asked to.
    virtual void SetChecked(bool checked, bool notify);
    virtual bool IsChecked() { return mChecked; }

    void Draw(Graphics& g) override;
    void MouseDownButton(int x, int y, int button, int clickCode) override;

    CheckboxListener* mListener;
    int mId;
    bool mChecked = false;
    Image* mUncheckedImage;
    Image* mCheckedImage;
    // Parts of the unchecked picture for the two states; a zero width means
    // whole pictures.
    Rect mCheckedRect;
    Rect mUncheckedRect;
    Color mOutlineColor{255, 255, 255, 255};
    Color mBackgroundColor{80, 80, 80, 255};
    Color mCheckColor{255, 255, 0, 255};
};

}  // namespace Lumo
