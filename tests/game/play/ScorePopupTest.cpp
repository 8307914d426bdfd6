#include <gtest/gtest.h>

#include <cmath>

#include "game/play/ClickPairing.h"
#include "game/play/ScorePopup.h"

namespace {

using Lumo::ClickPairing;
using Lumo::ScorePopup;

TEST(ScorePopupTest, PopupsFlyAwayFromTheTreesBaseAtThreePixelsPerUpdate) {
    struct Case {
        double x, y;
        double vx, vy;  // expected
    };
    // Base at (400, 500); the update subtracts the velocity.
    const Case cases[] = {
        {430.0, 460.0, -1.8, 2.4},  // right of and above the base
        {370.0, 540.0, 1.8, -2.4},  // left of and below
        {400.0, 300.0, 0.0, 3.0},   // straight above
        {400.0, 500.0, 0.0, 3.0},   // on the base itself: straight up, never NaN
    };
    for (const Case& c : cases) {
        double vx = 0.0;
        double vy = 0.0;
        ScorePopup::VelocityAwayFrom(c.x, c.y, 400, 500, vx, vy);
        EXPECT_NEAR(vx, c.vx, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(vy, c.vy, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(std::hypot(vx, vy), 3.0, 1e-9);
    }
}

TEST(ScorePopupTest, APopupAtRestLivesTwoUpdates) {
    ScorePopup popup;
    popup.x = 100.0;
    popup.y = 200.0;
    EXPECT_TRUE(popup.Update());
    EXPECT_DOUBLE_EQ(popup.vx, 0.02);
    EXPECT_DOUBLE_EQ(popup.vy, 0.02);
    EXPECT_FALSE(popup.Update());
    EXPECT_DOUBLE_EQ(popup.x, 99.98);
}

TEST(ScorePopupTest, AFlyingPopupSlowsDownUntilItStops) {
    ScorePopup popup;
    popup.y = 500.0;
    ScorePopup::VelocityAwayFrom(0.0, 500.0, 0, 600, popup.vx, popup.vy);  // straight up
    int updates = 1;
    while (popup.Update()) {
        ++updates;
        ASSERT_LT(updates, 1000);
    }
    EXPECT_EQ(updates, 150);  // 3 / 0.02
    EXPECT_LT(popup.y, 500.0 - 200.0);
}

TEST(ClickPairingTest, TwoClicksUnder300MsApartPairAndThePairingRestarts) {
    uint32_t now = 5000;
    ClickPairing pairing([&now] { return now; });
    struct Step {
        uint32_t advance;
        int code;
        int expected;
    };
    const Step steps[] = {
        {0, 1, 1},   {299, 1, 2},  // paired
        {100, 1, 1},               // a third click starts over
        {300, 1, 1},               // 300 ms apart: still single
        {0, 2, 2},                 // a real double click leaves the pairing alone
        {10, 1, 1},  {10, 1, 2},
    };
    for (const Step& s : steps) {
        now += s.advance;
        EXPECT_EQ(pairing.Pair(s.code), s.expected) << now;
    }
}

}  // namespace
