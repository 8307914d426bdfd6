/*
 * Picks the picture for the button's current state, draws it stretched over the button and puts
 * the label on top.
 */
#include "game/map/MapButton.h"

#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"

namespace Lumo {

Image* MapButton::CurrentImage() const {
    // Hover takes priority over disabled: a hovered button shows the over or down picture even
    // when disabled.
    if (mIsOver) {
        return mIsDown ? mDownImage : mOverImage;
    }
    if (mIsDown) {
        return mDownImage;
    }
    if (mDisabled && mDisabledImage != nullptr) {
        return mDisabledImage;
    }
    return mButtonImage;
}

void MapButton::Draw(Graphics& g) {
    if (Image* image = CurrentImage()) {
        g.DrawImageBox3x3(image, Rect(0, 0, mWidth, mHeight));
    }
    if (mFont == nullptr || mLabel.empty()) {
        return;
    }
    const int pressed = mIsDown ? 1 : 0;
    const int ascent = mFont->GetAscent();
    const int x = (mWidth - mFont->MeasureText(mLabel)) / 2 + mLabelOffsetX + pressed;
    // A pressed button shifts the label 1 pixel right and down. With height 40 and ascent 18, the
    // baseline is (40+18-3-1)/2 = 27.
    const int y = (mHeight + ascent - ascent / 6 - 1) / 2 + mLabelOffsetY + pressed;
    g.SetFont(mFont);
    g.SetColor(GetColor(mIsOver ? 1 : 0));
    g.DrawString(mLabel, x, y);
}

}  // namespace Lumo
