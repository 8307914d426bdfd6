#pragma once

#include <string>

#include "OutputFolder.h"

namespace SampleData {

// properties/all.xml, the map shop and the game shop, from shops/shops.txt of
// the inputs, and the seed score table "top.hs" beside the program from
// shops/top.hs.
bool MakeGardenShops(const std::string& inputFolder, OutputFolder& output, std::string& error);

}  // namespace SampleData
