/*
 * Gives the leaves, leaf buds and branches of a tree their behaviour: what reset restores, when a
 * click counts, what growing does and when each is ready to grow. A bud's grow opens a leaf of the
 * nearest branch above it and then hides itself. A branch's update counts down its grow delay and
 * asks the owning tree for the next phase once ready. It also counts down a pending restore timer
 * and then hands the branch to the tree to restore. Its bonus particle effect is moved to a random
 * point of its current picture each update and drawn only while the branch is stopped.
 */
#include "world/toolkit/WorldMath.h"
#include "world/tree/TTreeShapes.h"

#include "world/toolkit/RandomTable.h"
#include "world/tree/TTree.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace Lumo {

namespace {


// A shape without a parent counts as unhealthy, so a parentless leaf or branch is never clickable.
bool parent_is_healthy(const tshape& shape) {
    const tshape* parent = shape.get_parent();
    return parent != nullptr && !parent->is_withered();
}

}  // namespace

tleaf::tleaf(const ShapeTemplate* templ) : tshape(templ) {
    show_anim_if_more_than(0, 0, 0.0f);
}

bool tleaf::reset() {
    set_alpha(0.0f);
    mSpecialFruits = 0;
    show_template_image();
    show_anim_if_more_than(0, 0, 0.0f);
    Set(kGrown | kWithered, false);
    return true;
}

bool tleaf::is_clickable() {
    return parent_is_healthy(*this) && is_grown() && is_withered();
}

void tleaf::grow() {
    set_alpha(1.0f);
    Set(kGrown, true);
}

bool tleaf::is_tearable() {
    return is_withered() && get_world_alpha() >= kFull && has_full_scale();
}

bool tleaf::is_special() const {
    const std::string name = get_image_name();
    return name == kGoldenLeaf || name == kMoneyLeaf;
}

bool tleafovary::reset() {
    set_alpha(1.0f);
    Set(kGrown, false);
    return true;
}

bool tleafovary::is_clickable() {
    return is_ready() && get_alpha() >= 1.0f;
}

void tleafovary::grow() {
    // A bud that is not at full size keeps its alpha and stays ungrown.
    if (!is_ready()) {
        return;
    }
    tshape* branch = get_parent();
    // Leaves and buds may hang under other non-branch shapes, so the walk climbs until it meets a
    // branch or the trunk.
    while (branch != nullptr && !branch->is_branch_or_trunk()) {
        branch = branch->get_parent();
    }
    if (branch != nullptr) {
        // The linked leaf is used when it can open; otherwise, including when it has already
        // opened, the first ready, unopened leaf of the branch becomes the new link.
        if (mLinkedLeaf != nullptr && mLinkedLeaf->is_ready() && !mLinkedLeaf->is_grown()) {
            mLinkedLeaf->grow();
        } else {
            for (tshape* child = branch->get_first_child(); child != nullptr;
                 child = child->get_next_sibling()) {
                if (child->get_kind() == kLeaf && child->is_ready() && !child->is_grown()) {
                    mLinkedLeaf = static_cast<tleaf*>(child);
                    mLinkedLeaf->grow();
                    break;
                }
            }
        }
    }
    // The bud hides and counts as grown even when no leaf opened; callers tell the two apart with
    // lacks_grown_leaf.
    set_alpha(0.0f);
    Set(kGrown, true);
}

bool tleafovary::lacks_grown_leaf() const {
    return mLinkedLeaf == nullptr || !mLinkedLeaf->is_grown();
}

bool tbranch::is_clickable() {
    return parent_is_healthy(*this) && is_withered();
}

void tbranch::grow() {
    // A branch without a tree never grows and keeps its old delay.
    if (tree* owner = get_tree()) {
        mGrowDelay = owner->get_kind().grow_delay;
        owner->grow_branch(this);
    }
}

bool tbranch::is_ready() {
    if (const tree* owner = get_tree()) {
        if (owner->is_paused() || !owner->is_comfortable()) {
            return false;
        }
    }
    // A branch with no children, or a withered one, never moves to the next phase.
    if (get_first_child() == nullptr || is_withered()) {
        return false;
    }
    if (const tshape* parent = get_parent();
        parent != nullptr && parent->get_phase() < get_phase()) {
        return false;
    }
    bool hasChildBranch = false;
    bool childBranchCaughtUp = false;
    for (tshape* child = get_first_child(); child != nullptr; child = child->get_next_sibling()) {
        const int kind = child->get_kind();
        // Any leaf at full size that has not opened holds the branch back.
        if (kind == kLeaf && child->is_ready() && !child->is_grown()) {
            return false;
        }
        if (kind == kBranch) {
            hasChildBranch = true;
            // The trunk waits for a branch already in a later phase; a branch
            // only for one that reached its own.
            const bool caughtUp = get_kind() == kTrunk ? child->get_phase() > get_phase()
                                                       : child->get_phase() >= get_phase();
            childBranchCaughtUp = childBranchCaughtUp || caughtUp;
        }
    }
    // For example, a trunk in phase 2 with child branches in phases 2 and 3 is ready through the
    // one in phase 3, while a branch in phase 2 is ready with a child in phase 2.
    return !hasChildBranch || childBranchCaughtUp;
}

void tbranch::update(float dt) {
    if (mBonusEffect == nullptr) {
        if (const TParticleSystemMgr* effects = TParticleSystemMgr::GetInstance()) {
            mBonusEffect = effects->CreateSystem(kBonusEffect);
        }
    }
    update_node(dt);
    // The delay keeps falling while the branch waits, so a branch that becomes ready after a long
    // wait grows at once; grow then resets the delay.
    mGrowDelay -= dt;
    if (mGrowDelay < 0.0f && is_ready()) {
        grow();
    }
    // A value of -1 means no restore is pending. It is set back to -1 before restore_branch, so
    // each timer restores the branch only once.
    if (mRestoreTimer > -1.0f) {
        mRestoreTimer -= dt;
        if (mRestoreTimer < 0.0f) {
            mRestoreTimer = -1.0f;
            if (tree* owner = get_tree()) {
                owner->restore_branch(this);
            }
        }
    }
    if (mBonusEffect != nullptr) {
        place_bonus_effect();
        // The effect advances by a fixed 0.01 each update, whatever dt is.
        mBonusEffect->Update(0.01f);
    }
}

void tbranch::place_bonus_effect() {
    timg* image = get_drawable().get_current();
    if (image == nullptr) {
        return;
    }
    const ImageBounds bounds = image->get_bounds();
    const float across = RandomTable::NextFloat();
    const float down = RandomTable::NextFloat();
    // For example, bounds at x 10 with width 40 and a random 0.5 place the effect at x 30.
    mBonusEffect->SetPosition(bounds.x + across * bounds.width, bounds.y + down * bounds.height);
}

void tbranch::draw(Graphics& graphics) {
    tshape::draw(graphics);
    if (mBonusEffect != nullptr && Has(kStopped)) {
        mBonusEffect->Draw(graphics);
    }
}

bool tbranch::has_no_grown_leaf_ovary() const {
    for (tshape* child = get_first_child(); child != nullptr; child = child->get_next_sibling()) {
        // Only direct children are checked, so a bud under another shape of the branch does not
        // count.
        if (child->get_kind() == kLeafBud && child->is_grown()) {
            return false;
        }
    }
    return true;
}

}  // namespace Lumo
