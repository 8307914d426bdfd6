#include "GardenLevelShop.h"

#include "Garden.h"

namespace SampleData {

namespace {

// The first level's win brings the first garden bed into the map shop, and
// with it the bed holders into the levels: a level's holder is made of that
// shop item, so the player's bed stands in every level played after it. The
// second level's win brings the fertilizer into the game shop; the fourth's
// makes the anti-parasite spray a must before the worms of the fifth; the
// fifth leads back to the map.
constexpr int kUnlocksGardenBed = 0;
constexpr int kUnlocksManure = 1;
constexpr int kForcesAntiParasite = 3;
constexpr int kBackToMap = 4;

}  // namespace

std::string LevelShopAttributes(int globalId) {
    if (globalId == kForcesAntiParasite) {
        return " force_buy=\"anti_parasite_1\"";
    }
    if (globalId == kBackToMap) {
        return " force_exit=\"1\"";
    }
    return "";
}

std::string LevelUpgradesXml(int globalId) {
    if (globalId == kUnlocksGardenBed) {
        return std::string("        <new_upgrades map=\"") + kBedHolderName + "\" />\n";
    }
    if (globalId == kUnlocksManure) {
        return "        <new_upgrades game=\"manure_1\" />\n";
    }
    return "";
}

}  // namespace SampleData
