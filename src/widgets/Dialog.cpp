/*
 * Implements a movable message box: a header, wrapped body text and an optional footer, drawn over
 * a 3x3 picture or a drawn frame, with zero, one or two DialogButtons. The dialog owns its buttons
 * but adds them to the widget manager as its siblings, so OnAttached, OnDetached, OnReordered and
 * Resize keep them in step with it. Presses arrive at ButtonPressed and ButtonReleased keyed by
 * the two button ids. A release stores the result and tells the dialog listener. RunUntilAnswered
 * pumps host steps until there is an answer, the dialog is detached, or it is deleted, which the
 * destructor reports through a heap-held WaitState.
 */
#include "widgets/Dialog.h"

#include <algorithm>
#include <memory>

#include "render/RenderHost.h"
#include "widgets/WidgetHost.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/SysFont.h"
#include "widgets/DialogButton.h"
#include "widgets/DialogListener.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

// A dialog may be dragged this far beyond the manager's edges, and the grab
// point stays this far inside the dialog.
constexpr int kDragSlack = 8;

}  // namespace

Dialog::Dialog(Image* componentImage, Image* buttonImage, int id, bool modal,
               const std::wstring& header, const std::wstring& lines, const std::wstring& footer,
               int buttonMode)
    : mDialogListener(gWidgetHost != nullptr ? gWidgetHost->GetDialogListener() : nullptr),
      mComponentImage(componentImage),
      mDialogHeader(header),
      mDialogFooter(footer),
      mDialogLines(lines),
      mButtonMode(buttonMode),
      mButtonHeight(buttonImage != nullptr ? buttonImage->mHeight : 24),
      mId(id),
      mIsModal(modal) {
    // In footer mode the single button carries the footer text, so HeightForWidth and Draw skip
    // the separate footer. Any other mode has no buttons.
    if (buttonMode == BUTTONS_YES_NO || buttonMode == BUTTONS_OK_CANCEL) {
        mYesButton = new DialogButton(kYesButtonId, buttonImage, this);
        mNoButton = new DialogButton(kNoButtonId, buttonImage, this);
        mYesButton->mLabel = buttonMode == BUTTONS_YES_NO ? L"YES" : L"OK";
        mNoButton->mLabel = buttonMode == BUTTONS_YES_NO ? L"NO" : L"CANCEL";
    } else if (buttonMode == BUTTONS_FOOTER) {
        mYesButton = new DialogButton(kYesButtonId, buttonImage, this);
        mYesButton->mLabel = footer;
    }
    mHasTransparencies = true;
    mHasAlpha = true;
    mPriority = 1;
    // Labels drawn on the plain frame are black; on a button picture white.
    const int label = buttonImage != nullptr ? 255 : 0;
    const int colors[7][3] = {{255, 255, 255},       {255, 255, 0},         {255, 255, 255},
                              {label, label, label}, {label, label, label}, {80, 80, 80},
                              {255, 255, 255}};
    SetColorsRGB(colors, 7);
}

Dialog::~Dialog() {
    if (mWaitState != nullptr) {
        // Hands the result to the innermost RunUntilAnswered, which sees mDestroyed and reads
        // nothing more from the dialog.
        mWaitState->mDestroyed = true;
        mWaitState->mResult = mResult;
    }
    delete mYesButton;
    delete mNoButton;
    delete mHeaderFont;
    delete mLinesFont;
}

void Dialog::SetButtonFont(Font* font) {
    if (mYesButton != nullptr) {
        mYesButton->SetFont(font);
    }
    if (mNoButton != nullptr) {
        mNoButton->SetFont(font);
    }
}

void Dialog::SetHeaderFont(Font* font) {
    delete mHeaderFont;
    mHeaderFont = font != nullptr ? font->CloneFont() : nullptr;
}

void Dialog::SetLinesFont(Font* font) {
    delete mLinesFont;
    mLinesFont = font != nullptr ? font->CloneFont() : nullptr;
}

