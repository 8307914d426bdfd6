#pragma once

#include <string>

#include "render/Rect.h"
#include "widgets/ListListener.h"
#include "widgets/ListWidget.h"
#include "widgets/ScrollBar.h"
#include "widgets/ScrollListener.h"
#include "widgets/Widget.h"

namespace Lumo {

class Font;
class Graphics;
class ListBoxListener;

// A list box as a desktop's dialogs have one: text lines with a vertical and
// a horizontal scroll bar, each shown while the lines need it, and a selected
// line. A click selects a line, a double click chooses it. With the keyboard
// focus the arrows up and down, Page Up and Page Down, Home and End move the
// selection (scrolling it into view), the arrows left and right scroll
// sideways and Enter chooses the selected line; the wheel scrolls three lines
// a notch. It scrolls by whole lines, and sideways by pixels across its
// horizontal extent, the width its widest line needs.
class ListBox : public Widget, private ListListener, private ScrollListener {
public:
    static constexpr int kScrollBarThickness = 17;
    static constexpr int kWheelLines = 3;

    // The font is not owned; the listener may be null and is not owned.
    ListBox(int id, Font* font, ListBoxListener* listener);
    ~ListBox() override;

    int AddLine(const std::wstring& text);
    int GetLineCount() { return mList.GetLineCount(); }
    // The widest line plus the font's average character width.
    void FitHorizontalExtent();
    void SetHorizontalExtent(int pixels);
    int GetHorizontalExtent() const { return mHorizontalExtent; }
    // Selects the line and scrolls it into view; -1 selects none.
    void SetSelectedIndex(int index);
    int GetSelectedIndex() const { return mList.mSelectedIndex; }
    int GetTopIndex() const { return mTopIndex; }
    int GetHorizontalScroll() const { return mList.mHorizontalScroll; }
    // The whole lines in view at once, 1 at least.
    int LinesPerPage() const;
    // Where the line lies in the box, scrolled as the box is now.
    Rect LineRect(int index) const;

    const ListWidget& List() const { return mList; }
    const ScrollBar& VerticalBar() const { return mVertical; }
    const ScrollBar& HorizontalBar() const { return mHorizontal; }

    // The font's average character width, as dialog layouts measure it.
    static int AverageCharWidth(Font* font);

    void Resize(int x, int y, int width, int height) override;
    void Draw(Graphics& g) override;
    void KeyDown(int key) override;
    void MouseWheel(int notches) override;

private:
    void ListItemClicked(int id, int lineIndex, int clickCode) override;
    void ScrollPositionChanged(int id, double position) override;

    // Places the list and the scroll bars it needs, and keeps the scroll
    // within the new ranges.
    void Layout();
    void ScrollToLine(int top);
    void ScrollSideways(int pixels);
    // Selects the line (kept among the lines) and scrolls it into view.
    void MoveSelection(int index);
    // Whole lines that fit a list of this height.
    int LinesFitting(int height) const;
    // The list font's average character width, measured once per font.
    int CharWidth();

    int mId;
    ListBoxListener* mListener;
    ListWidget mList;
    ScrollBar mVertical;
    ScrollBar mHorizontal;
    int mHorizontalExtent = 0;
    int mTopIndex = 0;
    // The font CharWidth last measured, and its width.
    const Font* mMeasuredFont = nullptr;
    int mCharWidth = 0;
};

}  // namespace Lumo
