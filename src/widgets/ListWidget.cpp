/*
 * Keeps text lines and their colours in two parallel vectors that every insert, removal and sort
 * changes together. The scroll position is a fractional line index set from outside through
 * ScrollPositionChanged; Draw and HoverAt use it to map between lines and pixel heights. Pointer
 * moves and presses go through HoverAt, which works out the hovered line again, tells the listener
 * and sets the cursor. A press then reports that line to the listener, which may select and
 * scroll, and a scroll made that way is remembered for a double click's second press. Selection
 * and horizontal scroll are stored just as they are told.
 */
#include "widgets/ListWidget.h"

#include <algorithm>

#include "core/TextUtils.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "widgets/ListListener.h"
#include "widgets/StockResources.h"
#include "widgets/WidgetHost.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

ListWidget::ListWidget(ListListener* listener)
    : mFont(CurrentStockResources().mListFont), mListener(listener) {
    // With no font the height is -1, so LineHeight falls back to the font and yields 0.
    mLineHeight = mFont != nullptr ? mFont->GetHeight() : -1;
    const int colors[6][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                              {0, 192, 0},     {0, 0, 128},     {255, 255, 255}};
    // Six colours, in the order given by the colour indexes the class documents.
    SetColorsRGB(colors, 6);
}

bool ListWidget::IsLineIndex(int index) const {
    return index >= 0 && index < static_cast<int>(mLines.size());
}

int ListWidget::LineHeight() const {
    // Any value but -1 is a fixed height; -1 follows whatever font is current.
    if (mLineHeight != -1) {
        return mLineHeight;
    }
    return mFont != nullptr ? mFont->GetHeight() : 0;
}

std::wstring ListWidget::PaddedSortKey(int index) {
    std::wstring key = GetLine(index);
    // With sort width 4, "7" becomes "0007" and sorts before "0012", so numbers of differing
    // length sort by value; a key at or over the width is unchanged.
    if (static_cast<int>(key.size()) < mSortWidth) {
        key.insert(0, static_cast<size_t>(mSortWidth) - key.size(), L'0');
    }
    return key;
}

void ListWidget::SortLines(bool ascending) {
    struct Entry {
        std::wstring mKey;
        std::wstring mLine;
        Color mColor;
    };
    std::vector<Entry> entries;
    entries.reserve(mLines.size());
    // The keys are taken before any line moves, since PaddedSortKey reads lines by index and may
    // be overridden.
    for (int i = 0; i < GetLineCount(); ++i) {
        entries.push_back({PaddedSortKey(i), mLines[i], mLineColors[i]});
    }
    std::stable_sort(entries.begin(), entries.end(), [ascending](const Entry& a, const Entry& b) {
        return ascending ? a.mKey < b.mKey : b.mKey < a.mKey;
    });
    // The hover and selection indexes are not remapped; they now point at whichever lines sit
    // there.
    for (size_t i = 0; i < entries.size(); ++i) {
        mLines[i] = std::move(entries[i].mLine);
        mLineColors[i] = entries[i].mColor;
    }
    Invalidate();
}

std::wstring ListWidget::GetLine(int index) {
    return IsLineIndex(index) ? mLines[index] : std::wstring();
}

int ListWidget::AddLine(const std::wstring& text, bool sorted) {
    size_t position = mLines.size();
    if (sorted) {
        // This is a linear scan that stops only at a greater line, so a line equal ignoring case
        // goes after its equals: adding "B" to "a", "c" stops at "c" and returns 1.
        for (size_t i = 0; i < mLines.size(); ++i) {
            if (CompareIgnoringCase(mLines[i], text) > 0) {
                position = i;
                break;
            }
        }
    }
    mLines.insert(mLines.begin() + static_cast<std::ptrdiff_t>(position), text);
    // A new line takes colour 2 whatever the colours of its neighbours.
    mLineColors.insert(mLineColors.begin() + static_cast<std::ptrdiff_t>(position), GetColor(2));
    Invalidate();
    return static_cast<int>(position);
}

