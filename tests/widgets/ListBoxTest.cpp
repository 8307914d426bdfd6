// The list box: when its scroll bars show, how far it scrolls sideways, and
// what its keys, clicks, wheel and scroll bars do to the selection and the
// lines in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "StockWidgetSupport.h"
#include "TestFont.h"
#include "WidgetTestSupport.h"
#include "platform/window/VirtualKeys.h"
#include "render/MemoryImage.h"
#include "render/Rect.h"
#include "render/SysFont.h"
#include "widgets/ListBox.h"
#include "widgets/ListBoxListener.h"
#include "widgets/WidgetManager.h"

namespace {

using Lumo::ListBox;
using Lumo::Rect;
using Log = std::vector<std::string>;
namespace Key = Lumo::Platform::VirtualKey;

class RecordingListBoxListener : public Lumo::ListBoxListener {
public:
    void ListBoxLineChosen(int id, int line) override {
        mLog.push_back("chosen " + std::to_string(id) + " " + std::to_string(line));
    }
    Log mLog;
};

// A box of 200 x 100 at (100, 100) on the test font (lines 16 high, 8 pixels
// a character, so 8 for the average character): five lines fit, and the text
// is 192 wide without a vertical bar.
struct ListBoxFixture : testing::Test {
    ListBoxFixture() {
        WidgetTest::SizeManager(manager);
        manager.mImage = &screen;
        box.Resize(100, 100, 200, 100);
        manager.AddChild(&box);
        manager.SetFocus(&box);
    }
    ~ListBoxFixture() override { manager.RemoveChild(&box); }

    // count lines "0", "1", ...; with a longest length, line 0 is that many
    // characters long instead.
    void AddLines(int count, int longest = 0) {
        for (int i = 0; i < count; ++i) {
            box.AddLine(i == 0 && longest > 0 ? std::wstring(longest, L'w') : std::to_wstring(i));
        }
        box.FitHorizontalExtent();
    }
    // The middle of a line on the screen, scrolled as the box is now.
    int LineY(int index) const { return 100 + box.LineRect(index).mY + 8; }
    void Press(int key) { manager.KeyDown(key); }
    std::vector<WidgetTest::TestFont::Rendered> Redraw() {
        rendered.clear();
        box.InvalidateTree();
        manager.RedrawDirty();
        return rendered;
    }

    std::vector<WidgetTest::TestFont::Rendered> rendered;
    WidgetTest::TestFont font{&rendered};
    WidgetTest::RecordingHost host;
    Lumo::WidgetManager manager{&host};
    WidgetTest::FillRecordingImage screen{800, 600};
    RecordingListBoxListener listener;
    ListBox box{100, &font, &listener};
};

TEST_F(ListBoxFixture, EachScrollBarShowsWhileTheLinesNeedIt) {
    const struct {
        int count;
        int longest;
        bool vertical;
        bool horizontal;
        Rect list;
    } cases[] = {
        {3, 5, false, false, Rect(0, 0, 200, 100)},
        {6, 5, true, false, Rect(0, 0, 183, 100)},
        {3, 30, false, true, Rect(0, 0, 200, 83)},
        // The sideways bar leaves room for four lines only.
        {5, 30, true, true, Rect(0, 0, 183, 83)},
        // 22 characters and an average one fit 192 pixels, not 175.
        {6, 22, true, true, Rect(0, 0, 183, 83)},
        // Five lines of 23 characters fill the text area exactly.
        {5, 23, false, false, Rect(0, 0, 200, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " lines, the longest " + std::to_string(c.longest));
        ListBox fresh(1, &font, nullptr);
        fresh.Resize(0, 0, 200, 100);
        for (int i = 0; i < c.count; ++i) {
            fresh.AddLine(i == 0 ? std::wstring(c.longest, L'w') : L"a");
        }
        fresh.FitHorizontalExtent();
        EXPECT_EQ(fresh.GetHorizontalExtent(), 8 * c.longest + 8);
        EXPECT_EQ(fresh.VerticalBar().mVisible, c.vertical);
        EXPECT_EQ(fresh.HorizontalBar().mVisible, c.horizontal);
        EXPECT_EQ(fresh.List().GetRect(), c.list);
        if (c.vertical) {
            EXPECT_EQ(fresh.VerticalBar().GetRect(), Rect(183, 0, 17, c.list.mHeight));
        }
        if (c.horizontal) {
            EXPECT_EQ(fresh.HorizontalBar().GetRect(), Rect(0, 83, c.list.mWidth, 17));
        }
    }
}

// A line wider than the box can be read to its end: the right arrow key or
// the sideways bar scroll it until its last character and an average one
// more stand inside the text area.
TEST_F(ListBoxFixture, ALineWiderThanTheBoxScrollsSidewaysToItsEnd) {
    AddLines(3, 30);
    ASSERT_EQ(box.GetHorizontalExtent(), 248);
    const int last = 248 - 192;
    for (int i = 0; i < 10; ++i) {
        Press(Key::Right);
    }
    EXPECT_EQ(box.GetHorizontalScroll(), last);
    const auto shown = Redraw();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].mX, 100 + 4 - last);
    EXPECT_EQ(shown[0].mX + 240 + 8, 100 + 200 - 4);
    Press(Key::Left);
    EXPECT_EQ(box.GetHorizontalScroll(), last - 8);
    for (int i = 0; i < 10; ++i) {
        Press(Key::Left);
    }
    EXPECT_EQ(box.GetHorizontalScroll(), 0);

