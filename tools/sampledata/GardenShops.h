#pragma once

#include <string>
#include <vector>

#include "OutputFolder.h"

namespace SampleData {

// properties/all.xml, the map shop and the game shop, from shops/shops.txt of
// the inputs, and the seed score table "top.hs" beside the program from
// shops/top.hs.
bool MakeGardenShops(const std::string& inputFolder, OutputFolder& output, std::string& error);

// The pictures ("img") of the map shop's items that go into a garden slot the
// player chooses (purp not 0: beds and decorations), in file order.
bool ReadSlotItemNames(const std::string& inputFolder, std::vector<std::string>& names,
                       std::string& error);

}  // namespace SampleData
