#pragma once

#include <vector>

#include "world/items/ShopItem.h"

namespace Lumo {

// The unlocked items of one type, in unlock order.
struct ShopPage {
    int type = 0;
    std::vector<ShopItem> items;
};

}  // namespace Lumo