void Dialog::CreateDefaultFonts() {
    if (mHeaderFont == nullptr) {
        mHeaderFont = new SysFont(gRenderHost, "Arial Unicode MS", 14, SysFont::kAnsiCharSet);
    }
    if (mLinesFont == nullptr) {
        mLinesFont = new SysFont(gRenderHost, "Arial Unicode MS", 12, SysFont::kAnsiCharSet);
    }
}

// Example: width 300 with background insets 10 and 10 and content insets 12 and 12 gives 256.
int Dialog::InnerWidth(int width) const {
    return width - mBackgroundInsets.mLeft - mBackgroundInsets.mRight - mContentInsets.mLeft -
           mContentInsets.mRight;
}

int Dialog::HeightForWidth(int width) {
    // The fonts are needed before measuring, and this may run before the first Draw.
    CreateDefaultFonts();
    int height = mBackgroundInsets.mTop + mBackgroundInsets.mBottom + mContentInsets.mTop +
                 mContentInsets.mBottom;
    bool counted = false;
    if (!mDialogHeader.empty()) {
        // The header adds its height less the ascent padding. The gaps are mSpaceAfterHeader after
        // the header and 8 before the footer and before the buttons.
        height += mHeaderFont->GetHeight() - mHeaderFont->GetAscentPadding();
        counted = true;
    }
    if (!mDialogLines.empty()) {
        if (counted) {
            height += mSpaceAfterHeader;
        }
        Graphics measuring;
        measuring.SetFont(mLinesFont);
        // The text is measured 4 pixels narrower, matching the 2-pixel margin on each side that
        // Draw uses.
        height += MeasureWrappedText(measuring, InnerWidth(width) - 4, mDialogLines,
                                     mLinesFont->GetLineAdvance() + mLineSpacingOffset);
        counted = true;
    }
    if (!mDialogFooter.empty() && mButtonMode != BUTTONS_FOOTER) {
        if (counted) {
            height += 8;
        }
        height += mHeaderFont->GetLineAdvance();
        counted = true;
    }
    if (mYesButton != nullptr) {
        if (counted) {
            height += 8;
        }
        // The button row adds its own height plus 8 below it.
        height += mButtonHeight + 8;
    }
    return height;
}

void Dialog::SetColor(int index, const Color& color) {
    Widget::SetColor(index, color);
    if (index != 3 && index != 4) {
        return;
    }
    // Dialog colour 3 becomes button colour 0 (label), and 4 becomes 1 (label while the pointer is
    // over).
    const int buttonColor = index - 3;
    if (mYesButton != nullptr) {
        mYesButton->SetColor(buttonColor, color);
    }
    if (mNoButton != nullptr) {
        mNoButton->SetColor(buttonColor, color);
    }
}

void Dialog::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    // The buttons are the dialog's siblings: their places are in the
    // coordinates of the dialog's parent.
    const int top = y + height - mBackgroundInsets.mBottom - mContentInsets.mBottom - mButtonHeight;
    const int left = x + mContentInsets.mLeft + mBackgroundInsets.mLeft;
    if (mYesButton != nullptr && mNoButton != nullptr) {
        // Example: inner width 256, side padding 20 and spacing 16 give two buttons of (256 - 40 -
        // 16) / 2 = 100.
        const int buttonWidth =
            (InnerWidth(width) - 2 * mButtonSidePadding - mButtonHorzSpacing) / 2;
        const int firstX = left + mButtonSidePadding;
        mYesButton->Resize(firstX, top, buttonWidth, mButtonHeight);
        mNoButton->Resize(firstX + buttonWidth + mButtonHorzSpacing, top, buttonWidth,
                          mButtonHeight);
    } else if (mYesButton != nullptr) {
        // A single button spans the full inner width, with no side padding.
        mYesButton->Resize(left, top, InnerWidth(width), mButtonHeight);
    }
}

