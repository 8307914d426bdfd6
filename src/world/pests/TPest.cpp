/*
 * The base of all pests. It owns the command queue that subclasses fill, runs that queue in
 * update, and keeps health, the shown health, the current target and the active image slot. A pest
 * is active, then dying once kill starts the death animation, then dead when that animation
 * signals. The eat and stay commands here are shared by all subclasses and act on the pest's
 * target.
 */
#include "world/pests/TPest.h"
#include "world/toolkit/WorldMath.h"

#include "render/Graphics.h"
#include "render/Image.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/tree/TFruit.h"
#include "world/tree/TTree.h"
#include "world/tree/TreeRoster.h"
#include "world/tree/TreeTimers.h"
#include "world/visuals/ImageEntry.h"
#include "world/visuals/TImgMgr.h"

namespace Lumo {

namespace {


// The health bar's distance above a pest's position.
const LumoVector2 kHealthBarOffset(25.0f, 44.0f);

}  // namespace

tpest::tpest(const titem_templ& templ, const PestDesc& kind)
    : titem(templ),
      mQueue(std::make_unique<ObjectCmdQueue<tpest>>(this)),
      mShownHealth(kind.health),
      mKind(kind),
      mHealth(kind.health) {
    // Priority stays 0 until a target is chosen; take_priority_of then lifts it above a tree.
    set_draw_priority(0);
}

tpest::~tpest() {
    mQueue->DiscardAll();
}

void tpest::on_anim_event(timg* image, int) {
    // Only an event from the kind's death image marks the pest dead; events from other images are
    // ignored.
    if (image != nullptr && has_image(kSlotDeath) && image->get_entry() != nullptr &&
        image->get_entry() == TImgMgr::GetInstance()->Find(mKind.images[kSlotDeath])) {
        mState = kDead;
    }
}

void tpest::draw(Graphics& graphics) {
    get_drawable().draw(graphics);
    if (!mHovered) {
        return;
    }
    // Example: maximum health 10 and shown health 4 give a ratio of 0.4, so the fill is drawn at
    // 40% width. A maximum at or below kTiny shows a full bar.
    const float ratio = mKind.health > kTiny ? mShownHealth / mKind.health : 1.0f;
    draw_bar(graphics, get_world_position_2d() - kHealthBarOffset, ratio);
}

void tpest::draw_bar(Graphics& graphics, const LumoVector2& corner, float ratio) {
    TImgMgr* catalogue = TImgMgr::GetInstance();
    if (catalogue == nullptr) {
        return;
    }
    const int x = static_cast<int>(corner.x);
    const int y = static_cast<int>(corner.y);
    if (Image* frame = catalogue->Find("hells_bar_2")->image) {
        graphics.DrawImage(frame, x, y);
    }
    if (Image* fill = catalogue->Find("hells_bar_1")->image) {
        const int width = static_cast<int>(static_cast<float>(fill->GetWidth()) * ratio);
        graphics.DrawImagePart(fill, x, y, Rect(0, 0, width, fill->GetHeight()));
    }
}

void tpest::update(float dt) {
    // The shown health closes 30 * dt of its gap to the real health: at dt 0.01, going from 10
    // toward 5, it drops to 8.5.
    mShownHealth += (dt / 0.01f * 0.3f) * (mHealth - mShownHealth);
    if (timg* image = get_drawable().get_current()) {
        image->set_hit_mode(1);
    }
    get_drawable().update(dt);
    mQueue->Update(dt);
    // The upright reset comes after the queue, so it overrides any heading a command set this
    // frame.
    if (Has(kKeepUpright)) {
        set_world_angle_2d(0.0f);
    }
}

void tpest::finish_eating() {
    if (mListener != nullptr) {
        mListener->on_pest_ate(this);
    }
}

void tpest::hit() {
    // Each hit costs one point. When health runs out it is clamped at 0 and die is called.
    mHealth -= 1.0f;
    if (mHealth <= 0.0f) {
        mHealth = 0.0f;
        die();
    }
}

void tpest::kill() {
    // The teardown runs only while the pest is active: it removes queued commands and node
    // affectors and starts the death animation if the kind has one. The target is cleared in every
    // state.
    if (mState == kActive) {
        mQueue->DiscardAll();
        if (TNodeAffMgr* affectors = TNodeAffMgr::GetInstance()) {
            affectors->RemoveNodeAffectors(this);
        }
        if (has_image(kSlotDeath)) {
            get_drawable().set_anim(mKind.images[kSlotDeath], 0, 0.0f);
            mImageSlot = kSlotDeath;
        }
        get_drawable().set_update_enabled(true);
        if (timg* image = get_drawable().get_current()) {
            image->Set(timg::kDrawOwnColor, false);
        }
        mState = kDying;
    }
    mTarget = nullptr;
}

void tpest::play_image(int slot, float crossFade) {
    // The rest slot maps to the base still. Any other slot plays only if it is in range and
    // present in the kind; otherwise the current animation stays.
    if (slot == kSlotRest) {
        show_base_still(crossFade);
    } else if (slot >= 0 && slot < PestDesc::kImageSlots && has_image(slot)) {
        get_drawable().set_anim(mKind.images[slot], 0, crossFade);
        mImageSlot = slot;
    }
    get_drawable().set_update_enabled(true);
}

void tpest::show_base_still(float crossFade) {
    if (has_image(kSlotBase)) {
        get_drawable().set_anim(mKind.images[kSlotBase], -1, crossFade);
        mImageSlot = kSlotBase;
    }
    get_drawable().set_update_enabled(true);
}

float tpest::time_factor() const {
    return mKind.move_speed > kTiny ? 1.0f / mKind.move_speed : 1.0f;
}

void tpest::take_priority_of(const tshape* shape) {
    const TreeRoster* roster = TreeRoster::GetInstance();
    if (shape == nullptr || roster == nullptr) {
        return;
    }
    // Set one above the shape's tree, so the pest draws over that tree.
    set_draw_priority(roster->GetTreeDrawPriority(shape->get_tree()) + 1);
}

std::vector<tree*> tpest::level_trees() {
    std::vector<tree*> trees;
    if (const TreeRoster* roster = TreeRoster::GetInstance()) {
        for (int i = 0; i < roster->GetTreeCount(); ++i) {
            // Empty roster slots are skipped.
            if (tree* owner = roster->GetTree(i)) {
                trees.push_back(owner);
            }
        }
    }
    return trees;
}

// ---- eating

tpest_eat_cmd::tpest_eat_cmd(tpest* pest, float eatTime) : mPest(pest), mRemaining(eatTime) {}

bool tpest_eat_cmd::is_uneatable(tshape* target) {
    const LumoVector2 scale = target->get_draw_scale();
    // Invisible or zero-scaled targets and rotting fruit cannot be eaten.
    if (target->get_world_alpha() <= kTiny || scale.x <= kTiny || scale.y <= kTiny) {
        return true;
    }
    const auto* fruit = dynamic_cast<const tfruit*>(target);
    return fruit != nullptr && fruit->is_rotting();
}

int tpest_eat_cmd::OnPhase(int phase) {
    if (phase == kPhaseStart) {
        tshape* target = mPest->get_target();
        if (target == nullptr) {
            return kRefuse;
        }
        if (is_uneatable(target)) {
            // An uneatable target is dropped at the start, so the pest chooses again.
            mPest->set_target(nullptr);
            return kRefuse;
        }
        mPest->play_image(tpest::kSlotBase, 0.0f);
        mStarted = true;
        return kRun;
    }
    // An eat refused at its start ate nothing and reports nothing.
    if (phase != kPhaseEnd || !mStarted) {
        return kRun;
    }
    // The listener hears of the meal before the target is checked, so the meal is reported even
    // when the target is gone or uneatable by the end.
    mPest->finish_eating();
    tshape* target = mPest->get_target();
    if (target == nullptr) {
        return kRun;
    }
    if (is_uneatable(target)) {
        mPest->set_target(nullptr);
        return kRun;
    }
    // A leaf is withered and queued for tear-off. A fruit on the ground has its rot countdown set
    // to zero, and a fruit on the tree is reset.
    if (target->get_kind() == tshape::kLeaf) {
        if (tree* owner = target->get_tree()) {
            tree::wither_leaf(target, 0.2f);
            owner->get_leafs_tear_off().queue_leaf(target);
        }
    } else if (auto* fruit = dynamic_cast<tfruit*>(target)) {
        if (fruit->is_on_ground()) {
            fruit->set_rot_countdown(0.0f);
        } else {
            fruit->reset();
        }
    }
    return kRun;
}

bool tpest_eat_cmd::Update(float dt) {
    tshape* target = mPest->get_target();
    // A type 0 pest, the fruit crawler, rides its target's position and angle while eating. A type
    // 3 pest faces its target through the sign of its x scale and keeps its facing when the gap is
    // within 0.01.
    if (mPest->get_kind().type == 0 && target != nullptr) {
        mPest->set_world_position_2d(target->get_world_position_2d());
        mPest->set_world_angle_2d(target->get_world_angle_2d());
    } else if (mPest->get_kind().type == 3 && target != nullptr) {
        const float dx = target->get_world_position_2d().x - mPest->get_world_position_2d().x;
        if (dx > 0.01f || dx < -0.01f) {
            mPest->set_draw_scale(LumoVector2(dx > 0.0f ? 1.0f : -1.0f, 1.0f));
        }
    }
    return DelayCmd::StepDelay(mRemaining, dt);
}

// ---- staying

tpest_stay_cmd::tpest_stay_cmd(tpest* pest, float seconds, float crossFade)
    : mPest(pest), mRemaining(seconds), mCrossFade(crossFade) {}

int tpest_stay_cmd::OnPhase(int phase) {
    // A negative cross-fade counts as 0. The stay's end clears the target, so the pest chooses
    // anew.
    if (phase == kPhaseStart) {
        mPest->show_base_still(mCrossFade < 0.0f ? 0.0f : mCrossFade);
    } else if (phase == kPhaseEnd) {
        mPest->set_target(nullptr);
    }
    return kRun;
}

}  // namespace Lumo
