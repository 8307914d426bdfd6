/*
 * Builds a list box from a ListWidget and two ScrollBars held as children, with the box listening
 * to all three: the list reports presses to ListItemClicked, and the bars report their positions
 * to ScrollPositionChanged. Each change to the lines, the horizontal extent or the size runs
 * Layout. Layout decides which bars show, sizes the three children, sets the bar ranges and clamps
 * the top line and the sideways scroll again. Vertical scrolling is by whole lines kept in
 * mTopIndex and passed to the list as its scroll position, while sideways scrolling is in pixels.
 * Selection changes from keys and clicks go through MoveSelection, which clamps the index and
 * scrolls the line into view.
 */
#include "widgets/ListBox.h"

#include <algorithm>
#include <cmath>

#include "platform/window/VirtualKeys.h"
#include "render/Color.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "widgets/ListBoxListener.h"

namespace Lumo {

namespace {

namespace Key = Platform::VirtualKey;

// The scroll bars tell the box their positions under these ids.
constexpr int kVerticalBarId = 1;
constexpr int kHorizontalBarId = 2;
// A left click, and its second press.
constexpr int kClick = 1;
constexpr int kDoubleClick = 2;

const Color kCorner(212, 208, 200);

}  // namespace

ListBox::ListBox(int id, Font* font, ListBoxListener* listener)
    : mId(id),
      mListener(listener),
      mList(static_cast<ListListener*>(this)),
      mVertical(kVerticalBarId, ScrollBar::Orientation::Vertical,
                static_cast<ScrollListener*>(this)),
      mHorizontal(kHorizontalBarId, ScrollBar::Orientation::Horizontal,
                  static_cast<ScrollListener*>(this)) {
    // The list reports presses under the box's id; ListItemClicked ignores the id.
    mList.mId = id;
    mList.mFont = font;
    // -1 makes the list take its line height from its font, even when the font changes later.
    mList.mLineHeight = -1;
    // The pointer over the lines stays the plain arrow.
    mList.mHandOverLines = false;
    mWantsFocus = true;
    AddChild(&mList);
    AddChild(&mVertical);
    AddChild(&mHorizontal);
    // Lays out at once, so the children have their places and ranges before any line is added.
    Layout();
}

ListBox::~ListBox() {
    // The children are members, so they leave the tree here, in the reverse order of their adding,
    // before they are destroyed.
    RemoveChild(&mHorizontal);
    RemoveChild(&mVertical);
    RemoveChild(&mList);
}

int ListBox::AverageCharWidth(Font* font) {
    if (font == nullptr) {
        return 0;
    }
    const std::wstring letters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The 52 letters measure twice the average width per 26, and the +1 then /2 rounds halves up:
    // 390 pixels gives 390/26 = 15, then (15+1)/2 = 8, which is 7.5 rounded up.
    return (font->MeasureText(letters) / 26 + 1) / 2;
}

int ListBox::CharWidth() {
    // Every line added lays the box out again, which steps sideways by this
    // width: measuring it each time loaded its 52 letters again.
    if (mMeasuredFont != mList.mFont) {
        mMeasuredFont = mList.mFont;
        mCharWidth = AverageCharWidth(mList.mFont);
    }
    return mCharWidth;
}

int ListBox::AddLine(const std::wstring& text) {
    const int index = mList.AddLine(text, false);
    Layout();
    return index;
}

void ListBox::FitHorizontalExtent() {
    int widest = 0;
    if (mList.mFont != nullptr) {
        for (const std::wstring& line : mList.mLines) {
            widest = std::max(widest, mList.mFont->MeasureText(line));
        }
    }
    // One average character of slack past the widest line.
    SetHorizontalExtent(widest + CharWidth());
}

void ListBox::SetHorizontalExtent(int pixels) {
    mHorizontalExtent = std::max(pixels, 0);
    Layout();
}

void ListBox::SetSelectedIndex(int index) {
    if (index < 0) {
        mList.SetSelectedIndex(-1);
        return;
    }
    MoveSelection(index);
}

int ListBox::LinesFitting(int height) const {
    const int lineHeight = mList.LineHeight();
    // Height 100, inset 4 and line height 16 give (100-8)/16 = 5 lines. An unknown line height
    // fits 0 lines, so any line at all calls for the vertical bar.
    return lineHeight > 0 ? std::max((height - 2 * ListWidget::kInset) / lineHeight, 0) : 0;
}

int ListBox::LinesPerPage() const {
    // At least 1, so paging and scrolling into view always move.
    return std::max(LinesFitting(mList.mHeight), 1);
}

Rect ListBox::LineRect(int index) const {
    const int lineHeight = mList.LineHeight();
    // Relative to the list's origin, which Layout puts at the box's origin; lines above the top
    // index get a negative y.
    return Rect(0, ListWidget::kInset + (index - mTopIndex) * lineHeight, mList.mWidth, lineHeight);
}

void ListBox::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    Layout();
}

