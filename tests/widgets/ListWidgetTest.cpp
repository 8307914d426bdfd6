/*
 * Tests a list widget: how it stores lines, inserts and finds them ignoring letter case, keeps a
 * colour for each line, scrolls, draws, and handles the pointer. The fixture puts a 200 by 100
 * list at (100, 100) with 20-pixel lines and adds it to a widget manager that draws onto a
 * recording screen. The test font reaches the list through the stock resources, and the list takes
 * it when it is constructed. A recording listener writes each click, hover change and removal as a
 * string, so whole sequences can be compared. Calls made through the manager use screen
 * coordinates; calls made straight on the list use the list's own coordinates.
 */
#include <gtest/gtest.h>

#include <climits>

#include "StockWidgetSupport.h"
#include "TestFont.h"
#include "WidgetTestSupport.h"
#include "widgets/ListListener.h"
#include "widgets/ListWidget.h"

using Lumo::Color;
using Lumo::ListWidget;
using Lumo::Rect;
using Log = std::vector<std::string>;

namespace {

// Writes each callback as one line in mLog, with the list's id first, so a test can compare the
// whole order of events with one expected vector.
class RecordingListListener : public Lumo::ListListener {
public:
    void ListItemClicked(int id, int line, int code) override {
        mLog.push_back("clicked " + std::to_string(id) + " " + std::to_string(line) + " " +
                       std::to_string(code));
    }
    void ListRemoved(int id) override { mLog.push_back("removed " + std::to_string(id)); }
    void ListHoverChanged(int id, int oldIndex, int newIndex) override {
        mLog.push_back("hover " + std::to_string(id) + " " + std::to_string(oldIndex) + " " +
                       std::to_string(newIndex));
    }
    Log mLog;
};

// A list of 200 x 100 at (100, 100) on the test font (height 16, 8 pixels a
// character), lines 20 pixels high.
struct ListFixture : testing::Test {
    ListFixture() {
        WidgetTest::SizeManager(manager);
        manager.mImage = &screen;
        // The line height is set before Resize because the page size is worked out from the height
        // and the line height at that point.
        list.mLineHeight = 20;
        list.Resize(100, 100, 200, 100);
        manager.AddChild(&list);
    }
    ~ListFixture() override { manager.RemoveChild(&list); }

    void AddLines(std::initializer_list<const wchar_t*> lines) {
        for (const wchar_t* line : lines) {
            list.AddLine(line, false);
        }
    }
    std::vector<std::wstring> Lines() { return list.mLines; }
    // Clears both recordings first, so each check sees only the text and fills of this one frame.
    void Redraw() {
        rendered.clear();
        screen.mFills.clear();
        list.Invalidate();
        manager.RedrawDirty();
    }

    std::vector<WidgetTest::TestFont::Rendered> rendered;
    WidgetTest::TestFont font{&rendered};
    // The list font has to be in the stock resources before the fixture's list is built, since the
    // constructor takes it from there; the order of these members ensures that.
    WidgetTest::StockResourcesScope resources{[this] {
        Lumo::StockResources r;
        r.mListFont = &font;
        return r;
    }()};
    WidgetTest::RecordingHost host;
    Lumo::WidgetManager manager{&host};
    WidgetTest::FillRecordingImage screen{800, 600};
    RecordingListListener listener;
    ListWidget list{&listener};
};

}  // namespace

// A list built inside the scope takes the list font, that font's height of 16 as its line height,
// id 5 and the band colour (0, 0, 128) as colour 4.
TEST_F(ListFixture, TakesTheCatalogFontAndItsHeightAtConstruction) {
    ListWidget fresh(nullptr);
    EXPECT_EQ(fresh.mFont, &font);
    EXPECT_EQ(fresh.mLineHeight, 16);
    EXPECT_EQ(fresh.mId, 5);
    EXPECT_EQ(fresh.GetColor(4), Color(0, 0, 128));
}

