// The scroll bar: where its arrows, track and thumb lie, and what a press,
// a held press and a drag on each part scroll to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StockWidgetSupport.h"
#include "WidgetTestSupport.h"
#include "render/Rect.h"
#include "widgets/ScrollBar.h"
#include "widgets/ScrollListener.h"
#include "widgets/WidgetManager.h"

namespace {

using Lumo::Rect;
using Lumo::ScrollBar;

class RecordingScrollListener : public Lumo::ScrollListener {
public:
    void ScrollPositionChanged(int id, double position) override {
        mLog.push_back(std::to_string(id) + " " + std::to_string(static_cast<int>(position)));
    }
    std::vector<std::string> mLog;
};

// A vertical bar 17 x 200 at (100, 50) over 100 lines with 10 in view: the
// arrows 17 long, the track 166 and the thumb 17 (a tenth of it).
struct ScrollBarFixture : testing::Test {
    ScrollBarFixture() {
        WidgetTest::SizeManager(manager);
        bar.Resize(100, 50, 17, 200);
        bar.SetRange(100, 10);
        manager.AddChild(&bar);
    }
    ~ScrollBarFixture() override { manager.RemoveChild(&bar); }

    // A press and release of the left button at a point of the bar.
    void Click(int x, int y) {
        manager.MouseDown(100 + x, 50 + y, 1);
        manager.MouseUp(100 + x, 50 + y, 1);
    }

    WidgetTest::RecordingHost host;
    Lumo::WidgetManager manager{&host};
    RecordingScrollListener listener;
    ScrollBar bar{7, ScrollBar::Orientation::Vertical, &listener};
};

TEST_F(ScrollBarFixture, TheThumbShowsTheShareInViewAndWhereItIs) {
    EXPECT_EQ(bar.StartArrowRect(), Rect(0, 0, 17, 17));
    EXPECT_EQ(bar.EndArrowRect(), Rect(0, 183, 17, 17));
    EXPECT_EQ(bar.ThumbRect(), Rect(0, 17, 17, 17));
    bar.SetPosition(90);
    EXPECT_EQ(bar.ThumbRect(), Rect(0, 166, 17, 17));
    bar.SetPosition(45);
    EXPECT_EQ(bar.ThumbRect(), Rect(0, 17 + 75, 17, 17));
    // Past the ends the position is kept within the range.
    bar.SetPosition(500);
    EXPECT_DOUBLE_EQ(bar.GetPosition(), 90.0);
    bar.SetPosition(-3);
    EXPECT_DOUBLE_EQ(bar.GetPosition(), 0.0);
    // A long content keeps a thumb that can be grabbed.
    bar.SetRange(100000, 10);
    EXPECT_EQ(bar.ThumbRect().mHeight, ScrollBar::kMinThumbLength);
    // Moving the thumb from outside tells nobody.
    EXPECT_TRUE(listener.mLog.empty());
}

TEST_F(ScrollBarFixture, LaidSidewaysItsPartsRunAcross) {
    RecordingScrollListener across;
    ScrollBar sideways(3, ScrollBar::Orientation::Horizontal, &across);
    sideways.Resize(0, 0, 200, 17);
    sideways.SetRange(400, 200);
    EXPECT_EQ(sideways.StartArrowRect(), Rect(0, 0, 17, 17));
    EXPECT_EQ(sideways.EndArrowRect(), Rect(183, 0, 17, 17));
    EXPECT_EQ(sideways.ThumbRect(), Rect(17, 0, 83, 17));
    sideways.SetPosition(200);
    EXPECT_EQ(sideways.ThumbRect(), Rect(100, 0, 83, 17));
}

TEST_F(ScrollBarFixture, ArrowsScrollALineAndTheTrackAPageTowardThePress) {
    const struct {
        const char* part;
        int y;
        int position;
    } presses[] = {
        {"up arrow at the top", 8, 0},    {"down arrow", 190, 1},
        {"down arrow", 190, 2},           {"track below the thumb", 150, 12},
        {"track above the thumb", 30, 2}, {"up arrow", 8, 1},
    };
    for (const auto& press : presses) {
        Click(8, press.y);
        EXPECT_DOUBLE_EQ(bar.GetPosition(), press.position) << press.part;
    }
    // Only changes are told.
    EXPECT_EQ(listener.mLog, (std::vector<std::string>{"7 1", "7 2", "7 12", "7 2", "7 1"}));
    // Other buttons do nothing.
    manager.MouseDown(108, 240, -1);
    manager.MouseUp(108, 240, -1);
    EXPECT_DOUBLE_EQ(bar.GetPosition(), 1.0);
}

TEST_F(ScrollBarFixture, AHeldArrowRepeatsAfterADelayAndAHeldTrackStopsAtThePointer) {
    manager.MouseDown(108, 50 + 190, 1);
    EXPECT_DOUBLE_EQ(bar.GetPosition(), 1.0);
    for (int i = 0; i < ScrollBar::kRepeatDelayUpdates - 1; ++i) {
        manager.UpdateTick();
    }
    EXPECT_DOUBLE_EQ(bar.GetPosition(), 1.0);
    manager.UpdateTick();
    EXPECT_DOUBLE_EQ(bar.GetPosition(), 2.0);
    for (int i = 0; i < 2 * ScrollBar::kRepeatIntervalUpdates; ++i) {
        manager.UpdateTick();
    }
    EXPECT_DOUBLE_EQ(bar.GetPosition(), 4.0);
    manager.MouseUp(108, 50 + 190, 1);
    for (int i = 0; i < 100; ++i) {
        manager.UpdateTick();
    }
    EXPECT_DOUBLE_EQ(bar.GetPosition(), 4.0);

    // The track held at 120 pages down until the thumb lies under the
    // pointer: 10 at the press, then 20, 30 ... until the thumb (17 + 149 x
    // position / 90 from the top) covers y 120.
    bar.SetPosition(0);
    manager.MouseDown(108, 50 + 120, 1);
    for (int i = 0; i < 300; ++i) {
        manager.UpdateTick();
    }
    EXPECT_TRUE(bar.ThumbRect().mY <= 120 && 120 < bar.ThumbRect().mY + bar.ThumbRect().mHeight)
        << bar.ThumbRect().mY;
    EXPECT_DOUBLE_EQ(bar.GetPosition(), 60.0);
    manager.MouseUp(108, 50 + 120, 1);
}

TEST_F(ScrollBarFixture, TheThumbFollowsADragWithinTheTrack) {
    // Grabbed 5 pixels below its top.
    manager.MouseDown(108, 50 + 22, 1);
    const struct {
        int y;
        int position;
    } drags[] = {{22 + 149, 90}, {400, 90}, {22 + 75, 45}, {-100, 0}};
    for (const auto& drag : drags) {
        manager.MouseMove(108, 50 + drag.y);
        EXPECT_NEAR(bar.GetPosition(), drag.position, 0.5) << drag.y;
    }
    manager.MouseUp(108, 50, 1);
    // A drag without a press on the thumb scrolls nothing.
    manager.MouseMove(108, 50 + 100);
    EXPECT_DOUBLE_EQ(bar.GetPosition(), 0.0);
}

TEST_F(ScrollBarFixture, WithNothingToScrollThereIsNoThumbAndNoPressActs) {
    bar.SetRange(10, 10);
    EXPECT_FALSE(bar.CanScroll());
    EXPECT_EQ(bar.ThumbRect(), Rect());
    Click(8, 190);
    Click(8, 100);
    EXPECT_DOUBLE_EQ(bar.GetPosition(), 0.0);
    EXPECT_TRUE(listener.mLog.empty());
}

}  // namespace