void ListBox::Layout() {
    const int count = mList.GetLineCount();
    // A bar takes room from the other direction, which may then need its
    // own bar: settle both.
    bool vertical = false;
    bool horizontal = false;
    // The first pass assumes no bars, the second allows for the bars the first found, and the
    // third catches a bar that the room lost in the second pass now calls for.
    for (int pass = 0; pass < 3; ++pass) {
        const int height = mHeight - (horizontal ? kScrollBarThickness : 0);
        const int width = mWidth - (vertical ? kScrollBarThickness : 0);
        vertical = count > LinesFitting(height);
        horizontal = mHorizontalExtent > width - 2 * ListWidget::kInset;
    }
    const int listWidth = std::max(mWidth - (vertical ? kScrollBarThickness : 0), 0);
    const int listHeight = std::max(mHeight - (horizontal ? kScrollBarThickness : 0), 0);
    mList.Resize(0, 0, listWidth, listHeight);
    mVertical.SetVisible(vertical);
    mVertical.Resize(listWidth, 0, kScrollBarThickness, listHeight);
    mVertical.SetRange(count, LinesFitting(listHeight));
    mHorizontal.SetVisible(horizontal);
    mHorizontal.Resize(0, listHeight, listWidth, kScrollBarThickness);
    mHorizontal.SetRange(mHorizontalExtent, listWidth - 2 * ListWidget::kInset);
    mHorizontal.SetLineStep(std::max(CharWidth(), 1));
    // The ranges may have shrunk, so both scrolls are clamped again; this also passes the top
    // index to the list.
    ScrollToLine(mTopIndex);
    ScrollSideways(mList.mHorizontalScroll);
    Invalidate();
}

void ListBox::ScrollToLine(int top) {
    // The last page stays full: with 20 lines and 5 fitting, the top line is at most 15.
    const int last = std::max(mList.GetLineCount() - LinesFitting(mList.mHeight), 0);
    mTopIndex = std::min(std::max(top, 0), last);
    mList.ScrollPositionChanged(mId, mTopIndex);
    mVertical.SetPosition(mTopIndex);
}

void ListBox::ScrollSideways(int pixels) {
    // The bar's maximum follows the range that Layout gave it.
    const int last = static_cast<int>(mHorizontal.MaxPosition());
    const int kept = std::min(std::max(pixels, 0), last);
    mList.SetHorizontalScroll(kept);
    mHorizontal.SetPosition(kept);
}

void ListBox::MoveSelection(int index) {
    const int count = mList.GetLineCount();
    if (count == 0) {
        return;
    }
    const int selected = std::min(std::max(index, 0), count - 1);
    mList.SetSelectedIndex(selected);
    if (selected < mTopIndex) {
        ScrollToLine(selected);
    } else if (selected >= mTopIndex + LinesPerPage()) {
        ScrollToLine(selected - LinesPerPage() + 1);
    }
}

void ListBox::KeyDown(int key) {
    const int selected = GetSelectedIndex();
    // The first key that moves picks the first line.
    auto from = [selected](int step) { return selected < 0 ? 0 : selected + step; };
    // One line less than a page, so a line stays in view across the jump.
    const int page = std::max(LinesPerPage() - 1, 1);
    const int sideways = std::max(CharWidth(), 1);
    switch (key) {
        case Key::Up:
            MoveSelection(from(-1));
            break;
        case Key::Down:
            MoveSelection(from(1));
            break;
        case Key::Prior:
            MoveSelection(from(-page));
            break;
        case Key::Next:
            MoveSelection(from(page));
            break;
        case Key::Home:
            MoveSelection(0);
            break;
        case Key::End:
            // With no lines this passes -1, which MoveSelection ignores because the count is 0.
            MoveSelection(mList.GetLineCount() - 1);
            break;
        case Key::Left:
            ScrollSideways(GetHorizontalScroll() - sideways);
            break;
        case Key::Right:
            ScrollSideways(GetHorizontalScroll() + sideways);
            break;
        case Key::Return:
            if (selected >= 0 && mListener != nullptr) {
                mListener->ListBoxLineChosen(mId, selected);
            }
            break;
        default:
            Widget::KeyDown(key);
            break;
    }
}

void ListBox::MouseWheel(int notches) {
    // A positive delta scrolls up: one notch moves the top three lines earlier, then it is
    // clamped.
    ScrollToLine(mTopIndex - notches * kWheelLines);
}

void ListBox::ListItemClicked(int id, int lineIndex, int clickCode) {
    (void)id;
    // Right and middle presses (codes -1, -2 and 3) change nothing.
    if (clickCode != kClick && clickCode != kDoubleClick) {
        return;
    }
    // If this scrolls the list, the list remembers it, so a double click's second press still
    // reaches this line.
    MoveSelection(lineIndex);
    if (clickCode == kDoubleClick && mListener != nullptr) {
        mListener->ListBoxLineChosen(mId, lineIndex);
    }
}

void ListBox::ScrollPositionChanged(int id, double position) {
    // The bars report fractional positions; they are rounded to the nearest whole line or pixel.
    const int whole = static_cast<int>(std::lround(position));
    if (id == kVerticalBarId) {
        ScrollToLine(whole);
    } else {
        ScrollSideways(whole);
    }
}

void ListBox::Draw(Graphics& g) {
    // The square between the two bars.
    g.SetColor(kCorner);
    // This is empty unless both bars show, because a single bar leaves the list the full width or
    // the full height.
    g.FillRect(mList.mWidth, mList.mHeight, mWidth - mList.mWidth, mHeight - mList.mHeight);
}

}  // namespace Lumo
