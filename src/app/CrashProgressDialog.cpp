/*
 * Draws the crash reporter's progress window as a flat button-face rectangle with wrapped text,
 * keeping its Abort button placed beneath the text whenever the dialog is resized.
 */
#include "app/CrashProgressDialog.h"

#include "render/Color.h"
#include "render/Graphics.h"
#include "render/SysFont.h"
#include "widgets/DialogButton.h"

namespace Lumo {

namespace {

const Color kProgressFace(212, 208, 200);
const Color kProgressTextColor(0, 0, 0);

}  // namespace

CrashProgressDialog::CrashProgressDialog(int id, const std::wstring& text)
    : Dialog(nullptr, nullptr, id, false, L"", text, L"Abort", BUTTONS_FOOTER) {
    // Zero insets so no border area is reserved around the content; both fonts are set once here.
    mBackgroundInsets = Margins();
    mContentInsets = Margins();
    SysFont textFont("Tahoma", 10, true);
    SysFont buttonFont("Tahoma", 8);
    SetLinesFont(&textFont);
    SetButtonFont(&buttonFont);
}

void CrashProgressDialog::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    // The button is the dialog's sibling: its place is in the coordinates of
    // the dialog's parent.
    const Rect abort = AbortRect();
    if (mYesButton != nullptr) {
        // Example: a dialog at (100, 50) puts the button at (172, 86), 96 by 22.
        mYesButton->Resize(x + abort.mX, y + abort.mY, abort.mWidth, abort.mHeight);
    }
}

void CrashProgressDialog::Draw(Graphics& g) {
    g.SetColor(kProgressFace);
    g.FillRect(0, 0, mWidth, mHeight);
    const Rect textRect = TextRect();
    g.PushState();
    // Clipped to the text rectangle so wrapped lines beyond it are cut off.
    g.IntersectClipRect(textRect);
    g.SetFont(mLinesFont);
    g.SetColor(kProgressTextColor);
    g.DrawTextWrapped(mDialogLines, textRect);
    g.PopState();
}

// Being the window, it cannot be dragged.
void CrashProgressDialog::MouseDownButton(int x, int y, int button, int clickCode) {
    (void)x;
    (void)y;
    (void)button;
    (void)clickCode;
}

}  // namespace Lumo
