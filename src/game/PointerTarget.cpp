/*
 * Clears each pointer-tracking field that points at a node being removed, comparing them all as
 * tnode_ pointers.
 */
#include "game/PointerTarget.h"

#include "world/TFallItem.h"
#include "world/TItemUpgrade.h"
#include "world/TShape.h"

namespace Lumo {

namespace {
template <typename Node>
void ForgetIfSame(Node*& entry, const tnode_* node) {
    // The cast lets fields of different node types be compared with the one tnode_ pointer.
    if (entry != nullptr && static_cast<const tnode_*>(entry) == node) {
        entry = nullptr;
    }
}
}  // namespace

void PointerTarget::Forget(const tnode_* node) {
    if (node == nullptr) {
        return;
    }
    ForgetIfSame(shape, node);
    ForgetIfSame(hovered, node);
    ForgetIfSame(held, node);
    ForgetIfSame(hoveredDevice, node);
}

}  // namespace Lumo
