/*
 * Tests the map's picture helpers. TreeImageName chooses a tree picture from a kind and a growth
 * flag. HeartCutWidth gives how much of a heart to draw for a chapter percentage. MapRainbow is a
 * per-update state machine that waits, fades in, fades out and stays away.
 */
#include <gtest/gtest.h>

#include "game/map/MapPictures.h"

namespace {

using Lumo::MapPictures;
using Lumo::MapRainbow;

// Kinds map to picture numbers out of order (0 to 01, 2 to 04, 3 to 06). A kind outside the table,
// such as 6 or -1, gives number 0.
TEST(MapPicturesTest, TreePicturesByKindAndGrowth) {
    const struct {
        int kind;
        bool grown;
        const char* name;
    } cases[] = {{0, true, "tree_01_big"},    {3, false, "tree_06_small"}, {2, true, "tree_04_big"},
                 {4, false, "tree_05_small"}, {5, true, "tree_03_big"},    {6, true, "tree_0_big"},
                 {-1, false, "tree_0_small"}};
    for (const auto& c : cases) {
        EXPECT_EQ(MapPictures::TreeImageName(c.kind, c.grown), c.name) << c.kind;
    }
}

// The width is cut by integer division: 33 * 50 / 100 = 16.5 is truncated to 16.
TEST(MapPicturesTest, HeartShowsItsChapterShare) {
    EXPECT_EQ(MapPictures::HeartCutWidth(40, 25), 10);
    EXPECT_EQ(MapPictures::HeartCutWidth(40, 0), 0);
    EXPECT_EQ(MapPictures::HeartCutWidth(40, 100), 40);
    EXPECT_EQ(MapPictures::HeartCutWidth(33, 50), 16);
}

// The rainbow stays hidden for 480 updates. Its alpha then rises by one per update to 255 and
// falls back to 0. The extra update before the second loop makes the away phase total 510 updates.
TEST(MapPicturesTest, RainbowWaitsFadesInOutAndStaysAway) {
    MapRainbow rainbow;
    int updates = 0;
    while (!rainbow.IsVisible() && updates < 2000) {
        rainbow.Update();
        ++updates;
    }
    EXPECT_EQ(updates, 480);
    // In over 255 updates, out over 255, then 510 away.
    for (int i = 0; i < 255; ++i) {
        rainbow.Update();
    }
    EXPECT_EQ(rainbow.Alpha(), 255);
    for (int i = 0; i < 255; ++i) {
        rainbow.Update();
    }
    EXPECT_EQ(rainbow.Alpha(), 0);
    int away = 0;
    rainbow.Update();
    while (!rainbow.IsVisible() && away < 2000) {
        rainbow.Update();
        ++away;
    }
    EXPECT_EQ(away + 1, 510);
}

}  // namespace
