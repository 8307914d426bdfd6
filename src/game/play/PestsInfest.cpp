/*
 * Turns a level's timed pest and raven events into pests, and keeps the spawned pests in a list
 * while the level manager owns the nodes. Update advances both event clocks, fires the events due
 * in the frame's window and removes dead pests. It also raises the raven alarm on the frames where
 * a shared second counter passes one second, and then recomputes which pest is under the pointer.
 * Clicks, kills, freezing and garden removals act on the listed pests, and a pest is spawned only
 * while the level holds enough fruits or leaves for its kind. Reset must run before the level
 * manager clears its items, because it deletes the pests through that manager.
 */
#include "game/play/PestsInfest.h"

#include <algorithm>

#include "game/config/ItemKinds.h"
#include "world/climate/TItemUpgrade.h"
#include "world/level/TLevelMgr.h"
#include "world/pests/TPest.h"
#include "world/pests/TRaven.h"
#include "world/scene/TImg.h"
#include "world/toolkit/RandomTable.h"
#include "world/tree/TShape.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"

namespace Lumo {

namespace {

// The pest kind name that SpawnRavens spawns.
constexpr const char* kRavenKind = "raven";

// The present fruits, or the grown leaves, of every tree of the level.
int CountTargets(bool fruits) {
    // Fruits or leaves from all trees go into one vector, so the result is the level's total.
    // Trees without a trunk add nothing.
    std::vector<tshape*> found;
    for (tree* owner : tpest::level_trees()) {
        tshape* trunk = owner->get_trunk();
        if (trunk == nullptr) {
            continue;
        }
        if (fruits) {
            tshape::collect_present_fruits(trunk, found);
        } else {
            tshape::collect_grown_leaves(trunk, found);
        }
    }
    return static_cast<int>(found.size());
}

}  // namespace

// Shared by every spawner of the run: a new level does not restart the
// count toward the next alarm second.
float PestsInfest::sSecondAccumulator = 0.0f;

PestsInfest::PestsInfest(PestsInfestHost* host, TLevelMgr* levels) : mHost(host), mLevels(levels) {}

void PestsInfest::Reset() {
    // A clock of -1 means the raven events do not run; Update advances that clock only from 0
    // upward.
    mRavenClock = -1.0f;
    mPestClock = 0.0f;
    // The list is empty before the first deletion: whoever hears of a
    // deleted node meanwhile finds no pest that is gone.
    std::vector<tpest*> pests;
    pests.swap(mPests);
    for (tpest* pest : pests) {
        mLevels->DeleteNode(pest);
    }
    mSpawningBlocked = false;
    mHoverIndex = -1;
}

void PestsInfest::Update(float dt) {
    const LevelDesc& level = mLevels->GetWorld().level;
    if (mRavenClock >= 0.0f) {
        const float end = mRavenClock + dt;
        // Due events fire before the clock moves, over the window from the old clock to old plus
        // dt.
        FireEvents(level.raven_events, mRavenClock, end);
        mRavenClock = end;
    }
    const float end = mPestClock + dt;
    FireEvents(level.pest_events, mPestClock, end);
    sSecondAccumulator += dt;
    // The alarm needs strictly more than a second. With 0.4-second frames, the third frame (1.2)
    // raises it. The counter is reset only after the loop, so every live raven alarms on that same
    // frame.
    const bool alarmSecond = sSecondAccumulator > 1.0f;
    for (size_t i = 0; i < mPests.size();) {
        tpest* pest = mPests[i];
        if (pest->get_state() == tpest::kDead) {
            // The index is not advanced after an erase, so the pest that moves into slot i is
            // checked next.
            mPests.erase(mPests.begin() + static_cast<std::ptrdiff_t>(i));
            mLevels->DeleteNode(pest);
            continue;
        }
        if (alarmSecond) {
            RaiseRavenAlarm(pest);
        }
        ++i;
    }
    // Hover is recomputed after dead pests are removed, so mHoverIndex matches the list as it now
    // stands.
    UpdateHover();
    if (alarmSecond) {
        sSecondAccumulator = 0.0f;
    }
    mPestClock = end;
}

// Event times are gaps between events, not absolute times. Times 2 and 3 fire at 2 and 5. The
// window is half-open, so an event on a frame boundary fires in exactly one frame.
void PestsInfest::FireEvents(const std::vector<PestEvent>& events, float from, float to) {
    float sum = 0.0f;
    for (const PestEvent& event : events) {
        sum += event.time;
        if (from <= sum && sum < to) {
            SpawnPest(event.kind.name);
        }
    }
}

tpest* PestsInfest::SpawnPest(const std::string& kindName) {
    const PestDesc kind = mLevels->FindPestDesc(kindName);
    // An unknown kind, blocked spawning or too few targets stop the spawn before any item is
    // created.
    if (kind.IsEmpty() || mSpawningBlocked || !HasEnoughTargets(kind)) {
        return nullptr;
    }
    titem* made = mLevels->CreateItem(titem_templ(titem_templ::kPest, kind.name), true);
    auto* pest = dynamic_cast<tpest*>(made);
    if (pest == nullptr) {
        // An item that was created but is not a pest is deleted again rather than left in the
        // level.
        if (made != nullptr) {
            mLevels->DeleteNode(made);
        }
        return nullptr;
    }
    tpest_listener* listener = mHost->GetPestListener();
    pest->set_listener(listener);
    const float half = static_cast<float>(mLevels->GetCamera().get_width()) / 2.0f;
    // Sign picks the side at random. With a camera width of 800, half is 400 and x is -100 or 900,
    // one margin outside the screen.
    const float x = half + static_cast<float>(RandomTable::Sign()) * (half + kEntryMargin);
    pest->set_world_position_2d(mLevels->ScreenToLayer(
        mLevels->GetCamera(), LumoVector2(x, kEntryY), mLevels->GetDefaultLayerIdx()));
    mPests.push_back(pest);
    if (listener != nullptr) {
        listener->on_pest_appeared(pest);
    }
    return pest;
}

void PestsInfest::SpawnRavens(int count, int range) {
    // Bounded first, so the spread's arithmetic cannot overflow and one
    // click cannot fill the level with ravens.
    count = std::clamp(count, -kMaxRavenBurst, kMaxRavenBurst);
    range = std::clamp(range, 0, kMaxRavenBurst);
    // Without a spread there is nothing to draw the change from: the burst
    // is the count itself.
    if (range > 0) {
        // A count of 5 with a range of 2 becomes 5 + (n % 4 - 2), which is 3 to 6 for a
        // non-negative n.
        count += RandomTable::NextInt() % (2 * range) - range;
    }
    // The spread can push the count back over the cap, so it is capped again. A count of 0 or
    // below spawns nothing.
    count = std::min(count, kMaxRavenBurst);
    for (int i = 0; i < count; ++i) {
        SpawnPest(kRavenKind);
    }
}

bool PestsInfest::HasEnoughTargets(const PestDesc& kind) const {
    const LevelDesc& level = mLevels->GetWorld().level;
    switch (kind.type) {
        case kWorm:
            return CountTargets(true) >= level.num_fruits_to_spawn_worm;
        case kRaven:
            return CountTargets(true) >= level.num_fruits_to_spawn_raven;
        case kLarva:
            return CountTargets(false) >= level.num_leafs_to_spawn_larva;
        case kLocust:
            return CountTargets(false) >= level.num_leafs_to_spawn_locust;
        default:
            return false;
    }
}

// Only ravens raise the alarm. Devices that are not anti-bird, are at level 0 or below, or are
// already on are skipped.
void PestsInfest::RaiseRavenAlarm(tpest* pest) {
    if (pest->get_kind().type != kRaven) {
        return;
    }
    for (titem_upgrade* device : mLevels->GetWorld().get_upgrade_devices()) {
        const ShopItem& item = device->get_shop_item();
        if (item.type != kAntiBird || item.level <= 0 || device->is_on()) {
            continue;
        }
        if (auto* scarecrow = dynamic_cast<titem_anti_bird*>(device)) {
            scarecrow->schedule_switch_on();
        }
    }
}

void PestsInfest::UpdateHover() {
    // Every pest is unlit and unhovered first. When pictures overlap, the later pest in the list
    // wins because its index overwrites the earlier one.
    mHoverIndex = -1;
    const LumoVector2 pointer = mHost->GetPointerPosition();
    for (size_t i = 0; i < mPests.size(); ++i) {
        tpest* pest = mPests[i];
        timg* image = pest->get_current_image();
        if (image != nullptr) {
            image->set_color(Color::White);
            image->set_echo(false);
        }
        pest->set_hovered(false);
        // Inactive pests are unlit but can never become the hovered one.
        if (!pest->is_active() || image == nullptr) {
            continue;
        }
        const LumoVector2 at =
            mLevels->ScreenToLayer(mLevels->GetCamera(), pointer, pest->get_layer());
        if (image->hit_test(at)) {
            mHoverIndex = static_cast<int>(i);
        }
    }
    if (tpest* hovered = GetHovered()) {
        if (timg* image = hovered->get_current_image()) {
            image->set_echo(true);
        }
        hovered->set_hovered(true);
    }
}

tpest* PestsInfest::GetHovered() const {
    // The bounds check guards against an index from before the list shrank.
    if (mHoverIndex < 0 || mHoverIndex >= static_cast<int>(mPests.size())) {
        return nullptr;
    }
    return mPests[static_cast<size_t>(mHoverIndex)];
}

void PestsInfest::HitHovered() {
    tpest* pest = GetHovered();
    if (pest == nullptr) {
        return;
    }
    // The listener hears of a kill only when this click ended the active state, so a click on an
    // already inactive pest reports nothing.
    const bool wasActive = pest->is_active();
    pest->hit();
    tpest_listener* listener = mHost->GetPestListener();
    if (wasActive && !pest->is_active() && listener != nullptr) {
        listener->on_pest_killed(pest);
    }
}

void PestsInfest::SetFrozen(bool frozen) {
    for (tpest* pest : mPests) {
        pest->set_frozen(frozen);
    }
}

void PestsInfest::KillSelected(bool ravensToo) {
    for (tpest* pest : mPests) {
        // Pests already dead are skipped, so die is not called twice on one pest.
        if (pest->get_state() != tpest::kDead && (ravensToo || pest->get_kind().type != kRaven)) {
            pest->die();
        }
    }
}

// The Notify methods reach every pest still in the list, including dead ones that Update has not
// yet taken out.
void PestsInfest::NotifyFruitTaken(tshape* fruit) {
    for (tpest* pest : mPests) {
        pest->on_fruit_taken(fruit);
    }
}

void PestsInfest::NotifyFruitRemoved(tshape* fruit) {
    for (tpest* pest : mPests) {
        pest->on_fruit_removed(fruit);
    }
}

void PestsInfest::NotifyBranchRemoved(tshape* branch) {
    for (tpest* pest : mPests) {
        pest->on_branch_removed(branch);
    }
}

void PestsInfest::NotifyLeafRemoved(tshape* leaf) {
    for (tpest* pest : mPests) {
        pest->on_leaf_removed(leaf);
    }
}

void PestsInfest::ScareRavens() {
    for (tpest* pest : mPests) {
        if (pest->get_kind().type != kRaven) {
            continue;
        }
        // A pest of the raven type that is not a traven is left in place.
        if (auto* raven = dynamic_cast<traven*>(pest)) {
            raven->fly_away();
        }
    }
}

}  // namespace Lumo
