/*
 * Gives level items their layer, template and bounds handling. An item copies its template and
 * points the node at that copy, and it reads and writes its layer with the node's XML. Rectangle
 * tests use its current image or, when it has none, its position. Layer views map a screen
 * rectangle into the item's layer before testing, and static collectors walk a subtree
 * depth-first.
 */
#include "world/items/TItem.h"

#include <tinyxml.h>

#include "world/items/ItemLevel.h"

namespace Lumo {

titem::titem(const titem_templ& templ)
    : mLayerIdx(ItemLevel::GetInstance() != nullptr ? ItemLevel::GetInstance()->GetDefaultLayerIdx()
                                                    : 0),
      mTemplate(templ.item_type, templ.str_id) {
    // The node gets the item's own copy of the template, which lives as long as the item, not the
    // caller's.
    set_template(&mTemplate);
}

bool titem::load_xml(const TiXmlElement* element) {
    if (element == nullptr) {
        return false;
    }
    int layer = 0;
    // A missing or non-integer layer_idx leaves the default layer.
    if (element->QueryIntAttribute("layer_idx", &layer) == TIXML_SUCCESS) {
        set_layer(layer);
    }
    return tnode<titem>::load_xml(element);
}

bool titem::save_xml(TiXmlElement* element) const {
    if (element == nullptr) {
        return false;
    }
    element->SetAttribute("str_id", mTemplate.str_id.c_str());
    element->SetAttribute("item_type", mTemplate.item_type);
    element->SetAttribute("layer_idx", mLayerIdx);
    return tnode<titem>::save_xml(element);
}

timg* titem::get_current_image() {
    return get_drawable().get_current();
}

bool titem::get_bounds(FRect& bounds) {
    timg* image = get_current_image();
    if (image == nullptr) {
        return false;
    }
    const ImageBounds box = image->get_bounds();
    bounds = FRect{box.x, box.y, box.width, box.height};
    return true;
}

bool titem::intersects_rect(const FRect& rect) {
    FRect box;
    if (get_bounds(box)) {
        return FRect::Overlaps(rect, box);
    }
    return FRect::Contains(rect, get_world_position_2d());
}

void titem::set_layer(int index) {
    const ItemLevel* levels = ItemLevel::GetInstance();
    // Without a level manager the count is 0 and every index is refused.
    const int layerCount = levels != nullptr ? levels->GetNumLayersMax() : 0;
    if (index < 0 || index >= layerCount) {
        return;
    }
    set_layer_of_subtree(index);
}

void titem::set_layer_of_subtree(int index) {
    mLayerIdx = index;
    for (titem* child = get_first_child(); child != nullptr; child = child->get_next_sibling()) {
        // Descendants take the index without a new range check; it was checked once at the top.
        child->set_layer_of_subtree(index);
    }
}

bool titem::intersects_in_layer(const FRect& view) {
    FRect inLayer = view;
    if (const ItemLevel* levels = ItemLevel::GetInstance()) {
        // Only the origin moves into the layer; width and height stay in screen units.
        const LumoVector2 origin =
            levels->ScreenToLayer(levels->GetCamera(), LumoVector2(view.x, view.y), mLayerIdx);
        inLayer.x = origin.x;
        inLayer.y = origin.y;
    }
    return intersects_rect(inLayer);
}

void titem::collect_by_item_type(titem* node, int itemType, std::vector<titem*>& out) {
    // node must not be null; each node comes before its children in out.
    if (node->get_item_type() == itemType) {
        out.push_back(node);
    }
    for (titem* child = node->get_first_child(); child != nullptr;
         child = child->get_next_sibling()) {
        collect_by_item_type(child, itemType, out);
    }
}

void titem::collect_in_view(titem* node, const FRect& view, std::vector<titem*>& out) {
    if (node->intersects_in_layer(view)) {
        out.push_back(node);
    }
    for (titem* child = node->get_first_child(); child != nullptr;
         child = child->get_next_sibling()) {
        collect_in_view(child, view, out);
    }
}

void titem::collect_of_type_in_rect(titem* node, const FRect& view, int itemType,
                                    std::vector<titem*>& out) {
    // Both the view test and the type test must pass; a node that fails them still has its
    // children searched.
    if (node->intersects_in_layer(view) && node->get_item_type() == itemType) {
        out.push_back(node);
    }
    for (titem* child = node->get_first_child(); child != nullptr;
         child = child->get_next_sibling()) {
        collect_of_type_in_rect(child, view, itemType, out);
    }
}

}  // namespace Lumo
