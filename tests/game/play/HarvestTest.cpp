/*
 * Checks the coin value Harvest gives a fruit from a tree kind's per-place cost lists and its
 * growth step, and the stereo pan PanAt gives a screen x. The expected pans run from -1600 at x 0
 * through 0 at 400 to 1600 at 800.
 */
#include <gtest/gtest.h>

#include "game/play/Harvest.h"

namespace {

namespace Harvest = Lumo::Harvest;

Lumo::TreeDesc AppleKind() {
    Lumo::TreeDesc kind;
    // Each place lists image names with their price; Value looks up the fruit's image in its
    // place's list.
    kind.costs[Harvest::kOnBranch] = {{"IMAGE_APPLE", 100, 0}, {"IMAGE_BIG_APPLE", 300, 0}};
    kind.costs[Harvest::kOnFall] = {{"IMAGE_APPLE", 80, 1}};
    kind.costs[Harvest::kOnGround] = {{"IMAGE_APPLE", 40, 2}};
    return kind;
}

TEST(HarvestTest, AFruitIsWorthItsPlacesCostScaledByItsGrowthOnTheBranch) {
    struct Case {
        Harvest::FruitPlace place;
        const char* image;
        int step;
        int steps;
        int value;
    };
    // A branch fruit at step s of n is priced cost × (s + 1) / n, rounded up: 100 × 2 / 3 = 66.7
    // gives 67, and 300 × 1 / 3 gives 100. An image missing from its place's list is expected to
    // be worth 100.
    const Case cases[] = {
        {Harvest::kOnBranch, "IMAGE_APPLE", 1, 3, 67},       // 100 x 2 / 3 rounded up
        {Harvest::kOnBranch, "IMAGE_APPLE", 2, 3, 100},      // full-grown
        {Harvest::kOnBranch, "IMAGE_BIG_APPLE", 0, 3, 100},  // exactly a third: no extra coin
        {Harvest::kOnBranch, "IMAGE_APPLE", 0, 0, 100},      // no growth steps: unscaled
        {Harvest::kOnFall, "IMAGE_APPLE", 0, 3, 80},         // falling: unscaled
        {Harvest::kOnGround, "IMAGE_APPLE", 0, 3, 40},       // on the ground: unscaled
        {Harvest::kOnGround, "IMAGE_PEAR", 0, 3, 100},       // not listed
    };
    const Lumo::TreeDesc kind = AppleKind();
    for (const Case& c : cases) {
        EXPECT_EQ(Harvest::Value(kind, c.place, c.image, c.step, c.steps), c.value)
            << c.place << " " << c.image << " " << c.step << "/" << c.steps;
    }
}

TEST(HarvestTest, SoundsArePannedByTheirScreenX) {
    EXPECT_EQ(Harvest::PanAt(400.0f), 0);
    EXPECT_EQ(Harvest::PanAt(0.0f), -1600);
    EXPECT_EQ(Harvest::PanAt(800.0f), 1600);
    // 100.9 becomes 100, and (100 - 400) × 4 gives -1200.
    EXPECT_EQ(Harvest::PanAt(100.9f), -1200);  // the x is truncated first
}

}  // namespace
