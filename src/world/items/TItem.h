#pragma once

#include <string>
#include <utility>
#include <vector>

#include "world/scene/TNode.h"
#include "world/toolkit/LoadReceipt.h"
#include "world/toolkit/WorldMath.h"

namespace Lumo {

// What a level item is made from: its kind and the name of the picture,
// tree kind, shop item, pest kind, particle system or falling item kind.
class titem_templ {
public:
    static constexpr int kImage = 0;
    static constexpr int kAnimation = 1;
    static constexpr int kTree = 2;
    static constexpr int kUpgrade = 3;
    static constexpr int kPest = 4;
    static constexpr int kParticleSystem = 5;
    static constexpr int kFallingItem = 6;
    static constexpr int kNone = 7;

    titem_templ(int itemType, std::string strId) : item_type(itemType), str_id(std::move(strId)) {}
    virtual ~titem_templ() = default;

    int item_type;
    std::string str_id;
};

// A thing standing in a level: a scene node that knows its kind, the name it
// was made from and the parallax layer it lives in. The concrete kinds draw
// and update themselves.
class titem : public tnode<titem> {
public:
    // The layer is the level manager's default layer; kind and name are
    // copied from the template.
    explicit titem(const titem_templ& templ);
    ~titem() override = default;

    // Reads "layer_idx" (through set_layer; an item without one keeps its
    // layer), then the node attributes.
    bool load_xml(const TiXmlElement* element) override;
    // Writes "str_id", "item_type" and "layer_idx", then the node attributes.
    bool save_xml(TiXmlElement* element) const override;
    // Layers draw above all lower layers whatever the draw priorities within
    // 0..999.
    int get_sort_key() const override { return get_draw_priority() + 1000 * mLayerIdx; }

    virtual timg* get_current_image();
    // Touching rectangles do not intersect; an item without bounds intersects
    // a rectangle holding its position (left and top edges inside).
    virtual bool intersects_rect(const FRect& rect);
    // The box of the current image in world coordinates; false without one.
    virtual bool get_bounds(FRect& bounds);

    // Gives the item and all its descendants the layer; an index outside the
    // level manager's layers changes nothing.
    void set_layer(int index);
    int get_layer() const { return mLayerIdx; }
    const titem_templ& get_item_template() const { return mTemplate; }
    int get_item_type() const { return mTemplate.item_type; }
    const std::string& get_str_id() const { return mTemplate.str_id; }

    // The view, a rectangle in screen coordinates, with its origin taken into
    // the item's layer through the level manager's camera, tested with
    // intersects_rect.
    bool intersects_in_layer(const FRect& view);

    // Depth-first pre-order collectors over a subtree.
    static void collect_by_item_type(titem* node, int itemType, std::vector<titem*>& out);
    static void collect_in_view(titem* node, const FRect& view, std::vector<titem*>& out);
    static void collect_of_type_in_rect(titem* node, const FRect& view, int itemType,
                                        std::vector<titem*>& out);

    // What the item's copy paid the budget of the level's items, given back
    // when the item goes (TLevelMgr::SpawnItem, TLevelMgr::LoadItemScene).
    void hold_receipt(LoadReceipt receipt) { mReceipt = std::move(receipt); }

private:
    void set_layer_of_subtree(int index);

    int mLayerIdx;
    titem_templ mTemplate;
    LoadReceipt mReceipt;
};

}  // namespace Lumo
