// The level manager's factory of falling items.
#include <memory>
#include <string>

#include "data/DataLoad.h"
#include "world/items/TFallLeaf.h"
#include "world/level/TLevelMgr.h"

namespace Lumo {

namespace {

// Types 0 to 5 are leaf kinds and are built as tfall_leaf, and type 6 is built as tbonus_spray, so
// this bound splits the two constructors.
constexpr int kLastLeafType = 5;
constexpr int kBonusType = 6;

// Adds `by` to the draw priority of the node and, recursively, of every descendant, so the scene
// keeps its inner order while being lifted onto the item. For example, with an item priority of
// 10, children at 0 and 2 become 10 and 12.
void RaiseDrawPriorities(titem* node, int by) {
    node->set_draw_priority(node->get_draw_priority_value() + by);
    for (titem* child = node->get_first_child(); child != nullptr;
         child = child->get_next_sibling()) {
        RaiseDrawPriorities(child, by);
    }
}

}  // namespace

titem* TLevelMgr::MakeFallingItem(const titem_templ& templ) {
    // The scope's load is the one asked below whether it is over budget when a scene copy fails.
    const DataLoadScope scope;
    const FallingItemDesc kind = FindFallingItemDesc(templ.str_id);
    // An unknown name gives the empty record, whose type 7 would also fail this range check;
    // either way no item is made.
    if (kind.IsEmpty() || kind.type < 0 || kind.type > kBonusType) {
        return nullptr;
    }
    // The unique_ptr deletes the half-built item on the early return below.
    std::unique_ptr<titem> item(kind.type <= kLastLeafType
                                    ? static_cast<titem*>(new tfall_leaf(templ, kind))
                                    : new tbonus_spray(templ, kind));
    std::string path;
    // A file name that JoinLevelsDir refuses skips the look entirely, and the item is still
    // returned.
    if (LevelCatalog::JoinLevelsDir(kind.item_filename, path)) {
        SceneCopy outcome = SceneCopy::kUnreadable;
        if (titem* scene = CopyScene(path, outcome)) {
            MergeFallingScene(*item, scene);
        } else if (outcome == SceneCopy::kRefused || scope.Load().OverBudget()) {
            // Its look was refused, or the load copies no more: the item
            // would be one without its look.
            return nullptr;
        }
    }
    // The caller takes ownership of the item.
    return item.release();
}

void TLevelMgr::MergeFallingScene(titem& item, titem* scene) {
    tdraw_subst& drawable = item.get_drawable();
    drawable.show_still_then_first_anim(scene->get_str_id(), 0.0f);
    RaiseDrawPriorities(scene, item.get_draw_priority());
    titem* child = scene->get_first_child();
    while (child != nullptr) {
        // The next sibling is read before SetParent, because moving the child under the item can
        // change its sibling link.
        titem* next = child->get_next_sibling();
        SetParent(child, &item, false);
        child = next;
    }
    // The scene's children now hang under the item, so only the emptied scene node is deleted.
    DeleteNode(scene);
}

}  // namespace Lumo
