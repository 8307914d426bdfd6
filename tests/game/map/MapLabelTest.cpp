#include <gtest/gtest.h>

#include <string>

#include "../../app/AppTestSupport.h"
#include "TempDir.h"
#include "game/config/TextMgr.h"
#include "game/map/MapLabel.h"

namespace {

using Lumo::MapLabel;

constexpr int kCentreX = 300;
constexpr int kCentreY = 400;
constexpr int kTextWidth = 120;
constexpr int kBorderWidth = 60;

void Step(MapLabel& label) {
    label.Update(true, true, kCentreX, kCentreY, kTextWidth, kBorderWidth);
}

TEST(MapLabelTest, AppearsHalfASecondAfterThePreviousLabel) {
    LumoTest::FakeClock clock;
    MapLabel label(clock);
    Step(label);  // first consult starts the wait
    EXPECT_FALSE(label.IsShown());
    clock.Advance(500);
    Step(label);
    EXPECT_FALSE(label.IsShown());
    clock.Advance(1);
    Step(label);
    EXPECT_TRUE(label.IsShown());

    // Another land: hidden, and back only 500 ms after the last appearance.
    label.Update(false, true, 0, 0, 0, 0);
    EXPECT_FALSE(label.IsShown());
    clock.Advance(400);
    Step(label);
    EXPECT_FALSE(label.IsShown());
    clock.Advance(101);
    Step(label);
    EXPECT_TRUE(label.IsShown());
}

TEST(MapLabelTest, GrowsUpwardThenWidensToTheText) {
    LumoTest::FakeClock clock;
    MapLabel label(clock);
    Step(label);
    clock.Advance(501);
    int steps = 0;
    Step(label);
    ++steps;
    EXPECT_EQ(label.GetTargetWidth(), kTextWidth + 10);
    // Upward in steps of 5 until 82 high, the width bounded by the border.
    while (label.GetRect().height < MapLabel::kTargetHeight && steps < 100) {
        EXPECT_EQ(label.GetRect().height, steps * MapLabel::kStep);
        EXPECT_EQ(label.GetRect().y, kCentreY - label.GetRect().height);
        EXPECT_LE(label.GetRect().width, kBorderWidth);
        EXPECT_FALSE(label.HasFullWidth());
        Step(label);
        ++steps;
    }
    EXPECT_EQ(label.GetRect().height, MapLabel::kTargetHeight);
    EXPECT_FALSE(label.IsRising(kCentreY));
    while (!label.HasFullWidth() && steps < 200) {
        Step(label);
        ++steps;
    }
    EXPECT_EQ(label.GetRect().width, kTextWidth + 10);
    EXPECT_EQ(label.GetRect().y, kCentreY - MapLabel::kTargetHeight);
}

// Without leave to show, a hidden label stays hidden (and its wait does not
// start); a label already up goes on growing, and only a land no longer
// pointed at hides it.
TEST(MapLabelTest, WithoutLeaveToShowNoLabelComesUpButOneUpKeepsGrowing) {
    LumoTest::FakeClock clock;
    MapLabel label(clock);
    label.Update(true, false, kCentreX, kCentreY, kTextWidth, kBorderWidth);
    clock.Advance(501);
    label.Update(true, false, kCentreX, kCentreY, kTextWidth, kBorderWidth);
    EXPECT_FALSE(label.IsShown());
    Step(label);  // the first consult with leave starts the wait
    EXPECT_FALSE(label.IsShown());
    clock.Advance(501);
    Step(label);
    ASSERT_TRUE(label.IsShown());
    EXPECT_EQ(label.GetRect().height, MapLabel::kStep);

    label.Update(true, false, kCentreX, kCentreY, kTextWidth, kBorderWidth);
    EXPECT_TRUE(label.IsShown());
    EXPECT_EQ(label.GetRect().height, 2 * MapLabel::kStep);
    label.Update(false, false, 0, 0, 0, 0);
    EXPECT_FALSE(label.IsShown());
}

// A label over a land at the screen's edge moves inside; one larger than the
// screen keeps its left and top edges.
TEST(MapLabelTest, AKeptLabelLiesInsideTheScreen) {
    struct Case {
        MapLabel::Rect rect;
        int x, y;
    };
    for (const Case& c : {Case{{-40, -50, 120, 82}, 0, 0}, Case{{700, 560, 120, 82}, 680, 518},
                          Case{{300, 200, 120, 82}, 300, 200}, Case{{-5, 10, 900, 700}, 0, 0}}) {
        const MapLabel::Rect kept = MapLabel::KeptInside(c.rect, 800, 600);
        EXPECT_EQ(kept.x, c.x) << c.rect.x << "," << c.rect.y;
        EXPECT_EQ(kept.y, c.y) << c.rect.x << "," << c.rect.y;
        EXPECT_EQ(kept.width, c.rect.width);
        EXPECT_EQ(kept.height, c.rect.height);
    }
}

// A label that grew above the screen's top is shown below its land instead.
TEST(MapLabelTest, ALabelAboveTheScreenShowsBelowItsLand) {
    EXPECT_EQ(MapLabel::Shown({10, -20, 120, 82}, 88, 800, 600).y, 88);
    EXPECT_EQ(MapLabel::Shown({-30, -20, 120, 82}, 88, 800, 600).x, 0);
    EXPECT_EQ(MapLabel::Shown({10, 0, 120, 82}, 88, 800, 600).y, 0);
    EXPECT_EQ(MapLabel::Shown({10, -20, 120, 82}, 560, 800, 600).y, 518);
}

TEST(MapLabelTest, TextJoinsTextsAndNumbersWithoutFormatting) {
    LumoTest::TempDir dir;
    const std::string path = (dir / "text.xml").string();
    LumoTest::WriteFile(path, R"(<Common><string id="IDS_LEVEL" text="Level %s%n"/>)"
                              R"(<string id="IDS_MONEY" text="Money"/></Common>)");
    const Lumo::TextMgr texts(path);
    EXPECT_EQ(MapLabel::Text(&texts, 2, 700), "Level %s%n: 3 \nMoney: $700");
    EXPECT_EQ(MapLabel::Text(nullptr, 0, 0), ": 1 \n: $0");
}

}  // namespace
