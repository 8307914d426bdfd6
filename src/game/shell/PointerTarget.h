#pragma once

namespace Lumo {

class tfall_itm;
class titem_upgrade;
class tnode_;
class tshape;

// True when the entry is the node or one of its descendants.
bool IsSameOrBelow(const tnode_* entry, const tnode_* node);

// What lies under the player's pointer during a level and what the player
// carries. Every entry borrows a node of the level, so a node on its way out
// must be forgotten before it is deleted.
struct PointerTarget {
    tshape* shape = nullptr;
    tfall_itm* hovered = nullptr;
    tfall_itm* held = nullptr;
    titem_upgrade* hoveredDevice = nullptr;

    // Clears every entry that names the node or a node below it: deleting a
    // node deletes its subtree.
    void Forget(const tnode_* node);
    void Clear() { *this = PointerTarget(); }
};

}  // namespace Lumo
