// The edit field's text, drawing, scrolling, focus and pointer; its keys are
// in EditWidgetKeys.cpp.
#include "widgets/EditWidget.h"

#include <algorithm>
#include <cstdlib>

#include "render/Font.h"
#include "render/Graphics.h"
#include "render/RenderHost.h"
#include "render/SysFont.h"
#include "widgets/WidgetHost.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

// The text starts this far from the left edge and leaves as much room on the
// right.
constexpr int kTextInset = 4;
// Width in pixels of the caret bar, also how far a hidden caret's band collapses.
constexpr int kCaretWidth = 2;
// The system caret stays this far inside the screen.
constexpr int kSystemCaretMargin = 10;

}  // namespace

EditWidget::EditWidget(EditListener* listener) : mListener(listener) {
    const int colors[5][3] = {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}};
    SetColorsRGB(colors, 5);
}

EditWidget::~EditWidget() {
    delete mFont;
    ClearWidthCheckFonts();
}

// The mask string is rebuilt only when its length differs from the text's.
const std::wstring& EditWidget::GetDisplayText() {
    if (mMaskChar == 0) {
        return mText;
    }
    if (mMaskText.size() != mText.size()) {
        mMaskText.assign(mText.size(), mMaskChar);
    }
    return mMaskText;
}

// Both fonts are cloned, so the caller keeps the ones it passed.
void EditWidget::SetFont(Font* font, Font* widthCheckFont) {
    delete mFont;
    mFont = font != nullptr ? font->CloneFont() : nullptr;
    ClearWidthCheckFonts();
    if (widthCheckFont != nullptr) {
        AddWidthCheckFont(widthCheckFont);
    }
}

void EditWidget::AddWidthCheckFont(Font* font) {
    mWidthChecks.push_back({font->CloneFont(), -1});
}

void EditWidget::ClearWidthCheckFonts() {
    for (WidthCheck& check : mWidthChecks) {
        delete check.mFont;
    }
    mWidthChecks.clear();
}

// Without width-check fonts only the field's font is measured against mMaxPixels. With them, each
// check font is measured against its own limit or the field's, and the field's font is not
// measured. Characters come off the end one at a time.
void EditWidget::TrimToWidth() {
    if (mWidthChecks.empty()) {
        if (mMaxPixels > 0 && mFont != nullptr) {
            while (!mText.empty() && mFont->MeasureText(mText) > mMaxPixels) {
                mText.pop_back();
            }
        }
        return;
    }
    for (const WidthCheck& check : mWidthChecks) {
        const int limit = check.mMaxPixels > 0 ? check.mMaxPixels : mMaxPixels;
        if (limit > 0) {
            while (!mText.empty() && check.mFont->MeasureText(mText) > limit) {
                mText.pop_back();
            }
        }
    }
}

// Cursor at the end and anchor at 0 select the whole text; without resetScroll the view scrolls to
// the cursor in big steps.
void EditWidget::SetText(const std::wstring& text, bool resetScroll) {
    mText = text;
    mCursor = static_cast<int>(mText.size());
    mAnchor = 0;
    if (resetScroll) {
        mFirstVisible = 0;
    } else {
        ScrollToCursor(true);
    }
    Invalidate();
}

// ASCII letters, digits, the underscore and the basic Cyrillic letters U+0410..U+044F count as
// word characters.
bool EditWidget::IsWordChar(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') ||
           c == L'_' || (c >= 0x0410 && c <= 0x044F);
}

Font* EditWidget::EnsureFont() {
    if (mFont == nullptr) {
        mFont = new SysFont(gRenderHost, "Arial Unicode MS", 10, SysFont::kAnsiCharSet);
    }
    return mFont;
}

// Uses mFont directly, so callers must have a font; the index is clamped to 0..length.
int EditWidget::DisplayWidthTo(int index) {
    const std::wstring& display = GetDisplayText();
    const size_t length = std::min(static_cast<size_t>(std::max(index, 0)), display.size());
    return mFont->MeasureText(display.substr(0, length));
}

