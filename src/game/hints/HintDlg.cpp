/*
 * Builds, lays out and draws the tutorial note. The constructor styles the OK button, sets the
 * text, sizes the checkbox and works out a fitted size with FitSize. OnAttached applies that size
 * through Resize, places the checkbox and hands the arrow to the widget manager rather than to the
 * note. Resize and Draw both call AimArrow, which derives the arrow's rotation and pivot from the
 * note's current rectangle and the fixed target. The button, Return and Escape all close the note
 * through the app.
 */
#include "game/hints/HintDlg.h"

#include <algorithm>
#include <cmath>

#include "app/LumoAppBase.h"
#include "catalog/ResCatalog.h"
#include "game/shell/GameShell.h"
#include "game/toolkit/GameWindow.h"
#include "platform/window/VirtualKeys.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "widgets/Checkbox.h"
#include "widgets/DialogButton.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

constexpr int kContentTop = 30;
constexpr int kCheckboxX = 30;
constexpr int kCheckboxBottomGap = 25;
// A checkbox without its picture draws itself as a box of this size.
constexpr int kPlainCheckboxSize = 20;
const Color kButtonLabelColor(255, 255, 0);

// ResCatalog images may be null; the size then falls back to the given default.
int WidthOr(Image* image, int fallback) {
    return image != nullptr ? image->GetWidth() : fallback;
}

int HeightOr(Image* image, int fallback) {
    return image != nullptr ? image->GetHeight() : fallback;
}

Color WithAlpha(const Color& color, int alpha) {
    return Color(color.mRed, color.mGreen, color.mBlue, alpha);
}

}  // namespace

void HintArrow::Draw(Graphics& g) {
    Image* image = ResCatalog::hint_arrow;
    if (image == nullptr) {
        return;
    }
    // The pivot is given in screen coordinates; the widget's own origin is
    // taken off because the context is translated to it.
    const Point origin = GetAbsolutePos();
    // Example: a note at (100, 100) sized 200 by 200 puts the arrow's origin at (-200, -100). A
    // pivot at (300, 200) is then drawn at (300 - 35 + 200, 200 - 10 + 100) = (465, 290), rotated
    // about (35, 10).
    g.DrawImageRotatedF(image, mPoint.x - kPivotX - static_cast<float>(origin.mX),
                        mPoint.y - kPivotY - static_cast<float>(origin.mY), mAngle, kPivotX,
                        kPivotY);
}

HintDlg::HintDlg(GameShell& shell, const LumoVector2& target, const std::wstring& text)
    : Dialog(ResCatalog::hint, ResCatalog::button_green_norm, kDialogId, true, L"", L"", L"",
             BUTTONS_FOOTER),
      mShell(shell),
      mCheckbox(new Checkbox(0, this)),
      mArrow(new HintArrow()),
      mTarget(target),
      mTipsLabel(shell.GetText("IDS_SHOWTIPS")) {
    mContentInsets.mTop = kContentTop;
    // The paper picture's own margins: its deckled, browned rim.
    mBackgroundInsets = Margins(10, 8, 10, 12);
    if (mYesButton != nullptr) {
        mYesButton->SetFont(ResCatalog::FONT_HOBOSTD14);
        mYesButton->mLabel = shell.GetText("IDS_OK");
        mYesButton->SetColor(0, kButtonLabelColor);
        mYesButton->mTextOffsetX -= 3;
    }
    SetLinesFont(ResCatalog::FONT_HOBOSTD12);
    mDialogLines = text;
    Image* checked = ResCatalog::image_checked;
    mCheckbox->Resize(0, 0, WidthOr(checked, kPlainCheckboxSize),
                      HeightOr(checked, kPlainCheckboxSize));
    const LumoVector2 fitted = FitSize(text, ResCatalog::FONT_HOBOSTD12);
    mFittedWidth = fitted.x;
    // The checkbox's height is added on top of FitSize's answer, so the final proportions can fall
    // a little below kMinAspect.
    mFittedHeight = fitted.y + static_cast<float>(mCheckbox->mHeight);
}

HintDlg::~HintDlg() {
    delete mArrow;
    delete mCheckbox;
}

LumoVector2 HintDlg::FitSize(const std::wstring& text, Font* font) {
    // A Graphics used only to measure wrapped text in the font. A null font measures 0, leaving
    // just the padding.
    Graphics measuring;
    measuring.SetFont(font);
    auto heightAt = [&](float width) {
        const int textHeight = font != nullptr ? Graphics::MeasureWrappedTextHeight(
                                                     measuring, text, static_cast<int>(width))
                                               : 0;
        return static_cast<float>(textHeight + kTextPadding);
    };
    float width = static_cast<float>(kStartWidth);
    float height = heightAt(width);
    // The text's height only shrinks as the note widens, so this ends.
    while (width / height < kMinAspect) {
        width *= 1.05f;
        height = heightAt(width);
    }
    return LumoVector2(width, height);
}