TEST_F(ListFixture, SortedInsertionIgnoresLetterCase) {
    const struct {
        const wchar_t* text;
        bool sorted;
        int index;
    } cases[] = {{L"bob", true, 1},
                 {L"zed", true, 2},
                 {L"aaron", true, 0},
                 {L"ALICE", true, 1},
                 {L"bob", false, 2}};
    // Each case starts from Alice and Carol. A sorted line goes after any line equal to it
    // ignoring case, so ALICE lands at 1. An unsorted line is appended at 2. Every insertion also
    // adds an entry to mLineColors.
    for (const auto& c : cases) {
        list.RemoveAll();
        AddLines({L"Alice", L"Carol"});
        EXPECT_EQ(list.AddLine(c.text, c.sorted), c.index) << std::string(c.text, c.text + 5);
        EXPECT_EQ(list.GetLine(c.index), c.text);
        EXPECT_EQ(list.mLineColors.size(), 3u);
    }
    list.RemoveAll();
    AddLines({L"Alice", L"Carol"});
    // FindLine matches whole lines ignoring case, so a prefix such as Caro finds nothing.
    EXPECT_EQ(list.FindLine(L"CAROL"), 1);
    EXPECT_EQ(list.FindLine(L"alice"), 0);
    EXPECT_EQ(list.FindLine(L"Caro"), -1);
}

TEST_F(ListFixture, NewLinesTakeColourTwoAndLineColoursFollowTheirLines) {
    list.SetColor(2, Color(1, 2, 3));
    AddLines({L"one", L"two"});
    EXPECT_EQ(list.mLineColors[0], Color(1, 2, 3));
    // Lines are found by text ignoring case; a text or index with no line changes no colour and
    // adds none.
    list.SetLineColorByText(L"TWO", Color(9, 9, 9));
    EXPECT_EQ(list.mLineColors[1], Color(9, 9, 9));
    // Colours for lines that do not exist are ignored.
    list.SetLineColorByText(L"three", Color(7, 7, 7));
    list.SetLineColor(5, Color(7, 7, 7));
    EXPECT_EQ(list.mLineColors, (std::vector<Color>{Color(1, 2, 3), Color(9, 9, 9)}));
}

TEST_F(ListFixture, RemovingOrSettingOutsideTheLinesChangesNothing) {
    // Every index outside 0 and 1 is ignored by both RemoveLine and SetLine, and GetLine returns
    // an empty string for it; the two int limits check that the range test does not overflow.
    for (int index : {-1, 2, 3, 100, INT_MIN, INT_MAX}) {
        list.RemoveAll();
        AddLines({L"a", L"b"});
        list.RemoveLine(index);
        list.SetLine(index, L"x");
        EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"a", L"b"})) << index;
        EXPECT_EQ(list.mLineColors.size(), 2u);
        EXPECT_EQ(list.GetLine(index), L"");
    }
    list.SetLine(1, L"x");
    list.RemoveLine(0);
    EXPECT_EQ(Lines(), std::vector<std::wstring>{L"x"});
}

TEST_F(ListFixture, RemovingTheSelectedLineSelectsTheLineThatMovesUp) {
    AddLines({L"a", L"b", L"c"});
    list.SetSelectedIndex(1);
    list.RemoveLine(1);
    // The index stays 1, so after the removal it names "c", which is drawn in the selected colour,
    // white.
    EXPECT_EQ(list.mSelectedIndex, 1);
    Redraw();
    ASSERT_EQ(rendered.size(), 2u);
    EXPECT_EQ(rendered[1].mText, L"c");
    EXPECT_EQ(rendered[1].mColor, Color(255, 255, 255));
}

TEST_F(ListFixture, PageSizeFollowsTheHeight) {
    EXPECT_DOUBLE_EQ(list.mPageSize, 4.6);
    const struct {
        int height;
        double pageSize;
    } cases[] = {{100, 4.6}, {29, 1.05}, {28, 1.0}, {10, 1.0}, {208, 10.0}};
    for (const auto& c : cases) {
        list.Resize(100, 100, 200, c.height);
        EXPECT_DOUBLE_EQ(list.mPageSize, c.pageSize) << c.height;
    }
}

