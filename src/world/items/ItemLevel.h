#pragma once

#include <vector>

#include "world/toolkit/Singleton.h"
#include "world/toolkit/WorldMath.h"

namespace Lumo {

class tcamera;
class titem;
class titem_templ;
class tworld;

// The level the level items live on, as the items, pests and weather reach
// it: its parallax layers seen through its camera, the running world, the
// level items and the making and deleting of one. The level manager
// implements it and publishes itself for as long as it lives; between level
// managers there is none.
class ItemLevel : public Singleton<ItemLevel> {
public:
    ~ItemLevel() override = default;

    // Layers.
    virtual int GetDefaultLayerIdx() const = 0;
    virtual int GetNumLayersMax() const = 0;
    virtual LumoVector2 ScreenToLayer(const tcamera& camera, const LumoVector2& point,
                                      int layer) const = 0;
    virtual LumoVector2 LayerToScreen(const tcamera& camera, const LumoVector2& point,
                                      int layer) const = 0;
    virtual const tcamera& GetCamera() const = 0;
    virtual tcamera& GetCamera() = 0;

    virtual tworld& GetWorld() = 0;

    // The level items at the top of the hierarchy.
    virtual const std::vector<titem*>& GetRoots() const = 0;
    // The item of the template's kind, or none; with add it gets the next
    // free id and becomes the last level item.
    virtual titem* CreateItem(const titem_templ& templ, bool add) = 0;
    // Tells the level items' listener, unlinks the item, drops it from the
    // roots and deletes it with its subtree; false for none.
    virtual bool DeleteNode(titem* node) = 0;
};

}  // namespace Lumo
