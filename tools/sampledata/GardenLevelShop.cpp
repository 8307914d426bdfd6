#include "GardenLevelShop.h"

namespace SampleData {

namespace {

// The second level's win brings the fertilizer into the game shop; the
// fourth's makes the anti-parasite spray a must before the worms of the
// fifth; the fifth leads back to the map.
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
    if (globalId == kUnlocksManure) {
        return "        <new_upgrades game=\"manure_1\" />\n";
    }
    return "";
}

}  // namespace SampleData
