#pragma once

#include <string>

#include "OutputFolder.h"

namespace SampleData {

// properties/shop.xml and properties/gameshop.xml: the two shops' open
// journals. The map shop has twelve bookmarks, six along each edge (the
// right ones are drawn mirrored), the game shop five along the left; both
// list six items on the left page and show the chosen one, its description,
// its price and the buy button on the right page, with the close button at
// the top right corner.
bool MakeShopLayouts(OutputFolder& output, std::string& error);

}  // namespace SampleData