    // The sideways bar: its right arrow scrolls an average character, its
    // thumb dragged to the end all the way.
    const Rect bar = box.HorizontalBar().GetRect();
    manager.MouseDown(100 + bar.mX + bar.mWidth - 8, 100 + bar.mY + 8, 1);
    manager.MouseUp(100 + bar.mX + bar.mWidth - 8, 100 + bar.mY + 8, 1);
    EXPECT_EQ(box.GetHorizontalScroll(), 8);
    const Rect thumb = box.HorizontalBar().ThumbRect();
    manager.MouseDown(100 + bar.mX + thumb.mX + 2, 100 + bar.mY + 8, 1);
    manager.MouseMove(100 + bar.mX + bar.mWidth, 100 + bar.mY + 8);
    manager.MouseUp(100 + bar.mX + bar.mWidth, 100 + bar.mY + 8, 1);
    EXPECT_EQ(box.GetHorizontalScroll(), last);
}

// Without a wheel every line is reached: the keys move the selection and
// scroll it into view, five lines in view and a page of four.
TEST_F(ListBoxFixture, TheKeysMoveTheSelectionAndScrollItIntoView) {
    AddLines(20);
    const struct {
        int key;
        const char* name;
        int selected;
        int top;
    } presses[] = {
        {Key::Down, "Down from none", 0, 0},
        {Key::Down, "Down", 1, 0},
        {Key::End, "End", 19, 15},
        {Key::Up, "Up", 18, 15},
        {Key::Prior, "Page Up", 14, 14},
        {Key::Home, "Home", 0, 0},
        {Key::Up, "Up at the first", 0, 0},
        {Key::Next, "Page Down", 4, 0},
        {Key::Next, "Page Down", 8, 4},
        {Key::End, "End", 19, 15},
        {Key::Down, "Down at the last", 19, 15},
    };
    for (const auto& press : presses) {
        Press(press.key);
        EXPECT_EQ(box.GetSelectedIndex(), press.selected) << press.name;
        EXPECT_EQ(box.GetTopIndex(), press.top) << press.name;
        EXPECT_DOUBLE_EQ(box.VerticalBar().GetPosition(), press.top) << press.name;
    }
    EXPECT_TRUE(listener.mLog.empty());
    Press(Key::Return);
    EXPECT_EQ(listener.mLog, Log{"chosen 100 19"});
}