void ListWidget::SetLine(int index, const std::wstring& text) {
    if (!IsLineIndex(index)) {
        return;
    }
    mLines[index] = text;
    Invalidate();
}

int ListWidget::GetLineCount() {
    return static_cast<int>(mLines.size());
}

int ListWidget::FindLine(const std::wstring& text) {
    for (int i = 0; i < GetLineCount(); ++i) {
        if (CompareIgnoringCase(mLines[i], text) == 0) {
            return i;
        }
    }
    return -1;
}

void ListWidget::SetLineColorByText(const std::wstring& text, const Color& color) {
    SetLineColor(FindLine(text), color);
}

void ListWidget::SetLineColor(int index, const Color& color) {
    if (!IsLineIndex(index)) {
        return;
    }
    mLineColors[index] = color;
    Invalidate();
}

void ListWidget::RemoveLine(int index) {
    if (!IsLineIndex(index)) {
        return;
    }
    mLines.erase(mLines.begin() + index);
    mLineColors.erase(mLineColors.begin() + index);
    Invalidate();
}

void ListWidget::RemoveAll() {
    mLines.clear();
    mLineColors.clear();
    mHoverIndex = -1;
    mSelectedIndex = -1;
    Invalidate();
}

int ListWidget::FitWidth() {
    int widest = 0;
    if (mFont != nullptr) {
        for (const std::wstring& line : mLines) {
            widest = std::max(widest, mFont->MeasureText(line));
        }
    }
    // 16 pixels of room beyond the widest line; FitHeight adds 8, the two insets.
    return widest + 16;
}

int ListWidget::FitHeight() {
    return LineHeight() * GetLineCount() + 8;
}

void ListWidget::SetSelectedIndex(int index) {
    mSelectedIndex = index;
    Invalidate();
}

void ListWidget::SetHorizontalScroll(int pixels) {
    mHorizontalScroll = pixels;
    Invalidate();
}

void ListWidget::OnDetached(WidgetManager* manager) {
    Widget::OnDetached(manager);
    if (mListener != nullptr) {
        mListener->ListRemoved(mId);
    }
}

void ListWidget::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    const int lineHeight = LineHeight();
    // The page is the fractional number of lines inside the insets: height 100 with 16-pixel lines
    // gives 92/16 = 5.75. It is 1 when the line height is unknown or a single line does not fit.
    mPageSize = lineHeight > 0 && lineHeight + 2 * kInset < height
                    ? static_cast<double>(height - 2 * kInset) / lineHeight
                    : 1.0;
}

void ListWidget::Draw(Graphics& g) {
    const int w = mWidth;
    const int h = mHeight;
    g.SetColor(GetColor(0));
    g.FillRect(0, 0, w, h);

    const int lineHeight = LineHeight();
    if (lineHeight > 0 && !mLines.empty()) {
        // Two copies of g with different clips: the text is clipped inside the insets on every
        // side, while the highlight band spans the full width and is trimmed only at the top and
        // bottom.
        Graphics text(g);
        text.IntersectClip(kInset, kInset, w - 2 * kInset, h - 2 * kInset);
        text.SetFont(mFont);
        Graphics highlight(g);
        highlight.IntersectClip(0, kInset, w, h - 2 * kInset);

        const int first = static_cast<int>(mScrollPosition);
        const int last = std::min(static_cast<int>(mPageSize) + first + 1, GetLineCount() - 1);
        const int centring =
            mLineHeight != -1 && mFont != nullptr ? (mLineHeight - mFont->GetHeight()) / 2 : 0;
        for (int i = std::max(first, 0); i <= last; ++i) {
            const int top = static_cast<int>((i - mScrollPosition) * lineHeight) + kInset;
            // The hovered line gets a band only when mHoverHighlight is set.
            if (i == mSelectedIndex || (i == mHoverIndex && mHoverHighlight)) {
                highlight.SetColor(GetColor(4));
                highlight.FillRect(0, top, w, lineHeight);
            }
            if (mFont == nullptr) {
                continue;
            }
            // The hover text colour wins over the selected one; colour 5 is used only when all six
            // colours are set.
            if (i == mHoverIndex) {
                text.SetColor(GetColor(3));
            } else if (i == mSelectedIndex && mColors.size() >= 6) {
                text.SetColor(GetColor(5));
            } else {
                text.SetColor(mLineColors[i]);
            }
            // Only a line set off from the right or centred needs its width.
            int x = kInset;
            if (mJustification != 0) {
                const int width = mFont->MeasureText(mLines[i]);
                // Centring uses the whole width, while right alignment keeps the inset.
                x = mJustification == 1 ? (w - width) / 2 : w - width - kInset;
            }
            // Only the text shifts by the horizontal scroll; the baseline is the band's top plus
            // the font ascent.
            text.DrawString(mLines[i], x - mHorizontalScroll, top + mFont->GetAscent() + centring);
        }
    }

    if (mDrawOutline) {
        g.SetColor(GetColor(1));
        g.DrawRect(0, 0, w - 1, h - 1);
    }
}