TEST_F(ListFixture, DrawsTheVisibleLinesFromTheScrollPosition) {
    for (int i = 0; i < 10; ++i) {
        list.AddLine(std::wstring(1, static_cast<wchar_t>(L'0' + i)), false);
    }
    const struct {
        double position;
        int first;
        int last;
        int firstTop;
    } cases[] = {{0.0, 0, 5, 4}, {2.5, 2, 7, -6}, {7.0, 7, 9, 4}};
    for (const auto& c : cases) {
        list.ScrollPositionChanged(0, c.position);
        Redraw();
        ASSERT_EQ(rendered.size(), static_cast<size_t>(c.last - c.first + 1)) << c.position;
        EXPECT_EQ(rendered.front().mText, std::wstring(1, static_cast<wchar_t>(L'0' + c.first)));
        EXPECT_EQ(rendered.back().mText, std::wstring(1, static_cast<wchar_t>(L'0' + c.last)));
        // Baseline: top + ascent + (line height - font height) / 2.
        EXPECT_EQ(rendered.front().mY, 100 + c.firstTop + 12 + 2) << c.position;
        EXPECT_EQ(rendered[1].mY - rendered[0].mY, 20);
    }
    // The wheel does not scroll the list.
    list.MouseWheel(-3);
    EXPECT_DOUBLE_EQ(list.mScrollPosition, 7.0);
}

TEST_F(ListFixture, LinesAreJustified) {
    AddLines({L"abc"});
    // "abc" is 24 wide. Justification 0 puts it at the 4-pixel margin, 1 centres it at 88, and 2
    // puts it against the right margin at 172; -1 gives the same place as 2.
    const struct {
        int justification;
        int x;
    } cases[] = {{0, 4}, {1, (200 - 24) / 2}, {2, 200 - 24 - 4}, {-1, 200 - 24 - 4}};
    for (const auto& c : cases) {
        list.mJustification = c.justification;
        Redraw();
        ASSERT_EQ(rendered.size(), 1u);
        EXPECT_EQ(rendered[0].mX, 100 + c.x) << c.justification;
    }
}

TEST_F(ListFixture, SelectedAndHoveredLinesTakeTheirColours) {
    AddLines({L"a", L"b", L"c"});
    list.SetSelectedIndex(1);
    manager.MouseMove(150, 100 + 4 + 45);
    ASSERT_EQ(list.mHoverIndex, 2);
    Redraw();
    ASSERT_EQ(rendered.size(), 3u);
    EXPECT_EQ(rendered[0].mColor, Color(0, 0, 0));
    EXPECT_EQ(rendered[1].mColor, Color(255, 255, 255));
    EXPECT_EQ(rendered[2].mColor, Color(0, 192, 0));
    // Background, the selected line's band, then the outline's four sides.
    ASSERT_EQ(screen.mFills.size(), 6u);
    EXPECT_EQ(screen.mFills[0].mRect, Rect(100, 100, 200, 100));
    EXPECT_EQ(screen.mFills[1].mRect, Rect(100, 124, 200, 20));
    EXPECT_EQ(screen.mFills[1].mColor, Color(0, 0, 128));

    // With hover highlight the hovered line gets the band as well.
    list.mHoverHighlight = true;
    Redraw();
    ASSERT_EQ(screen.mFills.size(), 7u);
    EXPECT_EQ(screen.mFills[2].mRect, Rect(100, 144, 200, 20));
    // With fewer than six colours the selected line keeps its own colour.
    list.mColors.resize(5);
    list.mHoverHighlight = false;
    Redraw();
    EXPECT_EQ(rendered[1].mColor, Color(0, 0, 0));
    // Without the outline only the background and the band are filled.
    list.mDrawOutline = false;
    Redraw();
    EXPECT_EQ(screen.mFills.size(), 2u);
}

