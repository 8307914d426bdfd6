/*
 * Implements the push button. Pointer and click callbacks forward events to the listener and
 * repaint. Update runs once per tick: it reports holds and steps the fade of the over picture.
 * Draw chooses between the state-picture look and the drawn frame look, then draws the label on
 * top. mOverAlpha ties these together: MouseEnter and MouseLeave seed it, Update moves it, and
 * DrawImageLook blends the over picture by it. The button owns its font and deletes it.
 */
#include "widgets/ButtonWidget.h"

#include <algorithm>

#include "render/RenderHost.h"
#include "widgets/WidgetHost.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/SysFont.h"
#include "widgets/ButtonListener.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {


// Click codes that press a button: a left press (1), a left double press (2)
// and the code 0; right (negative) and middle (3) presses fall outside.
bool IsPressingClick(int clickCode) {
    // Casting to unsigned turns negative codes into very large values, so one compare keeps only
    // 0, 1 and 2; -1 becomes 4294967295 and fails, and 3 fails too.
    return static_cast<unsigned>(clickCode) <= 2u;
}

}  // namespace

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : mId(id), mButtonListener(listener) {
    mHasAlpha = true;
    // The rows are colour indices 0 to 5 as the class comment lists them: black labels and dark
    // edge, a white light edge, a grey shadow and a light grey face.
    const int colors[6][3] = {{0, 0, 0},       {0, 0, 0},       {0, 0, 0},
                              {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};
    SetColorsRGB(colors, 6);
}

ButtonWidget::~ButtonWidget() {
    // The button owns mFont, because SetFont stores a clone and Draw may create a SysFont, so it
    // is deleted here.
    delete mFont;
}

void ButtonWidget::DrawStateImage(Graphics& g, Image* image, const Rect& source, int x, int y) {
    if (source.mWidth != 0) {
        if (mButtonImage != nullptr) {
            g.DrawImagePart(mButtonImage, x, y, source);
        }
    } else if (image != nullptr) {
        g.DrawImage(image, x, y);
    }
}

void ButtonWidget::SetFont(Font* font) {
    delete mFont;
    // The old font is freed even when null is passed. Cloning leaves the caller's font in the
    // caller's hands.
    mFont = font != nullptr ? font->CloneFont() : nullptr;
}

bool ButtonWidget::LooksPressed() {
    // A press dragged off the button looks released until the pointer comes back over it.
    return mIsDown && mIsOver && !mDisabled;
}

bool ButtonWidget::HasLook(Image* image, const Rect& source) {
    return image != nullptr || source.mWidth != 0;
}

void ButtonWidget::SetDisabled(bool disabled) {
    Widget::SetDisabled(disabled);
    if (HasLook(mDisabledImage, mDisabledRect)) {
        Invalidate();
    }
}

bool ButtonWidget::AppHasFocus() const {
    return mWidgetManager != nullptr && mWidgetManager->mAppHasFocus;
}

int ButtonWidget::LabelBaseline(int ascent, int ascentPadding) const {
    // Example: ascent 12, height 30, padding 0 gives (12 + 30 - 2 - 0 - 1) / 2 = 19, a little
    // below the centre.
    return (ascent + mHeight - ascent / 6 - ascentPadding - 1) / 2;
}

void ButtonWidget::InvalidateForPointerChange() {
    // Repaints only if entering or leaving can change something visible: the pressed look while
    // held, an over picture, or an over label colour that differs from the normal one.
    if (mIsDown || HasLook(mOverImage, mOverRect) || GetColor(0) != GetColor(1)) {
        Invalidate();
    }
}

void ButtonWidget::MouseEnter() {
    // Without a fade-in, any alpha left over from a fade-out is dropped, so the over picture shows
    // at full strength at once rather than partly faded.
    if (mOverAlphaFadeInSpeed == 0.0 && mOverAlpha > 0.0) {
        mOverAlpha = 0.0;
    }
    InvalidateForPointerChange();
    // The listener is not checked for null; the constructor requires one.
    mButtonListener->ButtonPointerEnter(mId);
}

void ButtonWidget::MouseLeave() {
    // Without a fade-out, any alpha is cleared at once. With one, starting from 1 gives Update
    // something to count down from.
    if (mOverAlphaSpeed == 0.0 && mOverAlpha > 0.0) {
        mOverAlpha = 0.0;
    } else if (mOverAlphaSpeed > 0.0 && mOverAlpha == 0.0) {
        // The fade-out starts from the full over picture.
        mOverAlpha = 1.0;
    }
    InvalidateForPointerChange();
    mButtonListener->ButtonPointerLeave(mId);
}

void ButtonWidget::MouseMove(int x, int y) {
    mButtonListener->ButtonPointerMove(mId, x, y);
}

void ButtonWidget::MouseDownButton(int x, int y, int button, int clickCode) {
    (void)x;
    (void)y;
    (void)button;
    // Right and middle presses clear the down flag and reach neither the listener nor a repaint.
    if (!IsPressingClick(clickCode)) {
        mIsDown = false;
        return;
    }
    // The click code goes through, so the listener can tell a single press from a double one.
    mButtonListener->ButtonPressedClicks(mId, clickCode);
    Invalidate();
}

void ButtonWidget::MouseUpButton(int x, int y, int button, int clickCode) {
    (void)x;
    (void)y;
    (void)button;
    if (!IsPressingClick(clickCode)) {
        mIsDown = false;
        return;
    }
    // A release counts as a click only while the pointer is still over the button and the
    // application has focus. Otherwise it only repaints out of the pressed look.
    if (mIsOver && AppHasFocus()) {
        mButtonListener->ButtonReleased(mId);
    }
    Invalidate();
}

void ButtonWidget::Update() {
    Widget::Update();
    // ButtonHeld repeats on every update for as long as the button is held with the pointer over
    // it.
    if (mIsDown && mIsOver) {
        mButtonListener->ButtonHeld(mId);
    }
    if (mIsOver) {
        if (mOverAlphaFadeInSpeed > 0.0 && mOverAlpha < 1.0) {
            // Example: a speed of 0.25 takes alpha from 0 to 1 in four updates; min stops it from
            // overshooting.
            mOverAlpha = std::min(mOverAlpha + mOverAlphaFadeInSpeed, 1.0);
            Invalidate();
        }
    } else if (!mIsDown && mOverAlpha > 0.0) {
        // The fade-out waits while the button is held, so a press dragged off keeps its over
        // picture. With a speed of 0, alpha drops to 0 at once.
        mOverAlpha = mOverAlphaSpeed == 0.0 ? 0.0 : std::max(mOverAlpha - mOverAlphaSpeed, 0.0);
        Invalidate();
    }
}

void ButtonWidget::Draw(Graphics& g) {
    if (mBtnNoDraw) {
        return;
    }
    // The font is created lazily at the first draw that has a label. The button owns it and the
    // destructor deletes it.
    if (mFont == nullptr && !mLabel.empty()) {
        mFont = new SysFont(gRenderHost, "Arial Unicode MS", 10, SysFont::kAnsiCharSet);
    }
    bool pressed = LooksPressed();
    // Inverting flips the whole look, including the one-pixel label shift.
    if (mInverted) {
        pressed = !pressed;
    }
    int labelX = 0;
    int labelY = 0;
    if (mFont != nullptr) {
        const int labelWidth = mFont->MeasureText(mLabel);
        // A justify value other than 0 or 1 leaves labelX at 0, which is flush left.
        if (mLabelJustify == 0) {
            labelX = (mWidth - labelWidth) / 2;
        } else if (mLabelJustify == 1) {
            labelX = mWidth - labelWidth;
        }
        labelY = LabelBaseline(mFont->GetAscent(), 0);
        g.SetFont(mFont);
    }
    Color labelColor;
    // Either picture selects the picture look; with neither, the frame is drawn.
    if (mButtonImage != nullptr || mDownImage != nullptr) {
        DrawImageLook(g, pressed, labelColor);
    } else {
        DrawFrameLook(g, pressed, labelColor);
    }
    if (mFont != nullptr) {
        // When pressed, the label moves one pixel down and right, matching the (1, 1) offset of
        // the pressed fallback pictures.
        const int shift = pressed ? 1 : 0;
        g.SetColor(labelColor);
        g.DrawString(mLabel, labelX + mTextOffsetX + shift, labelY + mTextOffsetY + shift);
    }
}

void ButtonWidget::DrawImageLook(Graphics& g, bool pressed, Color& labelColor) {
    if (pressed) {
        // With no down picture, the over or normal picture is drawn one pixel down and right to
        // suggest the press.
        if (HasLook(mDownImage, mDownRect)) {
            DrawStateImage(g, mDownImage, mDownRect, 0, 0);
        } else if (HasLook(mOverImage, mOverRect)) {
            DrawStateImage(g, mOverImage, mOverRect, 1, 1);
        } else {
            DrawStateImage(g, mButtonImage, mNormalRect, 1, 1);
        }
        labelColor = GetColor(1);
        return;
    }
    if (mDisabled && HasLook(mDisabledImage, mDisabledRect)) {
        DrawStateImage(g, mDisabledImage, mDisabledRect, 0, 0);
    } else if (mOverAlpha > 0.0 && HasLook(mOverImage, mOverRect)) {
        // While the fade is partial, the normal picture goes underneath so the translucent over
        // picture blends with it rather than with what lies behind the button.
        if (mOverAlpha < 1.0 && HasLook(mButtonImage, mNormalRect)) {
            DrawStateImage(g, mButtonImage, mNormalRect, 0, 0);
        }
        // Example: an alpha of 0.5 gives a tint alpha of 127.
        g.SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
        g.SetTintImages(true);
        DrawStateImage(g, mOverImage, mOverRect, 0, 0);
        g.SetTintImages(false);
    } else if ((mIsOver || mIsDown) && HasLook(mOverImage, mOverRect)) {
        DrawStateImage(g, mOverImage, mOverRect, 0, 0);
    } else if (HasLook(mButtonImage, mNormalRect)) {
        DrawStateImage(g, mButtonImage, mNormalRect, 0, 0);
    }
    labelColor = mIsOver ? GetColor(1) : GetColor(0);
}

void ButtonWidget::DrawFrameLook(Graphics& g, bool pressed, Color& labelColor) {
    const int w = mWidth;
    const int h = mHeight;
    if (!mFrameNoDraw) {
        // The face fills the whole area first, then the edges are drawn over its border.
        g.SetColor(GetColor(5));
        g.FillRect(0, 0, w, h);
        // Pressed, the light and dark edges swap and the shadow moves to the
        // top-left: the face looks pushed in.
        const Color& topLeft = pressed ? GetColor(2) : GetColor(3);
        const Color& bottomRight = pressed ? GetColor(3) : GetColor(2);
        g.SetColor(topLeft);
        g.FillRect(0, 0, w - 1, 1);
        g.FillRect(0, 0, 1, h - 1);
        g.SetColor(bottomRight);
        g.FillRect(0, h - 1, w, 1);
        g.FillRect(w - 1, 0, 1, h);
        g.SetColor(GetColor(4));
        if (pressed) {
            // The shadow line sits just inside the top-left edges when pressed, and just inside
            // the bottom-right edges otherwise.
            g.FillRect(1, 1, w - 3, 1);
            g.FillRect(1, 1, 1, h - 3);
        } else {
            g.FillRect(1, h - 2, w - 2, 1);
            g.FillRect(w - 2, 1, 1, h - 2);
        }
    }
    labelColor = mIsOver ? GetColor(1) : GetColor(0);
}

}  // namespace Lumo
