/*
 * A scrolling multi-line text field that draws with its own font, which it owns and deletes. Text
 * is held with "\n" line ends. Relayout splits it at each newline and word-wraps each paragraph
 * into mLines entries of start and length to the text area's width; every edit, SetText and width
 * change runs Relayout again. mFirstLine, the top shown line, is kept in range by ScrollTo, which
 * also syncs the child scroll bar, whose moves come back through ScrollPositionChanged. In a
 * read-only field the keys and the wheel only scroll. In an editable field a caret index moves
 * with keys and clicks, typing and clipboard text are inserted, and the view follows the caret.
 */
#include "app/CrashTextField.h"

#include <algorithm>
#include <cmath>

#include "core/TextUtils.h"
#include "render/Color.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "widgets/WidgetHost.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

// Virtual keys the field handles.
constexpr int kKeyBack = 8;
constexpr int kKeyReturn = 13;
constexpr int kKeyPageUp = 33;
constexpr int kKeyPageDown = 34;
constexpr int kKeyEnd = 35;
constexpr int kKeyHome = 36;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyDelete = 46;
// Ctrl+V arrives as this character.
constexpr wchar_t kCharPaste = 22;
constexpr wchar_t kFirstTextChar = 32;

// Between the border and the text.
constexpr int kTextPadding = 2;
// The scroll bar reports to the field under this id.
constexpr int kScrollBarId = 1;

const Color kFieldBackground(255, 255, 255);
const Color kBorder(128, 128, 128);
const Color kText(0, 0, 0);

// CR LF and lone CR become "\n".
std::wstring WithNewlines(const std::wstring& text) {
    // For example, "a" CR LF "b" CR "c" becomes "a\nb\nc": the LF after a CR is skipped, and a
    // lone LF is kept as it is.
    std::wstring result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r') {
            result += L'\n';
            if (i + 1 < text.size() && text[i + 1] == L'\n') {
                ++i;
            }
        } else {
            result += text[i];
        }
    }
    return result;
}

}  // namespace

CrashTextField::CrashTextField(Font* font, bool editable)
    : mFont(font),
      mEditable(editable),
      mScrollBar(kScrollBarId, ScrollBar::Orientation::Vertical,
                 static_cast<ScrollListener*>(this)) {
    AddChild(&mScrollBar);
    Relayout();
}

CrashTextField::~CrashTextField() {
    RemoveChild(&mScrollBar);
    delete mFont;
}

void CrashTextField::SetText(const std::wstring& text) {
    mText = WithNewlines(text);
    // A negative mMaxChars means no limit; longer text is cut to the limit, then the caret goes to
    // the end and the view back to the top.
    if (mMaxChars >= 0 && static_cast<int>(mText.size()) > mMaxChars) {
        mText.resize(static_cast<size_t>(mMaxChars));
    }
    mCaret = mText.size();
    mFirstLine = 0;
    Relayout();
    Invalidate();
}

std::wstring CrashTextField::GetTextWithCrLf() const {
    std::wstring result;
    for (wchar_t c : mText) {
        if (c == L'\n') {
            result += L'\r';
        }
        result += c;
    }
    return result;
}

int CrashTextField::LineAdvance() const {
    // At least 1, so VisibleLineCount and IndexAtPoint never divide by zero.
    return std::max(mFont->GetLineAdvance(), 1);
}

Rect CrashTextField::TextArea() const {
    // Inside the 1-pixel border and the padding, left of the scroll bar; a field 168 high gives
    // 168 - 2 - 4 = 162 pixels of text height.
    return Rect(1 + kTextPadding, 1 + kTextPadding, mWidth - 2 - kScrollBarWidth - 2 * kTextPadding,
                mHeight - 2 - 2 * kTextPadding);
}

Rect CrashTextField::ScrollBarArea() const {
    return Rect(mWidth - 1 - kScrollBarWidth, 1, kScrollBarWidth, mHeight - 2);
}

void CrashTextField::UpdateScrollBar() {
    mScrollBar.SetRange(LineCount(), VisibleLineCount());
    mScrollBar.SetPosition(mFirstLine);
}

void CrashTextField::ScrollPositionChanged(int id, double position) {
    (void)id;
    ScrollTo(static_cast<int>(std::lround(position)));
}

int CrashTextField::VisibleLineCount() const {
    // Whole lines only, but at least one: 162 pixels with a 13-pixel advance give 12 lines.
    return std::max(TextArea().mHeight / LineAdvance(), 1);
}

std::wstring CrashTextField::LineText(int line) const {
    if (line < 0 || line >= LineCount()) {
        return std::wstring();
    }
    const Line& shown = mLines[static_cast<size_t>(line)];
    return mText.substr(shown.start, shown.length);
}

void CrashTextField::ScrollTo(int firstLine) {
    // The last top line that still fills the view, or 0 when everything fits; 30 lines with 12
    // visible allow tops 0 to 18.
    const int last = std::max(LineCount() - VisibleLineCount(), 0);
    const int clamped = std::clamp(firstLine, 0, last);
    if (clamped != mFirstLine) {
        mFirstLine = clamped;
        Invalidate();
    }
    UpdateScrollBar();
}

