#pragma once

#include <string>
#include <vector>

#include "widgets/ScrollListener.h"
#include "widgets/Widget.h"

namespace Lumo {

class Font;
class ListListener;

// A list of text lines, each with its own colour, with a line under the
// pointer (hover) and a selected line. It reports clicks and hover changes to
// its listener and leaves selecting to its owner; a press reports the line
// under the press itself, and the hovered line follows a scroll under a still
// pointer. The second press of a double click whose first press made the owner
// scroll (a line only partly in view brought wholly into it) reports the first
// press's line again. It has no scroll bar: it scrolls only when told a new
// position as a ScrollListener (and its text sideways when told a horizontal
// scroll).
// Its font is the catalog's list font at construction.
// Colours: 0 background, 1 outline, 2 text of new lines, 3 text of the hovered
// line, 4 selection background, 5 text of the selected line.
class ListWidget : public Widget, public ScrollListener {
public:
    // The listener may be null and is not owned.
    explicit ListWidget(ListListener* listener);

    // The line's text left-padded with "0" up to the sort width.
    virtual std::wstring PaddedSortKey(int index);
    // Reorders the lines (each keeping its colour) by their padded keys,
    // code unit by code unit; lines with equal keys keep their order.
    virtual void SortLines(bool ascending);
    // A copy of the line; empty for an index outside the lines.
    virtual std::wstring GetLine(int index);
    // Appends the line, or with sorted inserts it before the first line that
    // is greater ignoring letter case; answers its index. Hover and selection
    // indexes stay where they are.
    virtual int AddLine(const std::wstring& text, bool sorted);
    // Replaces a line; an index outside the lines changes nothing.
    virtual void SetLine(int index, const std::wstring& text);
    virtual int GetLineCount();
    // The first line equal to the text ignoring letter case, else -1.
    virtual int FindLine(const std::wstring& text);
    virtual void SetLineColorByText(const std::wstring& text, const Color& color);
    virtual void SetLineColor(int index, const Color& color);
    // Removes a line and its colour; an index outside the lines changes
    // nothing. Hover and selection indexes stay where they are.
    virtual void RemoveLine(int index);
    // No lines, nothing hovered or selected; the listener is not told.
    virtual void RemoveAll();
    // Room for the widest line, and for every line.
    virtual int FitWidth();
    virtual int FitHeight();
    virtual void SetSelectedIndex(int index);
    // Draws the text this many pixels further left (the band of a selected
    // line stays whole), so a line wider than the list can be read by parts.
    void SetHorizontalScroll(int pixels);

    void OnDetached(WidgetManager* manager) override;
    void Resize(int x, int y, int width, int height) override;
    void Draw(Graphics& g) override;
    void MouseMove(int x, int y) override;
    void MouseDownButton(int x, int y, int button, int clickCode) override;
    void MouseLeave() override;
    // Shows the lines from the position (a fractional line index) on.
    void ScrollPositionChanged(int id, double position) override;

    // The pixel height of a line: the line height, else the font's; 0 when
    // neither is known.
    int LineHeight() const;

    // Space between the list's edge and its lines, on every side.
    static constexpr int kInset = 4;
    // The click code of a double click's second press (negative for the
    // right button).
    static constexpr int kDoubleClick = 2;

    int mId = 5;
    Font* mFont;
    // 0 text starts 4 pixels from the left, 1 centred, anything else ends 4
    // pixels from the right.
    int mJustification = 0;
    std::vector<std::wstring> mLines;
    std::vector<Color> mLineColors;
    double mScrollPosition = 0.0;
    double mPageSize = 0.0;
    int mHoverIndex = -1;
    int mSelectedIndex = -1;
    ListListener* mListener;
    bool mDrawOutline = true;
    int mSortWidth = 0;
    // -1: the font's height.
    int mLineHeight;
    bool mHoverHighlight = false;
    bool mHandOverLines = true;
    int mHorizontalScroll = 0;

private:
    bool IsLineIndex(int index) const;
    // The hover index becomes the line at the local height y, with the
    // listener told and the cursor set when it changed.
    void HoverAt(int y);

    // Where the pointer last stood over the list, local.
    int mPointerY = 0;
    // The line whose press last scrolled the lines, and the scroll position
    // it left; -1 when the last press scrolled nothing.
    struct ScrolledByPress {
        int mLine = -1;
        double mScrollPosition = 0.0;
    };
    ScrolledByPress mScrolledByPress;
};

}  // namespace Lumo