// The left loop needs no font: cursor 3 with first visible 25 in big steps goes 15, 5, 0. The
// right loop advances while the text from the first visible character to the cursor fills the
// inner width (width minus 8), never past the last index, and stops when it cannot advance. A
// width of at least 9 keeps that inner width positive.
void EditWidget::ScrollToCursor(bool bigSteps) {
    const int step = bigSteps ? 10 : 1;
    while (mCursor < mFirstVisible) {
        mFirstVisible = std::max(mFirstVisible - step, 0);
        Invalidate();
    }
    if (mFont == nullptr) {
        return;
    }
    const int lastIndex = static_cast<int>(GetDisplayText().size()) - 1;
    while (mWidth >= 9 &&
           DisplayWidthTo(mCursor) - DisplayWidthTo(mFirstVisible) >= mWidth - 2 * kTextInset) {
        const int next = std::min(mFirstVisible + step, lastIndex);
        if (next <= mFirstVisible) {
            break;
        }
        mFirstVisible = next;
        Invalidate();
    }
}

// Returns 0 for empty text or a view scrolled past its end.
int EditWidget::CharIndexAtX(int x, int y) {
    (void)y;
    const std::wstring& display = GetDisplayText();
    const int length = static_cast<int>(display.size());
    if (length == 0 || mFirstVisible >= length) {
        return 0;
    }
    Font* font = EnsureFont();
    int index = mFirstVisible;
    for (int i = mFirstVisible; i < length; ++i) {
        const int before = font->MeasureText(display.substr(mFirstVisible, i - mFirstVisible));
        const int through = font->MeasureText(display.substr(mFirstVisible, i - mFirstVisible + 1));
        // Past the middle of the character the cursor goes behind it.
        if (x >= (before + through) / 2 + 5) {
            index = i + 1;
        }
    }
    return index;
}

// A cursor on a space also spreads the selection across the words on both sides: in "ab cd" with
// the cursor at 2, the anchor goes to 0 and the cursor to 5.
void EditWidget::SelectWord() {
    const std::wstring& display = GetDisplayText();
    const int length = static_cast<int>(display.size());
    if (mCursor >= length) {
        return;
    }
    mAnchor = mCursor;
    while (mAnchor > 0 && IsWordChar(display[mAnchor - 1])) {
        --mAnchor;
    }
    while (mCursor < length - 1 && IsWordChar(display[mCursor + 1])) {
        ++mCursor;
    }
    // Moves the cursor past the last word character, so the selection's end is exclusive.
    if (mCursor < length) {
        ++mCursor;
    }
}

void EditWidget::Invalidate() {
    // A see-through background shows what lies below, which must be redrawn
    // as well.
    if (GetColor(0).GetAlpha() == 255) {
        WidgetContainer::Invalidate();
    } else {
        InvalidateWithBelow();
    }
}

// Only a focused field blinks; with a period of 40 the caret toggles every 41 updates.
void EditWidget::Update() {
    Widget::Update();
    if (!mHasFocus) {
        return;
    }
    // The field may have moved since the caret was placed.
    if (UsesSystemCaret()) {
        PlaceSystemCaret();
    }
    if (++mBlinkCounter > mBlinkPeriod) {
        Invalidate();
        mBlinkCounter = 0;
        mCaretVisible = !mCaretVisible;
    }
}