Rect CrashTextField::ThumbRect() const {
    const Rect thumb = mScrollBar.ThumbRect();
    // A zero-height thumb is returned as an empty rect; otherwise the thumb is moved into this
    // field's coordinates.
    if (thumb.mHeight == 0) {
        return Rect();
    }
    return Rect(mScrollBar.mX + thumb.mX, mScrollBar.mY + thumb.mY, thumb.mWidth, thumb.mHeight);
}

void CrashTextField::Resize(int x, int y, int width, int height) {
    const bool widthChanged = width != mWidth;
    Widget::Resize(x, y, width, height);
    mScrollBar.ResizeRect(ScrollBarArea());
    // Only a width change rewraps; a height change needs only the rescroll that follows to clamp
    // mFirstLine.
    if (widthChanged) {
        Relayout();
    }
    ScrollTo(mFirstLine);
}

int CrashTextField::WidthOf(size_t start, size_t end) const {
    int width = 0;
    for (size_t i = start; i < end; ++i) {
        width += mFont->MeasureChar(mText[i]);
    }
    return width;
}

void CrashTextField::WrapParagraph(size_t start, size_t end, int width) {
    // An empty paragraph still takes one line of length 0, so blank lines and empty text are shown
    // and can hold the caret.
    if (start == end) {
        mLines.push_back(Line{start, 0});
        return;
    }
    while (start < end) {
        size_t stop = start;
        size_t afterLastSpace = 0;
        int used = 0;
        while (stop < end) {
            const int next = used + mFont->MeasureChar(mText[stop]);
            // The stop > start test puts at least one character on each line, even one wider than
            // the area, so the outer loop always advances.
            if (next > width && stop > start) {
                break;
            }
            used = next;
            ++stop;
            if (mText[stop - 1] == L' ') {
                afterLastSpace = stop;
            }
        }
        // A line that has to break does so after its last space when it has one.
        if (stop < end && afterLastSpace > start) {
            stop = afterLastSpace;
        }
        mLines.push_back(Line{start, stop - start});
        start = stop;
    }
}

void CrashTextField::Relayout() {
    mLines.clear();
    const int width = std::max(TextArea().mWidth, 1);
    size_t start = 0;
    // The part after the last newline is always wrapped, even when empty, so mLines is never
    // empty, which the indexing elsewhere relies on.
    for (;;) {
        const size_t newline = mText.find(L'\n', start);
        if (newline == std::wstring::npos) {
            WrapParagraph(start, mText.size(), width);
            break;
        }
        WrapParagraph(start, newline, width);
        start = newline + 1;
    }
    UpdateScrollBar();
}

int CrashTextField::LineOfIndex(size_t index) const {
    // The last line starting at or before the index: at a wrap the caret
    // belongs to the line that goes on.
    const auto after =
        std::upper_bound(mLines.begin(), mLines.end(), index,
                         [](size_t at, const Line& line) { return at < line.start; });
    return std::max(static_cast<int>(after - mLines.begin()) - 1, 0);
}

size_t CrashTextField::IndexAtX(int line, int x) const {
    // A line out of range is clamped to the first or last line.
    const Line& shown = mLines[static_cast<size_t>(std::clamp(line, 0, LineCount() - 1))];
    size_t end = shown.start + shown.length;
    // The caret cannot stand after a wrapped line's last character: that
    // place is the next line's start.
    const bool wraps = end < mText.size() && mText[end] != L'\n';
    if (wraps && end > shown.start) {
        --end;
    }
    int left = 0;
    for (size_t i = shown.start; i < end; ++i) {
        const int width = mFont->MeasureChar(mText[i]);
        // Snaps to the nearer side of a character: at left 14 with width 7, x 16 stays before it
        // and x 17 goes after it.
        if (x < left + width / 2) {
            return i;
        }
        left += width;
    }
    return end;
}

size_t CrashTextField::IndexAtPoint(int x, int y) const {
    const Rect area = TextArea();
    const int row = y < area.mY ? -1 : (y - area.mY) / LineAdvance();
    return IndexAtX(mFirstLine + row, x - area.mX);
}

void CrashTextField::MoveCaretToLine(int line) {
    const int current = LineOfIndex(mCaret);
    // Keeps the caret's pixel column, so up and down land at the nearest place at the same x on
    // the target line.
    const int x = WidthOf(mLines[static_cast<size_t>(current)].start, mCaret);
    mCaret = IndexAtX(std::clamp(line, 0, LineCount() - 1), x);
}

void CrashTextField::KeepCaretInView() {
    const int line = LineOfIndex(mCaret);
    if (line < mFirstLine) {
        ScrollTo(line);
    } else if (line >= mFirstLine + VisibleLineCount()) {
        ScrollTo(line - VisibleLineCount() + 1);
    }
}