TEST_F(ListFixture, HoverFollowsThePointerWithTheHandCursor) {
    AddLines({L"a", L"b"});
    // The 4-pixel top margin counts as line 0.
    const struct {
        int y;
        int hover;
        int cursor;
    } moves[] = {{101, 0, 1}, {124, 1, 1}, {143, 1, 1}, {144, -1, 0}, {110, 0, 1}};
    for (const auto& m : moves) {
        manager.MouseMove(150, m.y);
        EXPECT_EQ(list.mHoverIndex, m.hover) << m.y;
        EXPECT_EQ(host.LastCursor(), m.cursor) << m.y;
    }
    manager.MouseMove(500, 500);
    EXPECT_EQ(list.mHoverIndex, -1);
    EXPECT_EQ(host.LastCursor(), 0);
    EXPECT_EQ(listener.mLog,
              (Log{"hover 5 -1 0", "hover 5 0 1", "hover 5 1 -1", "hover 5 -1 0", "hover 5 0 -1"}));

    // Scrolled, the same point is a later line; without the hand the arrow.
    list.mHandOverLines = false;
    list.ScrollPositionChanged(0, 1.0);
    manager.MouseMove(150, 110);
    EXPECT_EQ(list.mHoverIndex, 1);
    EXPECT_EQ(host.LastCursor(), 0);
}

TEST_F(ListFixture, APressOnALineReportsItWithAnyButtonButSelectsNothing) {
    AddLines({L"a", L"b"});
    // Code 2 is a double press; it is followed by a release of code 1, as a real double click
    // would be.
    for (int code : {1, 2, -1, 3}) {
        manager.MouseMove(150, 130);
        manager.MouseDown(150, 130, code);
        manager.MouseUp(150, 130, code == 2 ? 1 : code);
    }
    EXPECT_EQ(WidgetTest::Only(listener.mLog, "clicked"),
              (Log{"clicked 5 1 1", "clicked 5 1 2", "clicked 5 1 -1", "clicked 5 1 3"}));
    EXPECT_EQ(list.mSelectedIndex, -1);
    // Below the lines nothing is hovered and nothing reported.
    manager.MouseMove(150, 190);
    // Local y 90 gives (90 - 4) / 20 = 4, which is past the two lines.
    manager.MouseDown(150, 190, 1);
    EXPECT_EQ(WidgetTest::Only(listener.mLog, "clicked").size(), 4u);
}

// A press reports the line under the press itself, whatever the pointer's
// last move said; and when the lines scroll under a pointer that stays (the
// wheel, a scroll bar), the hovered line is worked out again, so a press
// there, which brings no move, reports the line now under it.
TEST_F(ListFixture, APressReportsTheLineUnderItEvenAfterAScrollUnderAStillPointer) {
    for (int i = 0; i < 10; ++i) {
        list.AddLine(std::wstring(1, static_cast<wchar_t>(L'0' + i)), false);
    }
    list.MouseMove(50, 6);
    list.MouseDown(50, 46, 1);
    EXPECT_EQ(list.mHoverIndex, 2);

    manager.MouseMove(150, 110);
    ASSERT_EQ(list.mHoverIndex, 0);
    listener.mLog.clear();
    list.ScrollPositionChanged(0, 3.0);
    EXPECT_EQ(list.mHoverIndex, 3);
    EXPECT_EQ(listener.mLog, Log{"hover 5 0 3"});
    manager.MouseDown(150, 110, 1);
    manager.MouseUp(150, 110, 1);
    manager.MouseDown(150, 110, 2);
    manager.MouseUp(150, 110, 1);
    EXPECT_EQ(WidgetTest::Only(listener.mLog, "clicked"), (Log{"clicked 5 3 1", "clicked 5 3 2"}));
    // A scroll with the pointer elsewhere leaves the hover alone.
    manager.MouseMove(500, 500);
    list.ScrollPositionChanged(0, 1.0);
    EXPECT_EQ(list.mHoverIndex, -1);
}

