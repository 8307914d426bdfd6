#pragma once

#include "world/items/TFallItem.h"

namespace Lumo {

class tfall_leaf;
class tleafovary;

// What the play screen hears of the leaves the player handles.
class tfall_leaf_listener {
public:
    virtual ~tfall_leaf_listener() = default;
    virtual void on_item_grabbed(tfall_leaf* item) = 0;
    virtual void on_item_dropped(tfall_leaf* item) = 0;
    virtual void on_item_attached(tfall_leaf* item) = 0;
};

// A leaf, spray, golden or money leaf: caught, it holds still; dropped on a
// ready leaf bud it grows leaves there, else it falls on.
class tfall_leaf : public tfall_itm {
public:
    // How a dropped leaf that found no bud falls again.
    static constexpr float kFallDistance = 600.0f;
    static constexpr float kFallDuration = 0.6f;
    // The frame a held leaf shows.
    static constexpr float kHeldLookTime = 0.9f;

    tfall_leaf(const titem_templ& templ, const FallingItemDesc& kind);

    // Holds the leaf's look, stops its fall and its fade.
    void grab() override;
    // On a ready leaf bud the item's effect; anywhere else it falls again.
    void drop_on(tshape* shape) override;
    // The effect of the item's kind on the bud: one leaf, a spray of them,
    // or a golden or money leaf.
    void apply_to(tleafovary* bud);

    tfall_leaf_listener* get_listener() const { return mListener; }
    void set_listener(tfall_leaf_listener* listener) { mListener = listener; }

private:
    // The bud grows a leaf drawn as the picture, marked as a bonus leaf.
    void grow_special_leaf(tleafovary* bud, const char* picture);

    tfall_leaf_listener* mListener = nullptr;
};

}  // namespace Lumo
