#include <gtest/gtest.h>

#include <vector>

#include "game/map/MapLandPicker.h"

namespace {

using Lumo::MapLandPicker;
using Lumo::MapLayout;

// A 20 x 20 plot whose left half is transparent and right half opaque.
MapLandPicker::Plot HalfPlot() {
    return {20, 20, [](int x, int) { return x < 10 ? 0 : 255; }};
}

MapLayout::Land LandAt(int id, int levelIndex, int x, int y) {
    MapLayout::Land land;
    land.id = id;
    land.levelIndex = levelIndex;
    land.x = x;
    land.y = y;
    return land;
}

const auto kAllLevels = [](int) { return true; };

TEST(MapLandPickerTest, PicksByOpaquePixelsAndLockedLandsHideThoseBehind) {
    // Land 0 (level 5, locked) lies over land 1 (level 0, current) at x 0..19.
    const std::vector<MapLayout::Land> lands = {LandAt(6, 5, 0, 0), LandAt(1, 0, 0, 0),
                                                LandAt(2, 1, 100, 0)};
    const std::vector<MapLandPicker::Plot> plots = {
        HalfPlot(), {20, 20, [](int, int) { return 255; }}, HalfPlot()};
    const struct {
        int x, y, won, expected;
    } cases[] = {
        {5, 5, 0, 1},      // transparent pixel of the locked land: the one behind
        {15, 5, 0, -1},    // opaque pixel of the locked land
        {15, 5, 5, 0},     // the same land once its level is current
        {115, 5, 0, -1},   // a later level
        {115, 5, 1, 2},    // ... current
        {115, 5, 40, 2},   // ... won
        {105, 5, 40, -1},  // transparent, nothing behind
        {120, 5, 40, -1},  // just outside the plot
        {-1, 5, 40, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapLandPicker::LandAt(lands, plots, c.x, c.y, c.won, kAllLevels), c.expected)
            << c.x << "," << c.y << " won " << c.won;
    }
    // A level the catalogue does not hold stops the search too.
    EXPECT_EQ(MapLandPicker::LandAt(lands, plots, 115, 5, 40, [](int index) { return index != 1; }),
              -1);
}

TEST(MapLandPickerTest, LandsDrawInOrderOfTheirBottomEdge) {
    std::vector<MapLayout::Land> lands = {LandAt(1, 0, 0, 50), LandAt(2, 1, 0, 10),
                                          LandAt(3, 2, 0, 30)};
    std::vector<MapLandPicker::Plot> plots = {
        {10, 10, nullptr}, {10, 60, nullptr}, {10, 5, nullptr}};
    MapLandPicker::SortByBottomEdge(lands, plots);
    // Bottom edges: 60, 70, 35.
    EXPECT_EQ(lands[0].id, 3);
    EXPECT_EQ(lands[1].id, 1);
    EXPECT_EQ(lands[2].id, 2);
    EXPECT_EQ(plots[2].height, 60);
}

TEST(MapLandPickerTest, LevelLimitHoldsBackLaterLandsOnlyWhenSet) {
    const struct {
        int limit, levelIndex;
        bool beyond;
    } cases[] = {{10, 9, false},  {10, 10, true},  {10, 39, true}, {0, 39, false},
                 {-1, 39, false}, {40, 39, false}, {41, 39, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(MapLandPicker::BeyondLevelLimit(c.limit, 40, c.levelIndex), c.beyond)
            << c.limit << " " << c.levelIndex;
    }
}

TEST(MapLandPickerTest, PlayStartsTheCurrentLevelOrTheLast) {
    EXPECT_EQ(MapLandPicker::PlayLevelIndex(0), 0);
    EXPECT_EQ(MapLandPicker::PlayLevelIndex(39), 39);
    EXPECT_EQ(MapLandPicker::PlayLevelIndex(40), 39);
}

}  // namespace