// The text is drawn once in colour 2, then redrawn clipped to the band between the caret and the
// selection's other end. With focus the band is filled with colour 3 and its text drawn in colour
// 4; without focus it is redrawn in colour 2, so nothing shows.
void EditWidget::Draw(Graphics& g) {
    Font* font = EnsureFont();
    const int w = mWidth;
    const int h = mHeight;
    g.SetColor(GetColor(0));
    g.FillRect(0, 0, w, h);

    // The start index is clamped, so a view scrolled past the text draws nothing.
    const std::wstring visible = GetDisplayText().substr(
        std::min(static_cast<size_t>(std::max(mFirstVisible, 0)), GetDisplayText().size()));
    // Centres the font's line vertically in the field.
    const int textTop = (h - font->GetHeight()) / 2;
    const int baseline = textTop + font->GetAscent();

    Graphics text(g);
    text.SetFont(font);
    text.IntersectClip(kTextInset, 0, w - 2 * kTextInset, h);
    text.SetColor(GetColor(2));
    text.DrawString(visible, kTextInset, baseline);

    // The caret is a bar behind the text, the selection a band; both show
    // their text in the selected colour.
    const int scrolled = DisplayWidthTo(mFirstVisible);
    int caretX = DisplayWidthTo(mCursor) - scrolled;
    // Without a selection the band is the caret bar; a hidden caret moves its start by the bar's
    // width, leaving a band of zero width.
    int endX = HasSelection() ? DisplayWidthTo(mAnchor) - scrolled : caretX + kCaretWidth;
    if (!mCaretVisible) {
        caretX += kCaretWidth;
    }
    const int limit = w - 2 * kTextInset;
    // Both ends are kept within the text area so the band never leaves the field.
    caretX = std::min(std::max(caretX, 0), limit);
    endX = std::min(std::max(endX, 0), limit);
    Graphics highlight(g);
    highlight.SetFont(font);
    highlight.IntersectClip(kTextInset + std::min(caretX, endX), textTop, std::abs(endX - caretX),
                            font->GetHeight());
    if (mHasFocus) {
        highlight.SetColor(GetColor(3));
        highlight.FillRect(0, 0, w, h);
        highlight.SetColor(GetColor(4));
    } else {
        highlight.SetColor(GetColor(2));
    }
    highlight.DrawString(visible, kTextInset, baseline);

    g.SetColor(GetColor(1));
    g.DrawRect(0, 0, w - 1, h - 1);
}

void EditWidget::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    // A new width can move the cursor out of view, so the view is scrolled again.
    ScrollToCursor(false);
}

void EditWidget::GotFocus() {
    Widget::GotFocus();
    if (UsesSystemCaret()) {
        PlaceSystemCaret();
    }
    // Resetting the counter shows the caret at once and starts a full blink period.
    mCaretVisible = true;
    mBlinkCounter = 0;
    Invalidate();
}

void EditWidget::LostFocus() {
    Widget::LostFocus();
    mCaretVisible = false;
    Invalidate();
}

WidgetHost* EditWidget::Host() const {
    // Null while the field is not in a manager, which makes the caret and clipboard calls do
    // nothing.
    return mWidgetManager != nullptr ? mWidgetManager->mApp : nullptr;
}

bool EditWidget::UsesSystemCaret() const {
    const WidgetHost* host = Host();
    return host != nullptr && host->UsesSystemCaret();
}

void EditWidget::PlaceSystemCaret() {
    WidgetHost* host = Host();
    if (host == nullptr) {
        return;
    }
    // The manager covers the application's screen.
    const Point position = GetAbsolutePos();
    // With a manager width of 800, an x of 795 becomes 790.
    const int x = std::max(kSystemCaretMargin,
                           std::min(position.mX, mWidgetManager->mWidth - kSystemCaretMargin));
    const int y = std::max(kSystemCaretMargin,
                           std::min(position.mY, mWidgetManager->mHeight - kSystemCaretMargin));
    host->PlaceSystemCaret(x, y);
}

void EditWidget::MouseEnter() {
    SelectAppCursor(kCursorText);
}

void EditWidget::MouseLeave() {
    SelectAppCursor(kCursorArrow);
}

void EditWidget::MouseDownButton(int x, int y, int button, int clickCode) {
    (void)button;
    // A press clears the selection; the first drag then anchors it at this cursor.
    mAnchor = -1;
    mCursor = CharIndexAtX(x, y);
    // A double click (2) or a middle click (3) selects by words until the
    // button comes up.
    if (clickCode > 1) {
        mWordSelect = true;
        SelectWord();
    }
    Invalidate();
    ScrollToCursor(false);
}

void EditWidget::MouseDrag(int x, int y) {
    if (mAnchor == -1) {
        mAnchor = mCursor;
    }
    mCursor = CharIndexAtX(x, y);
    Invalidate();
    ScrollToCursor(false);
}

void EditWidget::MouseUpButton(int x, int y, int button, int clickCode) {
    (void)button;
    (void)clickCode;
    // A click without a drag leaves no selection.
    if (mAnchor == mCursor) {
        mAnchor = -1;
    }
    // Word selection is redone at the release point, so it follows where the pointer ended.
    if (mWordSelect) {
        mAnchor = -1;
        mCursor = CharIndexAtX(x, y);
        SelectWord();
        mWordSelect = false;
    }
    Invalidate();
}

}  // namespace Lumo
