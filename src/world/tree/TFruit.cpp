/*
 * Flowers and fruits of a tree, each run by timers taken from the tree kind's flower or fruit
 * period over a grow multiplier. A flower steps through the animations of its picture once its
 * branch and neighbouring leaves allow it. The fruit finds that flower among its parent's children
 * and grows only after the flower reaches its last step. At its last step the fruit bends its
 * branch and fades into its overripe look. One step later it resets, restarts its flower and drops
 * a detached copy that lands below the trunk and fades out as its rot countdown runs down.
 */
#include "world/toolkit/WorldMath.h"
#include "world/tree/TFruit.h"

#include "world/scene/TNodeAffMgr.h"
#include "world/toolkit/RandomTable.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"

namespace Lumo {

namespace {


// The owning tree's listener, or null when the shape has no tree.
tree_listener* listener_of(const tshape& shape) {
    const tree* owner = shape.get_tree();
    return owner != nullptr ? owner->get_listener() : nullptr;
}

// False for a shape without a tree, so such a shape never counts as paused.
bool tree_paused(const tshape& shape) {
    const tree* owner = shape.get_tree();
    return owner != nullptr && owner->is_paused();
}

// Step time and timer become the kind's period (flowers or fruit) over the
// multiplier; nothing changes without a tree or a period.
void take_step_time(const tshape& shape, float TreeDesc::*period, float multiplier, float& stepTime,
                    float& stepTimer) {
    const tree* owner = shape.get_tree();
    if (owner == nullptr || owner->get_kind().*period <= 1e-6f) {
        return;
    }
    // With a period of 6 and a multiplier of 2 the step time is 3, and the timer restarts at 3.
    stepTime = owner->get_kind().*period / multiplier;
    stepTimer = stepTime;
}

}  // namespace

// The base constructor has already shown the template picture, so the step count is that picture's
// animation count. The step time keeps its default of 3 until a tree supplies a period.
tfruitovary::tfruitovary(const ShapeTemplate* templ) : tshape(templ) {
    mStepCount = get_anim_count();
    show_anim_if_more_than(0, 0, 0.0f);
    mStepTimer = mStepTime;
}

void tfruitovary::take_step_time() {
    Lumo::take_step_time(*this, &TreeDesc::flowers_grow_period, mGrowMultiplier, mStepTime,
                         mStepTimer);
}

// Only a tree can supply the period, so the step time is worked out again once the owner is set.
void tfruitovary::set_tree(tree* owner) {
    tshape::set_tree(owner);
    take_step_time();
}

void tfruitovary::set_grow_multiplier(float multiplier) {
    mGrowMultiplier = multiplier;
    take_step_time();
}

void tfruitovary::update(float dt) {
    // Children and the step timer both run at the multiplied rate: with a multiplier of 2, a dt of
    // 0.5 takes 1 off the timer.
    const float scaled = dt * mGrowMultiplier;
    update_node(scaled);
    // The children have already been updated, so a paused or fully opened flower still animates
    // its subtree.
    if (tree_paused(*this) || is_at_last_step()) {
        return;
    }
    // A flower starts only when ready; once started and shown it goes on.
    if (!is_ready() && (get_alpha() <= 1e-6f || mStep < 0)) {
        return;
    }
    mStepTimer -= scaled;
    if (mStepTimer < 0.0f) {
        grow();
    }
}

bool tfruitovary::is_ready() {
    const tree* owner = get_tree();
    tshape* parent = get_parent();
    if (owner == nullptr || parent == nullptr || owner->is_paused() ||
        !parent->is_branch_or_trunk() || !owner->is_comfortable() || parent->is_withered()) {
        return false;
    }
    bool specialLeafBeside = false;
    // Every leaf beside the flower must be healthy, and none may be ready yet unopened; one such
    // leaf blocks the flower.
    for (tshape* child = parent->get_first_child(); child != nullptr;
         child = child->get_next_sibling()) {
        if (child->get_kind() != kLeaf) {
            continue;
        }
        if (child->is_withered() || (child->is_ready() && !child->is_grown())) {
            return false;
        }
        specialLeafBeside = specialLeafBeside || static_cast<tleaf*>(child)->is_special();
    }
    // The special flower opens only beside a leaf whose is_special is true.
    if (get_shape_template()->id == ShapeTemplate::kSpecialFlowerId && !specialLeafBeside) {
        return false;
    }
    // For example, with a fruiting start phase of 2, a flower on a branch of phase 1 is not ready.
    return parent->get_phase() >= owner->get_kind().fruiting_start_phase_idx;
}

void tfruitovary::grow() {
    // Waits while a node animation runs on the flower. The special flower checks readiness again
    // because grow can be reached while it is already started.
    if (is_animated() ||
        (get_shape_template()->id == ShapeTemplate::kSpecialFlowerId && !is_ready())) {
        return;
    }
    set_alpha(1.0f);
    ++mStep;
    // With 4 animations the shown steps are 0 to 3. A grow past step 3 leaves the step at 4 and
    // hides the flower. With a picture of no animations, the first grow does this at once.
    if (mStep >= mStepCount) {
        mStep = mStepCount;
        set_alpha(0.0f);
        return;
    }
    if (tree_listener* listener = listener_of(*this)) {
        // Step 0 is the flower's appearance; every later step is reported as growth.
        if (mStep == 0) {
            listener->on_flower_appeared(this);
        } else {
            listener->on_flower_grew(this);
        }
    }
    get_drawable().change_anim(mStep, 0.0f);
    // At the last step the timer becomes the picture's animation duration, or 0 without a picture;
    // otherwise it is one step time over the multiplier.
    if (is_at_last_step()) {
        const timg* image = get_drawable().get_current();
        mStepTimer = image != nullptr ? image->get_anim_duration() : 0.0f;
    } else {
        mStepTimer = mStepTime / mGrowMultiplier;
    }
}

void tfruitovary::restart(bool showFirstImage) {
    mGrowMultiplier = 1.0f;
    mStarted = false;
    mStep = -1;
    if (showFirstImage) {
        show_anim_if_more_than(0, 0, 0.0f);
        set_alpha(0.0f);
    }
    // take_step_time also resets the timer to a full step, so the random wait must be set after
    // it.
    take_step_time();
    mStepTimer = (0.3f + 0.7f * RandomTable::NextFloat()) * mStepTime;
}

tfruit::tfruit(const ShapeTemplate* templ) : tshape(templ) {}

void tfruit::take_step_time() {
    Lumo::take_step_time(*this, &TreeDesc::fruits_grow_period, mGrowMultiplier, mStepTime,
                         mStepTimer);
}

void tfruit::set_tree(tree* owner) {
    tshape::set_tree(owner);
    take_step_time();
    // A countdown of 9 is above kRotTime, so the fruit does not count as on the ground until a
    // landing sets the countdown to kRotTime.
    mRotCountdown = kRotTime + 1.0f;
}

void tfruit::set_grow_multiplier(float multiplier) {
    mGrowMultiplier = multiplier;
    take_step_time();
}

bool tfruit::reset() {
    if (timg* image = get_drawable().get_current()) {
        image->Set(timg::kDrawScale, true);
    }
    // A fruit that bent its branch on ripening hands the bend back to the tree, and the record is
    // dropped.
    if (mBend != nullptr) {
        if (tree* owner = get_tree()) {
            owner->end_swing(mBend);
        }
        mBend = nullptr;
    }
    set_alpha(0.0f);
    // A zero draw scale together with zero alpha makes the fruit unclickable and not present.
    set_draw_scale(LumoVector2(0.0f, 0.0f));
    mGrowMultiplier = 1.0f;
    mStep = -1;
    take_step_time();
    return true;
}

bool tfruit::is_clickable() {
    const LumoVector2 scale = get_draw_scale();
    return scale.x > 1e-6f && scale.y > 1e-6f && get_alpha() > 1e-6f;
}

bool tfruit::is_rotting() const {
    // For example, a countdown of 0.5 out of 8 is a share of 0.0625, which is rotting. A fruit
    // still on the branch keeps 9, a share above 1, and is not.
    const float share = kRotTime > 1e-6f ? mRotCountdown / kRotTime : 1.0f;
    return share < 0.1f;
}

bool tfruit::is_overripe() const {
    const timg* image = const_cast<tfruit*>(this)->get_drawable().get_current();
    return image != nullptr && image->get_anim_index() == kOverripeAnim;
}

void tfruit::start_overripe() {
    tdraw_subst& drawable = get_drawable();
    const timg* ripe = drawable.get_current();
    // Needs a current picture with more than one animation.
    if (ripe == nullptr || get_anim_count() <= kOverripeAnim) {
        return;
    }
    // The overripe picture sizes itself as the ripe one does, and covers it
    // as it fades in, so the fruit darkens without turning see-through.
    const bool nodeScale = ripe->Has(timg::kDrawScale);
    drawable.set_keep_previous_opaque(true);
    // The cross-fade lasts for what is left of the step timer, so it ends when the fruit steps
    // past its ripe step and falls.
    drawable.change_anim(kOverripeAnim, std::max(mStepTimer, 0.0f));
    if (timg* overripe = drawable.get_current()) {
        overripe->Set(timg::kDrawScale, nodeScale);
    }
}

bool tfruit::is_present() const {
    return get_alpha() > 1e-6f && mStep >= 0;
}

tfruitovary* tfruit::get_flower() {
    // The flag is set before the search, so a fruit without a flower sibling keeps answering null.
    if (Has(kFlowerFound)) {
        return mFlower;
    }
    Set(kFlowerFound, true);
    if (tshape* parent = get_parent()) {
        for (tshape* child = parent->get_first_child(); child != nullptr;
             child = child->get_next_sibling()) {
            if (child->get_kind() == kFlower) {
                mFlower = static_cast<tfruitovary*>(child);
            }
        }
    }
    return mFlower;
}

bool tfruit::may_step() {
    tfruitovary* flower = get_flower();
    if (tree_paused(*this) || flower == nullptr) {
        return false;
    }
    // A fruit already shown and started may keep stepping. A new one waits for its flower's last
    // step, the flower at full x scale and its own y scale at full.
    if (get_alpha() > 1e-6f && mStep >= 0) {
        return true;
    }
    const LumoVector2 scale = get_scale_2d();
    return flower->is_at_last_step() && flower->get_scale_2d().x >= kFull && scale.y >= kFull &&
           scale.x > 0.0f && scale.y > 0.0f;
}

void tfruit::update(float dt) {
    update_node(dt);
    if (Has(kDetached)) {
        // Only a landed copy has a countdown of at most kRotTime. For example, 0.4 left is a share
        // of 0.05, which gives an alpha of 0.5. A detached copy never grows.
        if (mRotCountdown <= kRotTime) {
            mRotCountdown = std::max(0.0f, mRotCountdown - dt);
            const float share = kRotTime > 1e-6f ? mRotCountdown / kRotTime : 1.0f;
            set_alpha(share < 0.1f ? share / 0.1f : 1.0f);
        }
        return;
    }
    // Keeps a fruit that has not started at zero draw scale, and so invisible.
    if (mStep < 0) {
        set_draw_scale(LumoVector2(0.0f, 0.0f));
    }
    // A fruit hangs straight down whatever its branch does.
    set_world_angle_2d(0.0f);
    mStepTimer -= dt;
    // On the last shown step (step 2) with a step time of 3, the overripe fade begins once under
    // 1.5 of the timer is left.
    if (mStep == kStepCount - 1 && !tree_paused(*this) && !is_overripe() &&
        mStepTimer < kOverripeShare * mStepTime) {
        start_overripe();
    }
    if (mStepTimer < 0.0f && may_step()) {
        grow();
    }
}

void tfruit::grow() {
    tfruitovary* flower = get_flower();
    // A started or ready flower lets the fruit step, and its first step picks its picture. A
    // hidden or unstarted fruit whose flower does neither restarts the flower and resets itself
    // instead of stepping.
    if (flower != nullptr && (flower->is_started() || flower->is_ready())) {
        if (mStep < 0) {
            choose_image();
        }
    } else if (get_alpha() <= 1e-6f || mStep < 0) {
        if (flower != nullptr) {
            flower->restart(false);
        }
        reset();
        return;
    }
    ++mStep;
    // Steps 0 to 2 are shown; stepping past 2 detaches the fruit and reports its fall.
    if (mStep == kStepCount) {
        detach(this, true);
    } else {
        if (timg* image = get_drawable().get_current()) {
            image->Set(timg::kDrawScale, false);
        }
        set_alpha(1.0f);
        // The pulse grows the fruit by a third each step: step 0 goes from 0 to 0.333, and step 2
        // from 0.667 to 1.
        const float from = static_cast<float>(mStep) / kStepCount;
        const float to = static_cast<float>(mStep + 1) / kStepCount;
        if (TNodeAffMgr* affectors = TNodeAffMgr::GetInstance()) {
            affectors->AddPulse(this, from, to, 0.2f, 0.6f);
        }
        // Only step 0 starts from zero, so the fruit's appearance is reported once.
        if (from < 1e-6f && to > 1e-6f) {
            if (tree_listener* listener = listener_of(*this)) {
                listener->on_fruit_appeared(this);
            }
        }
        // Step 2 is the ripe step: the parent branch is bent once, and the ripeness is reported.
        if (mStep + 1 == kStepCount && mBend == nullptr) {
            if (tree* owner = get_tree()) {
                mBend = owner->start_bend(get_parent(), 0.07f, 0.5f);
            }
            if (tree_listener* listener = listener_of(*this)) {
                listener->on_fruit_ripe(this);
            }
        }
    }
    // The timer also restarts after a detach, on the fruit now reset on the branch.
    take_step_time();
    mStepTimer = mStepTime;
}

void tfruit::choose_image() {
    tshape* parent = get_parent();
    if (parent != nullptr && parent->is_branch_or_trunk()) {
        // The first leaf beside the fruit that has a picture and special fruits left pays one of
        // them, and a leaf left with none withers. A leaf that is neither golden nor money still
        // pays one, and the search goes on to the next leaf.
        for (tshape* child = parent->get_first_child(); child != nullptr;
             child = child->get_next_sibling()) {
            if (child->get_kind() != kLeaf) {
                continue;
            }
            auto* leaf = static_cast<tleaf*>(child);
            const std::string leafImage = leaf->get_image_name();
            if (leafImage.empty() || leaf->get_special_fruits() <= 0) {
                continue;
            }
            leaf->set_special_fruits(leaf->get_special_fruits() - 1);
            if (leaf->get_special_fruits() == 0) {
                tree::wither_leaf(leaf, 1.0f);
            }
            if (leafImage == tleaf::kGoldenLeaf) {
                get_drawable().set_anim(kDiamond, -1, 0.0f);
                return;
            }
            if (leafImage == tleaf::kMoneyLeaf) {
                get_drawable().set_anim(kWad, -1, 0.0f);
                return;
            }
        }
    }
    // Reached when no leaf gave a golden or money picture.
    show_template_image();
}

tfruit* tfruit::detach(tfruit* fruit, bool tell) {
    // The picture name, look and world position are read before reset changes the fruit.
    const std::string imageName = fruit->get_image_name();
    // The falling fruit keeps the look it had: an overripe one stays so.
    const int look = fruit->is_overripe() ? kOverripeAnim : -1;
    const LumoVector2 position = fruit->get_world_position_2d();
    fruit->reset();
    if (tfruitovary* flower = fruit->get_flower()) {
        flower->restart(true);
    }
    auto* copy = new tfruit(fruit->get_shape_template());
    copy->set_draw_priority(10000);
    copy->get_drawable().set_anim(imageName, look, 0.0f);
    // The detached flag confines the copy's update to rotting. set_tree then gives it a countdown
    // above kRotTime until it lands.
    copy->Set(kDetached, true);
    tree* owner = fruit->get_tree();
    copy->set_tree(owner);
    copy->set_phase(0);
    copy->set_world_position_2d(position);

    tshape* trunk = owner != nullptr ? owner->get_trunk() : nullptr;
    // Without a trunk the copy is returned unattached and does not fall.
    if (trunk == nullptr) {
        return copy;
    }
    tree::attach(copy, trunk, true);
    const float distance =
        std::max(0.0f, trunk->get_world_position_2d().y - copy->get_world_position_2d().y + 20.0f);
    const float velocity = owner->get_kind().fruits_fall_velocity;
    const float duration = velocity > 1e-6f ? distance / velocity : 0.0f;
    if (TNodeAffMgr* affectors = TNodeAffMgr::GetInstance()) {
        if (tnode_aff* fall = affectors->AddFruitFall(copy, distance, duration)) {
            // The copy listens, so the landing reaches its own on_affector_finished.
            fall->set_listener(copy);
        }
    }
    if (tell) {
        if (tree_listener* listener = owner->get_listener()) {
            listener->on_fruit_falling(copy);
        }
    }
    return copy;
}

void tfruit::on_affector_finished(tnode_aff* affector) {
    // Only a finished affector of kind 4 counts as the landing; any other is ignored.
    if (affector == nullptr || affector->get_kind() != 4) {
        return;
    }
    if (tree_listener* listener = listener_of(*this)) {
        listener->on_fruit_landed(this);
    }
    // Setting the countdown to kRotTime makes the copy count as on the ground and starts the fade
    // in update.
    mRotCountdown = kRotTime;
}

}  // namespace Lumo
