#pragma once

#include <string>
#include <vector>

namespace Lumo {

// One item of a shop catalogue as the world sees it: the garden device or
// decoration a level item is made from. A plain record copied by value.
struct ShopItem {
    // One climate or timer value of an item; unset slots hold (0, false).
    struct EffectSlot {
        float value = 0.0f;
        bool set = false;
    };

    // Slots of the effect values.
    static constexpr int kWetVelocity = 0;
    static constexpr int kTempVelocity = 1;
    static constexpr int kAffectDuration = 2;
    static constexpr int kTimeMax = 3;
    static constexpr int kEffectTime = 4;
    static constexpr int kFruitGrowMultiplier = 5;
    static constexpr int kEffectSlotCount = 16;

    // Resource ids of the item's pictures; -1 for none.
    int map_image = -1;
    int shop_image = -1;
    int silhouette_image = -1;
    int game_image = -1;
    // The identity used for unlocking, finding and storing the item.
    std::string name;
    std::wstring title;
    std::wstring text;
    int cost = 0;
    // The page type; for a garden device which device it is.
    int type = -1;
    int level = -1;
    // 0 a fixed garden item, 1 a plain item for a free slot, 2 a device.
    int purp = -1;
    // Empty, or kEffectSlotCount entries.
    std::vector<EffectSlot> effects;
    int bx = 0;
    int by = 0;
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
