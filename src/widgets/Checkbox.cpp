/*
 * Implements a checkbox whose only state is mChecked. Every press flips it through SetChecked,
 * which may notify the listener and always repaints. Draw shows the state from whichever pictures
 * are set. The pictures come from the stock resources that are current at construction.
 */
#include "widgets/Checkbox.h"

#include "render/Graphics.h"
#include "render/Image.h"
#include "widgets/CheckboxListener.h"
#include "widgets/StockResources.h"

namespace Lumo {

Checkbox::Checkbox(int id, CheckboxListener* listener)
    : mListener(listener),
      mId(id),
      mUncheckedImage(CurrentStockResources().mUnchecked),
      mCheckedImage(CurrentStockResources().mChecked) {
    mDoFinger = true;
}

void Checkbox::SetChecked(bool checked, bool notify) {
    mChecked = checked;
    // The listener may be null. The repaint happens even when the value did not change.
    if (notify && mListener != nullptr) {
        mListener->CheckboxToggled(mId, mChecked);
    }
    Invalidate();
}

void Checkbox::Draw(Graphics& g) {
    // A zero-width checked rectangle means whole pictures are used, and both must be set.
    if (mCheckedRect.mWidth == 0 && mCheckedImage != nullptr && mUncheckedImage != nullptr) {
        g.DrawImage(mChecked ? mCheckedImage : mUncheckedImage, 0, 0);
    } else if (mCheckedRect.mWidth != 0 && mUncheckedImage != nullptr) {
        g.DrawImagePart(mUncheckedImage, 0, 0, mChecked ? mCheckedRect : mUncheckedRect);
    } else if (mCheckedImage == nullptr && mUncheckedImage == nullptr) {
        const int w = mWidth;
        const int h = mHeight;
        g.SetColor(mOutlineColor);
        g.FillRect(0, 0, w, h);
        g.SetColor(mBackgroundColor);
        g.FillRect(1, 1, w - 2, h - 2);
        if (mChecked) {
            g.SetColor(mCheckColor);
            // Two diagonals inside the one-pixel outline form the cross.
            g.DrawLine(1, 1, w - 2, h - 2);
            g.DrawLine(w - 1, 1, 1, h - 2);
        }
    }
    // With only one of the pictures set there is nothing to show.
}

void Checkbox::MouseDownButton(int x, int y, int button, int clickCode) {
    (void)x;
    (void)y;
    (void)button;
    (void)clickCode;
    // Any button and any click code toggles.
    SetChecked(!mChecked, true);
}

}  // namespace Lumo
