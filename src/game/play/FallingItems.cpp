/*
 * Keeps the falling leaves and bonus items of a level. Each Update generates new items first,
 * unless paused, and only then advances the clock. It then fades ordinary leaves while no bud
 * waits, mirrors the pause into every item's frozen flag, and removes finished items. Generate
 * turns generator periods and timed events into Spawn calls. Spawn asks the host whether a bud
 * waits, has the level manager make the item, starts its fall animation and places it above the
 * current level's screen. The host is told of each appearing item and of each removed one, so the
 * pointer lets go of it.
 */
#include "game/play/FallingItems.h"

#include <algorithm>
#include <cmath>

#include "game/shell/PointerTarget.h"
#include "world/items/TFallItem.h"
#include "world/items/TFallLeaf.h"
#include "world/level/TLevelMgr.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/toolkit/RandomTable.h"

namespace Lumo {

namespace {
// Types 1 to 5 are sprays, golden and money leaves: they never give up.
bool IsOrdinaryLeaf(const tfall_itm& item) {
    // Example: types 0 and 6 are ordinary, types 1 to 5 are not.
    return item.get_kind().type < 1 || item.get_kind().type > 5;
}
}  // namespace

void FallingItems::Update(float dt) {
    const bool paused = mHost->IsPaused();
    if (!paused) {
        Generate(dt);
    }
    // This comes after Generate, which reads the clock as the start of this step. The clock also
    // advances while paused, so boundaries passed during a pause make nothing.
    mClock += dt;
    const bool waiting = mHost->AnyBudWaiting();
    tfall_itm* held = mHost->GetHeldItem();
    // An index loop, because erasing shifts the vector. The index only advances past items that
    // are kept.
    for (size_t i = 0; i < mItems.size();) {
        tfall_itm* item = mItems[i];
        // Fading starts only while the game runs and no bud waits for a leaf. The held item and
        // the special kinds never fade.
        if (!paused && !waiting && IsOrdinaryLeaf(*item) && item != held) {
            item->set_fading(true);
        }
        item->set_frozen(paused);
        if (!ShouldRemove(*item, held)) {
            ++i;
            continue;
        }
        // The host forgets the item first and the vector drops it, both before the node is
        // deleted, so neither keeps a pointer to a deleted node.
        mHost->ForgetFallingItem(item);
        mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(i));
        mLevels->DeleteNode(item);
    }
}

void FallingItems::SetFrozen(bool frozen) {
    for (tfall_itm* item : mItems) {
        item->set_frozen(frozen);
    }
}

void FallingItems::Forget(const tnode_* node) {
    // Removes every item that is the node or lies below it, keeping the order of the rest.
    mItems.erase(std::remove_if(mItems.begin(), mItems.end(),
                                [node](tfall_itm* item) { return IsSameOrBelow(item, node); }),
                 mItems.end());
}

bool FallingItems::ShouldRemove(tfall_itm& item, tfall_itm* held) const {
    if (!item.is_alive()) {
        // A dead item goes even when it is held.
        return true;
    }
    // A living item stays while held, while any node animation still runs on it, or until its life
    // timer drops below zero.
    return &item != held && !mAnimations->HasAffectors(&item) && item.get_life_timer() < 0.0f;
}

void FallingItems::Generate(float dt) {
    const float from = mClock;
    const float to = mClock + dt;
    const LevelDesc& level = mLevels->GetWorld().level;
    for (const FallingItemGenerator& generator : level.generators) {
        // A period of zero or less would divide by zero: such a generator
        // makes nothing.
        if (generator.probability < 0.0f || generator.probability > 1.0f ||
            generator.generate_period <= 0.0f) {
            continue;
        }
        // Counts the period boundaries crossed in this step. Example: period 2, from 3.5 to 4.5
        // gives floor(2.25) - floor(1.75) = 1.
        const int ended = static_cast<int>(std::floor(to / generator.generate_period) -
                                           std::floor(from / generator.generate_period));
        for (int n = 0; n < ended; ++n) {
            // Each crossed boundary draws once, and spawns when the draw is at most the
            // probability.
            if (generator.probability >= RandomTable::NextFloat()) {
                Spawn(generator.kind.name);
            }
        }
    }
    float sum = 0.0f;
    for (const ItemEvent& event : level.item_events) {
        // Event times are gaps, summed from the level's start. Times 5 and 3 fire at 5 and 8, each
        // in the one step whose half-open window [from, to) holds it.
        sum += event.time;
        if (from <= sum && sum < to) {
            Spawn(event.kind.name);
        }
    }
}

tfall_itm* FallingItems::Spawn(const std::string& name) {
    // Checked on every spawn, so generators and events make nothing while every bud is grown or
    // not clickable.
    if (name.empty() || !mHost->AnyBudWaiting()) {
        return nullptr;
    }
    // Paid from the budget of the level's items, which reads the item's
    // scene once for all the spawns of the level and gets the copy back
    // when the item goes.
    auto* item =
        dynamic_cast<tfall_itm*>(mLevels->SpawnItem(titem_templ(titem_templ::kFallingItem, name)));
    if (item == nullptr) {
        return nullptr;
    }
    if (item->has_known_type()) {
        // Only leaves of a known type report grabs and drops to the host.
        if (auto* leaf = dynamic_cast<tfall_leaf*>(item)) {
            leaf->set_listener(mHost->GetFallingItemListener());
        }
    }
    mHost->OnFallingItemAppeared(item);
    const tcamera& camera = mLevels->GetCamera();
    const float width = static_cast<float>(camera.get_width());
    // Animates the fall over the camera's height. The third argument lies between 0.3 and 1.0 for
    // draws between 0 and 1.
    mAnimations->AddLeafFall(item, static_cast<float>(camera.get_height()),
                             0.3f + 0.7f * RandomTable::NextFloat(), 1.0f);
    const float r = RandomTable::NextFloat();
    const float levelIndex = static_cast<float>(mLevels->GetWorld().level.id);
    item->set_world_position_2d(
        LumoVector2(r * (width - 400.0f) + levelIndex * width + 200.0f, -20.0f));
    mItems.push_back(item);
    return item;
}

}  // namespace Lumo