TEST_F(ListBoxFixture, AClickSelectsAndADoubleClickOrEnterChooses) {
    AddLines(4);
    // Enter with nothing selected chooses nothing.
    Press(Key::Return);
    manager.MouseDown(150, LineY(2), 1);
    manager.MouseUp(150, LineY(2), 1);
    EXPECT_EQ(box.GetSelectedIndex(), 2);
    EXPECT_TRUE(listener.mLog.empty());
    manager.MouseDown(150, LineY(3), 1);
    manager.MouseUp(150, LineY(3), 1);
    manager.MouseDown(150, LineY(3), 2);
    manager.MouseUp(150, LineY(3), 1);
    EXPECT_EQ(listener.mLog, Log{"chosen 100 3"});
    Press(Key::Return);
    EXPECT_EQ(listener.mLog, (Log{"chosen 100 3", "chosen 100 3"}));
    // The right button neither selects nor chooses.
    manager.MouseDown(150, LineY(1), -2);
    manager.MouseUp(150, LineY(1), -1);
    EXPECT_EQ(box.GetSelectedIndex(), 3);
    EXPECT_EQ(listener.mLog.size(), 2u);
}

// The wheel scrolls three lines a notch within the lines; a double click
// after a turn, the pointer not moved, chooses the line now under it.
TEST_F(ListBoxFixture, TheWheelScrollsAndAClickAfterItTakesTheLineUnderThePointer) {
    AddLines(60);
    const int y = LineY(0);
    manager.MouseMove(150, y);
    manager.MouseWheel(-1);
    EXPECT_EQ(box.GetTopIndex(), 3);
    manager.MouseDown(150, y, 1);
    manager.MouseUp(150, y, 1);
    manager.MouseDown(150, y, 2);
    manager.MouseUp(150, y, 1);
    EXPECT_EQ(listener.mLog, Log{"chosen 100 3"});
    manager.MouseWheel(5);
    EXPECT_EQ(box.GetTopIndex(), 0);
    manager.MouseWheel(-100);
    EXPECT_EQ(box.GetTopIndex(), 55);
}

// A click on a line only partly in view scrolls it wholly into view, which
// moves it from under the pointer: the partly shown line under the bottom
// edge, and after a scroll the line above the first, whose last pixels the
// top margin holds. A double click there chooses the line its first press
// selected, not the one the scroll brought under the pointer.
TEST_F(ListBoxFixture, ADoubleClickOnALineScrolledIntoViewByItsFirstPressChoosesThatLine) {
    AddLines(20);
    const struct {
        const char* where;
        int top;
        int y;
        int line;
        int topAfter;
    } cases[] = {
        // Lines 16 high from 4 pixels in: line 5 shows its first 12 rows.
        {"bottom edge", 0, 100 + 4 + 5 * 16 + 6, 5, 1},
        {"top margin", 3, 100 + 2, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        listener.mLog.clear();
        // The wheel scrolls three lines a notch.
        manager.MouseMove(150, 150);
        manager.MouseWheel(100);
        manager.MouseWheel(-c.top / 3);
        ASSERT_EQ(box.GetTopIndex(), c.top);
        manager.MouseMove(150, c.y);
        manager.MouseDown(150, c.y, 1);
        manager.MouseUp(150, c.y, 1);
        EXPECT_EQ(box.GetSelectedIndex(), c.line);
        EXPECT_EQ(box.GetTopIndex(), c.topAfter);
        manager.MouseDown(150, c.y, 2);
        manager.MouseUp(150, c.y, 1);
        EXPECT_EQ(box.GetSelectedIndex(), c.line);
        EXPECT_EQ(listener.mLog, Log{"chosen 100 " + std::to_string(c.line)});
    }
}

TEST_F(ListBoxFixture, TheVerticalBarScrollsTheLines) {
    AddLines(20);
    const Rect bar = box.VerticalBar().GetRect();
    const int x = 100 + bar.mX + 8;
    manager.MouseDown(x, 100 + bar.mY + bar.mHeight - 8, 1);
    manager.MouseUp(x, 100 + bar.mY + bar.mHeight - 8, 1);
    EXPECT_EQ(box.GetTopIndex(), 1);
    const Rect thumb = box.VerticalBar().ThumbRect();
    manager.MouseDown(x, 100 + bar.mY + thumb.mY + 2, 1);
    manager.MouseMove(x, 100 + bar.mY + bar.mHeight);
    manager.MouseUp(x, 100 + bar.mY + bar.mHeight, 1);
    EXPECT_EQ(box.GetTopIndex(), 15);
    const auto shown = Redraw();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().mText, L"15");
    // The selection stays where it was.
    EXPECT_EQ(box.GetSelectedIndex(), -1);
}

