#pragma once

#include <string>
#include <vector>

namespace Lumo {

// One effect value of a shop item and whether the catalogue file gave it.
struct EffectSlot {
    float value = 0.0f;
    bool set = false;
};

// One item of a shop catalogue: its pictures (resource ids), name, texts,
// price, type, level, placement purpose, effect values and the anchor of its
// map picture. Copied by value wherever it is kept.
struct ShopItem {
    // Resource id meaning "no picture" (what the catalog answers for a name it
    // does not hold).
    static constexpr int kNoResource = 1411;
    // Effect slots, when an item has any, are exactly this many.
    static constexpr int kEffectSlotCount = 16;
    // Indexes of the effect slots the catalogue file fills.
    enum EffectIndex {
        kWetVelocity = 0,
        kTempVelocity = 1,
        kAffectDuration = 2,
        kTimeMax = 3,
        kEffectTime = 4,
        kFruitGrowMultiplier = 5,
    };

    int mapImage = -1;
    int shopImage = -1;
    int silhouetteImage = -1;
    int gameImage = -1;
    std::string name;
    std::wstring title;
    std::wstring text;
    int cost = 0;
    int type = -1;
    int level = -1;
    int purp = -1;
    std::vector<EffectSlot> effects;
    int bx = 0;
    int by = 0;

    // Value of an effect slot; 0 when the item has no such slot.
    float Effect(int index) const;
    // Grows the effect slots to their full count (unset slots hold 0).
    void EnsureEffectSlots();
};

// Finds shop items by name for the level's item factory: the map shop first,
// then the game shop. The game shell implements it.
class ShopItemLookup {
public:
    virtual ~ShopItemLookup() = default;
    // The item of that name, or none.
    virtual const ShopItem* FindShopItem(const std::string& name) const = 0;
};

}  // namespace Lumo
