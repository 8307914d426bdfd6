/*
 * Reads a shop item's effect values by slot index, answering 0 outside its slots, and pads the
 * slots up to kEffectSlotCount.
 */
#include "world/items/ShopItem.h"

namespace Lumo {

float ShopItem::Effect(int index) const {
    if (index < 0 || index >= static_cast<int>(effects.size())) {
        return 0.0f;
    }
    return effects[static_cast<size_t>(index)].value;
}

void ShopItem::EnsureEffectSlots() {
    if (effects.size() < static_cast<size_t>(kEffectSlotCount)) {
        effects.resize(kEffectSlotCount);
    }
}

}  // namespace Lumo
