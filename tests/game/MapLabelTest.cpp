/*
 * Checks MapLabel against a fake clock: it waits before appearing, grows upward and then widens to
 * its text, is moved inside the screen when drawn, and builds its text from two strings and two
 * numbers. Step feeds every update the same centre, text width and border width, so each call
 * advances the growth by one update.
 */
#include <gtest/gtest.h>

#include <string>

#include "../app/AppTestSupport.h"
#include "TempDir.h"
#include "game/MapLabel.h"
#include "game/TextMgr.h"

namespace {

using Lumo::MapLabel;

// The label grows from (300, 400) toward a text 120 wide, and while rising its width is held
// within a border 60 wide.
constexpr int kCentreX = 300;
constexpr int kCentreY = 400;
constexpr int kTextWidth = 120;
constexpr int kBorderWidth = 60;

void Step(MapLabel& label) {
    label.Update(true, kCentreX, kCentreY, kTextWidth, kBorderWidth);
}

TEST(MapLabelTest, AppearsHalfASecondAfterThePreviousLabel) {
    LumoTest::FakeClock clock;
    MapLabel label(clock);
    Step(label);  // first consult starts the wait
    EXPECT_FALSE(label.IsShown());
    // 500 ms is not enough; the label appears only once 501 ms have passed.
    clock.Advance(500);
    Step(label);
    EXPECT_FALSE(label.IsShown());
    clock.Advance(1);
    Step(label);
    EXPECT_TRUE(label.IsShown());

    // Another land: hidden, and back only 500 ms after the last appearance.
    label.Update(false, 0, 0, 0, 0);
    EXPECT_FALSE(label.IsShown());
    // 400 + 101 = 501 ms since the last appearance, the same wait as the first time.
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
    // The target width is the text width plus 10, here 130.
    EXPECT_EQ(label.GetTargetWidth(), kTextWidth + 10);
    // Upward in steps of 5 until 82 high, the width bounded by the border.
    while (label.GetRect().height < MapLabel::kTargetHeight && steps < 100) {
        // After n updates the height is n times kStep, and the top stays at the centre minus the
        // height, so the label rises from its centre.
        EXPECT_EQ(label.GetRect().height, steps * MapLabel::kStep);
        EXPECT_EQ(label.GetRect().y, kCentreY - label.GetRect().height);
        EXPECT_LE(label.GetRect().width, kBorderWidth);
        EXPECT_FALSE(label.HasFullWidth());
        Step(label);
        ++steps;
    }
    EXPECT_EQ(label.GetRect().height, MapLabel::kTargetHeight);
    EXPECT_FALSE(label.IsRising(kCentreY));
    // The width grows toward 130 only after the full height is reached; the 200-step cap ends the
    // loop if it never does.
    while (!label.HasFullWidth() && steps < 200) {
        Step(label);
        ++steps;
    }
    EXPECT_EQ(label.GetRect().width, kTextWidth + 10);
    EXPECT_EQ(label.GetRect().y, kCentreY - MapLabel::kTargetHeight);
}

// A label grown over a land at the screen's edge is drawn inside it.
TEST(MapLabelTest, IsPlacedInsideTheScreen) {
    // Cases marked kAsGrown expect the x the label grew to, read back from the label itself.
    constexpr int kAsGrown = -1;
    const struct {
        const char* name;
        int centreX;
        int centreY;
        int screenWidth;
        int expectedX;
        int expectedY;
    } cases[] = {
        {"well inside: where it grew", 300, 400, 800, kAsGrown, 400 - 82},
        {"at the left edge", 20, 400, 800, 0, 400 - 82},
        {"at the top", 300, 40, 800, kAsGrown, 0},
        {"in the top right corner", 790, 30, 800, 800 - 130, 0},
        {"wider than the screen", 50, 400, 100, 0, 400 - 82},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LumoTest::FakeClock clock;
        MapLabel label(clock);
        const auto grow = [&] { label.Update(true, c.centreX, c.centreY, kTextWidth, 200); };
        grow();
        clock.Advance(501);
        for (int i = 0; i < 100 && !label.HasFullWidth(); ++i) {
            grow();
        }
        ASSERT_TRUE(label.HasFullWidth());
        const MapLabel::Rect placed = label.PlacedWithin(c.screenWidth, 600);
        EXPECT_EQ(placed.x, c.expectedX == kAsGrown ? label.GetRect().x : c.expectedX);
        EXPECT_EQ(placed.y, c.expectedY);
        EXPECT_EQ(placed.width, kTextWidth + 10);
        EXPECT_EQ(placed.height, MapLabel::kTargetHeight);
        // Where it grows from is unchanged: the drawing still knows it has
        // risen.
        EXPECT_FALSE(label.IsRising(c.centreY));
    }
}

TEST(MapLabelTest, TextJoinsTextsAndNumbersWithoutFormatting) {
    LumoTest::TempDir dir;
    const std::string path = (dir / "text.xml").string();
    LumoTest::WriteFile(path, R"(<Common><string id="IDS_LEVEL" text="Level %s%n"/>)"
                              R"(<string id="IDS_MONEY" text="Money"/></Common>)");
    const Lumo::TextMgr texts(path);
    // Level index 2 appears as 3, and the %s%n in the text is kept as written.
    EXPECT_EQ(MapLabel::Text(&texts, 2, 700), "Level %s%n: 3 \nMoney: $700");
    EXPECT_EQ(MapLabel::Text(nullptr, 0, 0), ": 1 \n: $0");
}

}  // namespace