float HintDlg::ArrowAngle(const LumoVector2& center, const LumoVector2& target) {
    const float dx = target.x - center.x;
    const float dy = target.y - center.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A target on the centre gives no direction and no turn; this also keeps the division below
    // away from zero.
    if (length == 0.0f) {
        return 0.0f;
    }
    const float shaft = std::sqrt(HintArrow::kShaftX * HintArrow::kShaftX +
                                  HintArrow::kShaftY * HintArrow::kShaftY);
    // The cosine between the target direction and the shaft (97, 16). Rounding can push it just
    // past ±1, so it is clamped before acos, which would otherwise give NaN.
    const float cosine = (dx * HintArrow::kShaftX + dy * HintArrow::kShaftY) / (length * shaft);
    // The turn's direction follows the side of the centre the target is on.
    // A target level with the centre to the right keeps the picture as it
    // is; one level to the left turns it clockwise, the way that ends on the
    // target (with no turn at all it would point away from it).
    float side = dy > 0.0f ? 1.0f : (dy < 0.0f ? -1.0f : 0.0f);
    if (dy == 0.0f && dx < 0.0f) {
        side = 1.0f;
    }
    // Example: a target 100 to the right and level gives cosine ≈ 0.987 but side 0, so the angle
    // is 0. A target 100 to the left and level gives acos(-0.987) ≈ 2.98, returned as -2.98.
    return -side * std::acos(std::clamp(cosine, -1.0f, 1.0f));
}

LumoVector2 HintDlg::ArrowPoint(const Rect& rect, const LumoVector2& target) {
    // Clamping each axis on its own gives the border point nearest a target outside the rectangle;
    // a target inside stays where it is.
    return LumoVector2(std::clamp(target.x, static_cast<float>(rect.mX),
                                  static_cast<float>(rect.mX + rect.mWidth)),
                       std::clamp(target.y, static_cast<float>(rect.mY),
                                  static_cast<float>(rect.mY + rect.mHeight)));
}

void HintDlg::AimArrow() {
    const LumoVector2 center(static_cast<float>(mX) + static_cast<float>(mWidth) / 2.0f,
                             static_cast<float>(mY) + static_cast<float>(mHeight) / 2.0f);
    mArrow->mAngle = ArrowAngle(center, mTarget);
    mArrow->mPoint = ArrowPoint(GetRect(), mTarget);
}

void HintDlg::OnAttached(WidgetManager* manager) {
    Dialog::OnAttached(manager);
    // The arrow is added to the manager rather than as a child of the note, and OnDetached removes
    // it the same way.
    manager->AddChild(mArrow);
    // Resize comes before the checkbox is placed, because the checkbox's position is reckoned from
    // the new mHeight, above the button row and the gap.
    Resize(mX, mY, static_cast<int>(mFittedWidth), static_cast<int>(mFittedHeight));
    mCheckbox->Move(kCheckboxX, mHeight - mCheckbox->mHeight - mButtonHeight - kCheckboxBottomGap);
    // The checkbox starts checked when hints are on, so unticking it is what CheckboxToggled turns
    // into hints off.
    mCheckbox->SetChecked(mShell.GetShowHints(), false);
    AddChild(mCheckbox);
}

void HintDlg::OnDetached(WidgetManager* manager) {
    Dialog::OnDetached(manager);
    manager->RemoveChild(mArrow);
    RemoveChild(mCheckbox);
}

void HintDlg::Resize(int x, int y, int width, int height) {
    Dialog::Resize(x, y, width, height);
    // Gives the arrow an 800 by 600 area centred on the note, inside which it is drawn wherever
    // the pivot lands.
    mArrow->Resize(x + width / 2 - 400, y + height / 2 - 300, 800, 600);
    if (mYesButton != nullptr) {
        Image* button = ResCatalog::button_green_norm;
        const int buttonWidth = WidthOr(button, mYesButton->mWidth);
        // The button is centred across the new width and keeps its current y.
        mYesButton->Resize(x + width / 2 - buttonWidth / 2, mYesButton->mY, buttonWidth,
                           HeightOr(button, mYesButton->mHeight));
    }
    AimArrow();
}

void HintDlg::Draw(Graphics& g) {
    // The pop-in grows the draw scale from 0 past 1: the note fades in while
    // it grows and stays opaque afterwards.
    int alpha = 255;
    const float scale = get_draw_scale().x;
    // Example: scale 0.5 gives alpha 127. The overshoot past 1, and any negative scale, keep alpha
    // at 255.
    if (scale >= 0.0f && scale <= 1.0f) {
        alpha = static_cast<int>(scale * 255.0f);
    }
    // Tinting is on only while the dialog draws itself, so its images take the alpha; it is off
    // again before the label is drawn.
    g.SetTintImages(true);
    g.SetColor(Color(255, 255, 255, alpha));
    SetColor(0, WithAlpha(kInkColor, alpha));
    SetColor(1, WithAlpha(kInkColor, alpha));
    Dialog::Draw(g);
    g.SetTintImages(false);
    // Re-aimed here as well as in Resize, from the note's rectangle as it stands at draw time.
    AimArrow();
    if (mLinesFont != nullptr) {
        g.SetFont(mLinesFont);
        g.SetColor(WithAlpha(kInkColor, alpha));
        g.DrawString(mTipsLabel, mCheckbox->mX + mCheckbox->mWidth + 10,
                     mCheckbox->mY + mCheckbox->mHeight - 20);
    }
}

void HintDlg::KeyDown(int key) {
    if (key == Platform::VirtualKey::Return || key == Platform::VirtualKey::Escape) {
        // Return and Escape take the same path as releasing the OK button.
        ButtonReleased(kYesButtonId);
    }
}

void HintDlg::ButtonReleased(int id) {
    if (id == kYesButtonId) {
        Close();
    }
}

void HintDlg::Close() {
    mShell.GetApp().CloseDialogObject(this);
}

void HintDlg::CheckboxToggled(int id, bool checked) {
    (void)id;
    // The id is ignored because the note has only one checkbox. The setting lives on the shell, so
    // it also stops queued hints, since their commands check it before making a note.
    mShell.SetShowHints(checked);
}

}  // namespace Lumo
