/*
 * Paints a dialog button from one component picture drawn as a stretched 3x3 box, falling back to
 * the plain button drawing when there is no picture. When no normal source rectangle is set, the
 * whole picture is stretched and the entire face shifts while pressed. Otherwise the disabled,
 * pressed, fading-over, over and normal states pick the background, and only the label shifts
 * while pressed. The label is then centred in the button's font, made on first draw when none was
 * set.
 */
#include "widgets/DialogButton.h"

#include "render/RenderHost.h"
#include "widgets/WidgetHost.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/SysFont.h"

namespace Lumo {

namespace {

// The character set the default label font asks for: the face's own.
constexpr int kDefaultCharSet = 1;

}  // namespace

DialogButton::DialogButton(int id, Image* componentImage, ButtonListener* listener)
    : ButtonWidget(id, listener), mComponentImage(componentImage) {
    mDoFinger = true;
    // Label colour 0 is used normally and 1 while the pointer is over the button.
    const int colors[6][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                              {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};
    SetColorsRGB(colors, 6);
}

void DialogButton::Draw(Graphics& g) {
    if (mBtnNoDraw) {
        return;
    }
    if (mComponentImage == nullptr) {
        ButtonWidget::Draw(g);
        return;
    }
    if (mFont == nullptr) {
        mFont = new SysFont(gRenderHost, "Arial Unicode MS", 12, kDefaultCharSet);
    }
    const bool pressed = LooksPressed();
    const Rect whole(0, 0, mWidth, mHeight);
    // With no normal rectangle the translation comes before the box, so box and label move
    // together.
    if (mNormalRect.mWidth == 0) {
        if (pressed) {
            g.Translate(mTranslateX, mTranslateY);
        }
        g.DrawImageBox3x3(mComponentImage, whole);
    } else {
        // The disabled look applies only when its rectangle has a positive width and height.
        if (mDisabled && mDisabledRect.mWidth > 0 && mDisabledRect.mHeight > 0) {
            g.DrawImageBox3x3Rect(mComponentImage, whole, mDisabledRect);
        } else if (pressed) {
            if (mDownImage != nullptr) {
                g.DrawImage(mDownImage, 0, 0);
            }
        } else if (mOverAlpha > 0.0) {
            // While fading, the normal box stays under a tinted over image; an alpha of 0.5 gives
            // a tint of 127.
            if (mOverAlpha < 1.0) {
                g.DrawImageBox3x3Rect(mComponentImage, whole, mNormalRect);
            }
            if (mOverImage != nullptr) {
                g.SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
                g.SetTintImages(true);
                g.DrawImage(mOverImage, 0, 0);
                g.SetTintImages(false);
            }
        } else if (mIsOver && mOverImage != nullptr) {
            g.DrawImage(mOverImage, 0, 0);
        } else {
            g.DrawImageBox3x3Rect(mComponentImage, whole, mNormalRect);
        }
        // In this branch the shift follows the background, so only the label moves.
        if (pressed) {
            g.Translate(mTranslateX, mTranslateY);
        }
    }
    if (mFont != nullptr) {
        g.SetFont(mFont);
        g.SetColor(mIsOver ? GetColor(1) : GetColor(0));
        // Centred horizontally: a 100-pixel button with a 40-pixel label puts it at 30 plus the
        // offset.
        const int labelX = (mWidth - mFont->MeasureText(mLabel)) / 2 + mTextOffsetX;
        const int labelY =
            mTextOffsetY + LabelBaseline(mFont->GetAscent(), mFont->GetAscentPadding());
        g.DrawString(mLabel, labelX, labelY);
    }
    // Takes the shift back so later drawing with this context is not displaced.
    if (pressed) {
        g.Translate(-mTranslateX, -mTranslateY);
    }
}

}  // namespace Lumo
