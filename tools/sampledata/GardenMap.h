#pragma once

// Where the map's lands and garden slots lie, shared by the layout file and
// the painted scenery that must fit around them (GardenMap.cpp).
namespace SampleData {

constexpr int kMapLandCount = 40;
constexpr int kMapPlotWidth = 64;
constexpr int kMapPlotHeight = 48;
// Slot 0 is never shown, 7 holds the starter bed, 8.. open as levels are won.
constexpr int kMapGardenSlots = 12;
// The y of the garden strip between the upper and the lower valleys.
constexpr int kMapGardenY = 245;

struct MapPlace {
    int x, y;
};

// The map screen draws its fish at (660, 429), 40 x 24, and its train at
// (605, 46), 128 x 48, wheels on the rails at y 91: the scenery gives the
// fish a pond and the train a railway across the top right, where no land
// lies.
constexpr int kMapFishPondX = 682;
constexpr int kMapFishPondY = 443;
constexpr int kMapRailwayY = 92;
constexpr int kMapRailwayFromX = 540;

// The top-left corner of land index 0..39 (lvl_idx).
MapPlace MapLandPlace(int index);
// A garden slot's centre.
MapPlace MapSlotPlace(int id);
// The garden slot a level's first win opens, or -1.
int OpenedGardenSlot(int globalLevel);

}  // namespace SampleData