// Scrolled sideways, the text moves left by the scroll; a selected line's
// band stays the list's whole width.
TEST_F(ListFixture, TheTextScrollsSidewaysAndTheBandStays) {
    AddLines({L"abcdefghijklmnopqrstuvwxyz"});
    list.SetSelectedIndex(0);
    list.SetHorizontalScroll(40);
    Redraw();
    ASSERT_EQ(rendered.size(), 1u);
    EXPECT_EQ(rendered[0].mX, 100 + 4 - 40);
    EXPECT_EQ(screen.mFills[1].mRect, Rect(100, 104, 200, 20));
}

TEST_F(ListFixture, RemoveAllForgetsHoverAndSelectionQuietly) {
    AddLines({L"a", L"b"});
    manager.MouseMove(150, 110);
    list.SetSelectedIndex(1);
    listener.mLog.clear();
    list.RemoveAll();
    EXPECT_EQ(list.GetLineCount(), 0);
    EXPECT_EQ(list.mHoverIndex, -1);
    EXPECT_EQ(list.mSelectedIndex, -1);
    EXPECT_TRUE(listener.mLog.empty());
}

TEST_F(ListFixture, LeavingTheTreeTellsTheListener) {
    manager.RemoveChild(&list);
    EXPECT_EQ(listener.mLog, Log{"removed 5"});
    manager.AddChild(&list);
}

TEST_F(ListFixture, SortsByPaddedKeysKeepingColoursAndOrderOfEquals) {
    AddLines({L"10", L"9", L"100", L"09"});
    for (int i = 0; i < 4; ++i) {
        list.SetLineColor(i, Color(i, 0, 0));
    }
    list.mSortWidth = 3;
    EXPECT_EQ(list.PaddedSortKey(1), L"009");
    EXPECT_EQ(list.PaddedSortKey(2), L"100");
    // With width 3, "9" and "09" both have the key "009". The sort keeps equal keys in their old
    // order in both directions, and each line's colour moves with its line.
    list.SortLines(true);
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"9", L"09", L"10", L"100"}));
    EXPECT_EQ(list.mLineColors[0], Color(1, 0, 0));
    EXPECT_EQ(list.mLineColors[1], Color(3, 0, 0));
    list.SortLines(false);
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"100", L"10", L"9", L"09"}));
    EXPECT_EQ(list.mLineColors[3], Color(3, 0, 0));
    // Without a sort width the keys compare as they stand.
    list.mSortWidth = 0;
    list.SortLines(true);
    // Compared as plain strings, "9" sorts after "100".
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"09", L"10", L"100", L"9"}));
}

TEST_F(ListFixture, FitsItsLines) {
    AddLines({L"ab", L"abcdef", L"a"});
    // The longest line, six characters at 8 pixels each, gives 48, plus 16; the height is three
    // lines of 20 plus 8.
    EXPECT_EQ(list.FitWidth(), 48 + 16);
    EXPECT_EQ(list.FitHeight(), 3 * 20 + 8);
}

TEST(ListWithoutCatalogTest, DrawsBackgroundAndOutlineAndHoversNothing) {
    RecordingListListener listener;
    ListWidget list(&listener);
    EXPECT_EQ(list.mFont, nullptr);
    // With no stock resources the list has no font and a line height of -1. Its page size falls
    // back to 1, and no point hovers a line.
    EXPECT_EQ(list.mLineHeight, -1);
    Lumo::WidgetManager manager(nullptr);
    WidgetTest::SizeManager(manager);
    WidgetTest::FillRecordingImage screen(800, 600);
    manager.mImage = &screen;
    list.Resize(0, 0, 100, 100);
    EXPECT_DOUBLE_EQ(list.mPageSize, 1.0);
    list.AddLine(L"a", false);
    list.SetSelectedIndex(0);
    manager.AddChild(&list);
    manager.MouseMove(10, 10);
    EXPECT_EQ(list.mHoverIndex, -1);
    manager.RedrawDirty();
    // The background and the four outline sides make five fills. A selected line gets no band
    // here, and the fit width is only the 16 added to the longest line.
    EXPECT_EQ(screen.mFills.size(), 5u);
    EXPECT_EQ(list.FitWidth(), 16);
    manager.RemoveChild(&list);
}