void CrashTextField::Insert(const std::wstring& text) {
    std::wstring accepted;
    for (wchar_t c : WithNewlines(text)) {
        // Keeps only newlines and characters from space up that the font measures wider than 0.
        if (c == L'\n' || (c >= kFirstTextChar && mFont->MeasureChar(c) > 0)) {
            accepted += c;
        }
    }
    if (mMaxChars >= 0) {
        // The room left under the limit, 0 when full: a limit of 10 with 8 characters held keeps
        // the first 2 of a paste.
        const size_t room =
            static_cast<size_t>(mMaxChars) - std::min(mText.size(), static_cast<size_t>(mMaxChars));
        accepted.resize(std::min(accepted.size(), room));
    }
    if (accepted.empty()) {
        return;
    }
    mText.insert(mCaret, accepted);
    mCaret += accepted.size();
    Relayout();
}

void CrashTextField::EraseAt(size_t index) {
    if (index < mText.size()) {
        mText.erase(index, 1);
        Relayout();
    }
}

bool CrashTextField::IsControlHeld() const {
    return mWidgetManager != nullptr && mWidgetManager->IsKeyDown(WIDGETKEY_CONTROL);
}

void CrashTextField::CharInput(wchar_t character) {
    if (!mEditable) {
        return;
    }
    if (character == kCharPaste) {
        WidgetHost* host = mWidgetManager != nullptr ? mWidgetManager->mApp : nullptr;
        if (host != nullptr) {
            // A paste takes the host's clipboard text, widened, through Insert, so the same
            // filtering and limit apply.
            Insert(WidenText(host->TakeTextFromClipboard()));
        }
    } else if (character >= kFirstTextChar) {
        Insert(std::wstring(1, character));
    } else {
        // Backspace and Enter come as keys; other control characters are not text.
        return;
    }
    KeepCaretInView();
    Invalidate();
}

int CrashTextField::LineStepOf(int key) const {
    switch (key) {
        case kKeyUp:
            return -1;
        case kKeyDown:
            return 1;
        case kKeyPageUp:
            return -VisibleLineCount();
        case kKeyPageDown:
            return VisibleLineCount();
        default:
            return 0;
    }
}

void CrashTextField::KeyDown(int key) {
    Widget::KeyDown(key);
    const int step = LineStepOf(key);
    if (!mEditable) {
        // The keys only scroll the text.
        if (step != 0) {
            ScrollTo(mFirstLine + step);
        } else if (key == kKeyHome || key == kKeyEnd) {
            ScrollTo(key == kKeyHome ? 0 : LineCount());
        }
        return;
    }
    const int line = LineOfIndex(mCaret);
    if (step != 0) {
        MoveCaretToLine(line + step);
    } else if (key == kKeyBack && mCaret > 0) {
        --mCaret;
        EraseAt(mCaret);
    } else if (key == kKeyDelete) {
        EraseAt(mCaret);
    } else if (key == kKeyReturn) {
        Insert(L"\n");
    } else if (key == kKeyLeft) {
        mCaret -= mCaret > 0 ? 1 : 0;
    } else if (key == kKeyRight) {
        mCaret += mCaret < mText.size() ? 1 : 0;
    } else if (key == kKeyHome) {
        // Home and End go to the ends of the caret's wrapped line, or with Control held to the
        // start or end of all the text.
        mCaret = IsControlHeld() ? 0 : mLines[static_cast<size_t>(line)].start;
    } else if (key == kKeyEnd) {
        // An x equal to the field's width lies past every character, so IndexAtX gives the line's
        // end, which on a wrapped line is before its last character.
        mCaret = IsControlHeld() ? mText.size() : IndexAtX(line, mWidth);
    } else {
        return;
    }
    KeepCaretInView();
    Invalidate();
}

void CrashTextField::MouseDownButton(int x, int y, int button, int clickCode) {
    (void)clickCode;
    if (button != 0) {
        return;
    }
    if (mEditable) {
        mCaret = IndexAtPoint(x, y);
        KeepCaretInView();
        Invalidate();
    }
}

void CrashTextField::MouseWheel(int notches) {
    ScrollTo(mFirstLine - notches * kWheelLines);
}

void CrashTextField::Draw(Graphics& g) {
    g.SetColor(kFieldBackground);
    g.FillRect(0, 0, mWidth, mHeight);
    g.SetColor(kBorder);
    g.DrawRect(0, 0, mWidth - 1, mHeight - 1);

    const Rect area = TextArea();
    g.PushState();
    g.IntersectClipRect(area);
    g.SetFont(mFont);
    g.SetColor(kText);
    const int advance = LineAdvance();
    // One extra line is drawn so a partly visible line at the bottom still shows, cut by the clip.
    const int last = std::min(mFirstLine + VisibleLineCount() + 1, LineCount());
    for (int line = mFirstLine; line < last; ++line) {
        const int top = area.mY + (line - mFirstLine) * advance;
        g.DrawString(LineText(line), area.mX, top + mFont->GetAscent());
    }
    if (mEditable && mHasFocus) {
        const int line = LineOfIndex(mCaret);
        const int x = area.mX + WidthOf(mLines[static_cast<size_t>(line)].start, mCaret);
        const int top = area.mY + (line - mFirstLine) * advance;
        g.FillRect(x, top, 1, mFont->GetHeight());
    }
    g.PopState();
}

}  // namespace Lumo
