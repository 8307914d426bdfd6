#pragma once

#include <string>

// What the first levels do with the game shop: the level the player wins
// first pays for the starter watering device, a later level brings a new
// device into the shop, another makes the player buy one, and an early level
// sends the player back to the map as the end of a group does.
namespace SampleData {

// Extra attributes of a level's "Level" element ("force_buy", "force_exit"),
// each with its leading blank; empty for most levels.
std::string LevelShopAttributes(int globalId);
// The level's "new_upgrades" element, or empty.
std::string LevelUpgradesXml(int globalId);

}  // namespace SampleData