void ListWidget::MouseMove(int x, int y) {
    (void)x;
    // Kept so a scroll under a still pointer can find the hovered line again.
    mPointerY = y;
    HoverAt(y);
}

void ListWidget::HoverAt(int y) {
    const int lineHeight = LineHeight();
    int index = -1;
    if (lineHeight > 0) {
        index = static_cast<int>(static_cast<double>(y - kInset) / lineHeight + mScrollPosition);
        if (!IsLineIndex(index)) {
            index = -1;
        }
    }
    // An unchanged line tells no one and leaves the cursor as it is.
    if (index == mHoverIndex) {
        return;
    }
    const int old = mHoverIndex;
    mHoverIndex = index;
    if (mListener != nullptr) {
        mListener->ListHoverChanged(mId, old, index);
    }
    Invalidate();
    SelectAppCursor(index != -1 && mHandOverLines ? kCursorHand : kCursorArrow);
}

void ListWidget::MouseDownButton(int x, int y, int button, int clickCode) {
    (void)x;
    (void)button;
    // The line is the one under the press: a press at a pointer that has not
    // moved brings no move, and the lines may have scrolled since the last.
    mPointerY = y;
    HoverAt(y);
    int line = mHoverIndex;
    // A line only partly in view that the first press of a double click
    // scrolled into view has moved from under the pointer; the second press
    // means that line still, unless the lines have scrolled again since.
    const bool doubleClick = clickCode == kDoubleClick || clickCode == -kDoubleClick;
    // The remembered line is used only if the list has not scrolled since that press and the line
    // still exists.
    if (doubleClick && mScrolledByPress.mLine != -1 &&
        mScrolledByPress.mScrollPosition == mScrollPosition &&
        IsLineIndex(mScrolledByPress.mLine)) {
        line = mScrolledByPress.mLine;
    }
    // Cleared before reporting, so only the press just before can carry a line over.
    mScrolledByPress.mLine = -1;
    if (line != -1 && mListener != nullptr) {
        const double before = mScrollPosition;
        mListener->ListItemClicked(mId, line, clickCode);
        // The position is compared around the call to catch the listener scrolling, as a list box
        // does when it brings the pressed line into view.
        if (mScrollPosition != before) {
            mScrolledByPress = {line, mScrollPosition};
        }
    }
}

void ListWidget::MouseLeave() {
    if (mHoverIndex != -1) {
        const int old = mHoverIndex;
        mHoverIndex = -1;
        if (mListener != nullptr) {
            mListener->ListHoverChanged(mId, old, -1);
        }
    }
    // The list is redrawn and the cursor set to the arrow even when no line was hovered.
    Invalidate();
    SelectAppCursor(kCursorArrow);
}

void ListWidget::ScrollPositionChanged(int id, double position) {
    (void)id;
    mScrollPosition = position;
    // Other lines came under a pointer that stayed where it was.
    if (mIsOver) {
        HoverAt(mPointerY);
    }
    Invalidate();
}

}  // namespace Lumo