void Dialog::Draw(Graphics& g) {
    CreateDefaultFonts();
    const int w = mWidth;
    const int h = mHeight;
    if (mComponentImage != nullptr) {
        // The content insets place the picture; the background insets then place the text inside
        // it.
        g.DrawImageBox3x3(mComponentImage, Rect(mContentInsets.mLeft, mContentInsets.mTop,
                                                w - mContentInsets.mLeft - mContentInsets.mRight,
                                                h - mContentInsets.mTop - mContentInsets.mBottom));
    } else {
        g.SetColor(GetColorOr(6, Color::White));
        // The fallback frame sits 12 pixels in, with a half-transparent shadow 12 pixels wide
        // along the right and bottom.
        g.DrawRect(12, 12, w - 25, h - 25);
        g.SetColor(GetColorOr(5, Color(80, 80, 80)));
        g.FillRect(13, 13, w - 26, h - 26);
        g.SetColor(Color(0, 0, 0, 128));
        g.FillRect(w - 12, 24, 12, h - 36);
        g.FillRect(24, h - 12, w - 24, 12);
    }

    int y = mBackgroundInsets.mTop + mContentInsets.mTop;
    if (!mDialogHeader.empty()) {
        const int ascent = mHeaderFont->GetAscent();
        // y becomes the header's baseline. Afterwards it moves to the header's bottom plus
        // mSpaceAfterHeader.
        y += ascent - mHeaderFont->GetAscentPadding();
        g.SetFont(mHeaderFont);
        g.SetColor(GetColor(0));
        DrawCenteredText(g, y, mDialogHeader);
        y = y - ascent + mHeaderFont->GetHeight() + mSpaceAfterHeader;
    }
    if (!mDialogLines.empty()) {
        g.SetFont(mLinesFont);
        g.SetColor(GetColor(1));
        // The returned height, the same amount HeightForWidth counts, advances y past the body
        // text.
        y += DrawWrappedText(
            g, Rect(mBackgroundInsets.mLeft + mContentInsets.mLeft + 2, y, InnerWidth(w) - 4, 0),
            mDialogLines, mLinesFont->GetLineAdvance() + mLineSpacingOffset, mTextAlign);
    }
    if (!mDialogFooter.empty() && mButtonMode != BUTTONS_FOOTER) {
        // The footer sits one header line advance plus 8 pixels below the text.
        y += mHeaderFont->GetLineAdvance() + 8;
        g.SetFont(mHeaderFont);
        g.SetColor(GetColor(2));
        DrawCenteredText(g, y, mDialogFooter);
    }
}

void Dialog::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    if (mYesButton != nullptr) {
        // As siblings, the buttons are drawn and hit-tested by the manager itself, not through the
        // dialog.
        manager->AddChild(mYesButton);
    }
    if (mNoButton != nullptr) {
        manager->AddChild(mNoButton);
    }
}

void Dialog::OnDetached(WidgetManager* manager) {
    Widget::OnDetached(manager);
    if (mYesButton != nullptr) {
        manager->RemoveChild(mYesButton);
    }
    if (mNoButton != nullptr) {
        manager->RemoveChild(mNoButton);
    }
}

void Dialog::OnReordered() {
    if (mWidgetManager == nullptr) {
        return;
    }
    if (mYesButton != nullptr) {
        // Brings the buttons back in front of the dialog after it moves in the stacking order;
        // otherwise they would be drawn behind it.
        mWidgetManager->MoveInFront(mYesButton, this);
    }
    if (mNoButton != nullptr) {
        mWidgetManager->MoveInFront(mNoButton, this);
    }
}

void Dialog::MouseDownButton(int x, int y, int button, int clickCode) {
    (void)button;
    // Only a single left press starts a drag. The grab point is kept in dialog coordinates.
    if (clickCode != 1) {
        return;
    }
    SelectAppCursor(kCursorDrag);
    mDragging = true;
    mDragMouseX = x;
    mDragMouseY = y;
}