// A box of a system font as the replay's marker list has, over 65,536 lines
// (as many markers as that list takes) or over lines of 65,535 characters,
// filled, fitted and drawn scrolled down and sideways: each line is measured
// once as the box is filled and fitted, and a redraw measures each line it
// shows once (the font measures a line to clip it) and draws only the glyphs
// inside the box. Measuring 52 letters again for every line added, and
// making every line in view whole, took tens of seconds.
TEST(ListBoxCostTest, ManyOrLongLinesAreMeasuredOnceAndDrawnOnlyWhereTheyShow) {
    const struct {
        int lines;
        size_t length;
    } cases[] = {{65536, 0}, {16, 65535}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        Lumo::SysFont font(nullptr, "Tahoma", 8, Lumo::SysFont::kAnsiCharSet);
        WidgetTest::RecordingHost host;
        Lumo::WidgetManager manager{&host};
        WidgetTest::SizeManager(manager);
        Lumo::MemoryImage screen;
        screen.SetSize(300, 325);
        manager.mImage = &screen;
        constexpr int kBoxWidth = 280;
        ListBox box(100, &font, nullptr);
        box.Resize(10, 10, kBoxWidth, 305);
        uint64_t characters = 0;
        size_t longest = 0;
        for (int i = 0; i < c.lines; ++i) {
            const std::wstring line = c.length > 0
                                          ? std::wstring(c.length, L'a' + i % 26)
                                          : L"marker " + std::to_wstring(i) + L" (00:16:30)";
            characters += line.size();
            longest = std::max(longest, line.size());
            box.AddLine(line);
        }
        box.FitHorizontalExtent();
        // Every line once, and the 52 letters of the average character once.
        EXPECT_LE(font.CountWork().charactersMeasured, characters + 52);
        manager.AddChild(&box);
        // The lines in view, one partly shown at either end included.
        const uint64_t shown = std::min(c.lines, box.LinesPerPage() + 2);
        for (int page = 0; page < 20; ++page) {
            box.SetSelectedIndex(page * c.lines / 20);
            box.KeyDown(Key::Right);
            const Lumo::Platform::SystemFont::Work before = font.CountWork();
            manager.RedrawDirty();
            const Lumo::Platform::SystemFont::Work after = font.CountWork();
            EXPECT_LE(after.charactersMeasured - before.charactersMeasured, shown * longest)
                << "page " << page;
            // Glyphs a pixel apart at the closest, and one reaching in at each
            // side of each line.
            EXPECT_GT(after.glyphsDrawn - before.glyphsDrawn, 0u) << "page " << page;
            EXPECT_LE(after.glyphsDrawn - before.glyphsDrawn, shown * (kBoxWidth + 2))
                << "page " << page;
        }
        manager.RemoveChild(&box);
        // Scrolled down the many lines, sideways along the long ones.
        EXPECT_EQ(box.GetLineCount(), c.lines);
        if (c.length > 0) {
            EXPECT_GT(box.GetHorizontalScroll(), 0);
        } else {
            EXPECT_GT(box.GetTopIndex(), 0);
        }
    }
}

}  // namespace
