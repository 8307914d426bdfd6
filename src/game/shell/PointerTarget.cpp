/*
 * Lets the level drop pointer entries that point at a node about to be deleted. Forget checks each
 * of the four entries against the node's subtree and clears a match.
 */
#include "game/shell/PointerTarget.h"

#include "world/climate/TItemUpgrade.h"
#include "world/items/TFallItem.h"
#include "world/scene/TNode.h"
#include "world/tree/TShape.h"

namespace Lumo {

bool IsSameOrBelow(const tnode_* entry, const tnode_* node) {
    // Climbs from the entry through its parents until the chain ends, so a descendant at any depth
    // matches.
    for (const tnode_* at = entry; at != nullptr; at = at->get_parent_node()) {
        if (at == node) {
            return true;
        }
    }
    return false;
}

namespace {
template <typename Node>
void ForgetIfSame(Node*& entry, const tnode_* node) {
    if (entry != nullptr && IsSameOrBelow(entry, node)) {
        entry = nullptr;
    }
}
}  // namespace

void PointerTarget::Forget(const tnode_* node) {
    // A null node would match nothing anyway, since the walk stops before reaching null.
    if (node == nullptr) {
        return;
    }
    ForgetIfSame(shape, node);
    ForgetIfSame(hovered, node);
    ForgetIfSame(held, node);
    ForgetIfSame(hoveredDevice, node);
}

}  // namespace Lumo
