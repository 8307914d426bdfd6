/*
 * Lays out and paints one crash reporter window as a framework dialog. The constructor sets
 * 8-pixel background insets and button spacing with no content insets, gives the header and
 * buttons a bold font, and gives the lines a plain font one point smaller. Draw paints the whole
 * client area in the button-face colour, then the wrapped header inside its fixed rectangle, then
 * the lines, when there are any, inside the text field's rectangle. MouseDownButton ignores every
 * press on the dialog body.
 */
#include "app/CrashReportDialog.h"

#include "render/Color.h"
#include "render/Graphics.h"
#include "render/SysFont.h"

namespace Lumo {

namespace {

constexpr int kMargin = 8;
const Rect kHeaderRect(8, 8, 384, 84);
const Color kButtonFace(212, 208, 200);
const Color kHeaderText(0, 0, 0);
constexpr int kPointSize = 9;

}  // namespace

CrashReportDialog::CrashReportDialog(int id, const std::wstring& header, const std::wstring& lines,
                                     const std::wstring& footer, int buttonMode)
    : Dialog(nullptr, nullptr, id, false, header, lines, footer, buttonMode) {
    // With 8-pixel margins the buttons fall where the windows have them.
    mBackgroundInsets = Margins(kMargin, kMargin, kMargin, kMargin);
    mContentInsets = Margins();
    mButtonHorzSpacing = kMargin;
    mButtonSidePadding = 0;
    SysFont bold("Arial", kPointSize, true);
    SysFont normal("Tahoma", kPointSize - 1);
    SetHeaderFont(&bold);
    SetLinesFont(&normal);
    SetButtonFont(&bold);
}

void CrashReportDialog::Draw(Graphics& g) {
    g.SetColor(kButtonFace);
    g.FillRect(0, 0, mWidth, mHeight);
    // Each clip is pushed and popped around its own text, so the header's clip does not cut off
    // the lines drawn after it.
    g.PushState();
    g.IntersectClipRect(kHeaderRect);
    g.SetFont(mHeaderFont);
    g.SetColor(kHeaderText);
    g.DrawTextWrapped(mDialogHeader, kHeaderRect);
    g.PopState();
    if (!mDialogLines.empty()) {
        const Rect linesRect = TextFieldRect();
        g.PushState();
        g.IntersectClipRect(linesRect);
        g.SetFont(mLinesFont);
        g.DrawTextWrapped(mDialogLines, linesRect);
        g.PopState();
    }
}

void CrashReportDialog::MouseDownButton(int x, int y, int button, int clickCode) {
    (void)x;
    (void)y;
    (void)button;
    (void)clickCode;
}

}  // namespace Lumo