void Dialog::MouseDrag(int x, int y) {
    if (!mDragging) {
        return;
    }
    // Without a manager the area is 0 by 0, so a drag keeps the dialog near the top-left slack.
    const int areaWidth = mWidgetManager != nullptr ? mWidgetManager->mWidth : 0;
    const int areaHeight = mWidgetManager != nullptr ? mWidgetManager->mHeight : 0;
    // Example: area width 800, dialog width 300, proposed x 520: 520 + 300 exceeds 808, so newX
    // becomes 508.
    int newX = std::max(mX + x - mDragMouseX, -kDragSlack);
    if (newX + mWidth > areaWidth + kDragSlack) {
        newX = areaWidth - mWidth + kDragSlack;
    }
    int newY = std::max(mY + y - mDragMouseY, -kDragSlack);
    if (newY + mHeight > areaHeight + kDragSlack) {
        newY = areaHeight - mHeight + kDragSlack;
    }
    // Where the dialog could not follow, the grab point slides inside it.
    mDragMouseX = std::min(std::max(mX - newX + x, kDragSlack), mWidth - kDragSlack - 1);
    mDragMouseY = std::min(std::max(mY - newY + y, kDragSlack), mHeight - kDragSlack - 1);
    Move(newX, newY);
}

void Dialog::MouseUpButton(int x, int y, int button, int clickCode) {
    (void)x;
    (void)y;
    (void)button;
    (void)clickCode;
    // A release of any button ends the drag.
    if (mDragging) {
        SelectAppCursor(kCursorArrow);
        mDragging = false;
    }
}

void Dialog::ButtonPressed(int id) {
    // Ids other than the two dialog buttons are ignored.
    if ((id == kYesButtonId || id == kNoButtonId) && mDialogListener != nullptr) {
        mDialogListener->DialogButtonPressed(mId, id);
    }
}

void Dialog::ButtonReleased(int id) {
    if (id != kYesButtonId && id != kNoButtonId) {
        return;
    }
    // The result is stored before the listener runs. If the listener closes the dialog, the
    // destructor still passes the result to RunUntilAnswered.
    mResult = id;
    if (mDialogListener != nullptr) {
        mDialogListener->DialogButtonReleased(mId, id);
    }
}

int Dialog::RunUntilAnswered(bool closeWhenAnswered) {
    // Uses the manager's host, otherwise the global one. Without any host there is no loop, and
    // the current result is returned.
    WidgetHost* app = mWidgetManager != nullptr ? mWidgetManager->mApp : gWidgetHost;
    if (app == nullptr) {
        return mResult;
    }
    // The nested steps may delete this dialog (its deferred deletion runs at
    // their depth): from then on only the wait state may be read.
    // The state lives outside this frame's locals so that the dialog never
    // holds the address of a local it may outlive.
    auto wait = std::make_unique<WaitState>();
    // Nested waits on the same dialog form a chain. The inner wait saves the outer state and
    // restores it on a normal exit. If the dialog is deleted, the inner wait copies its state into
    // the outer one so that loop stops as well.
    WaitState* outerWait = mWaitState;
    mWaitState = wait.get();
    // The loop ends when the dialog is detached, answered or deleted, or when the host's step
    // returns false.
    while (mWidgetManager != nullptr && mResult == kUnanswered && app->ProcessStep(nullptr) &&
           !wait->mDestroyed) {
    }
    // Once the dialog is deleted, its members must not be touched; the result comes from the wait
    // state.
    if (wait->mDestroyed) {
        if (outerWait != nullptr) {
            *outerWait = *wait;
        }
        return wait->mResult;
    }
    mWaitState = outerWait;
    // The result is copied before closing, so what it returns does not depend on what closing does
    // to the dialog.
    const int result = mResult;
    if (closeWhenAnswered) {
        app->CloseDialogById(mId);
    }
    return result;
}

}  // namespace Lumo
