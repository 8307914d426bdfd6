/*
 * The raven's behaviour: every update, once its command queue has run empty, choose_next_cmd
 * refills it, either with a flight or walk to a fallen fruit followed by an eat command, or with a
 * flight or walk to a wandering point followed by a short stay. Flights are traven_fly_cmd, which
 * wait 0.2 s and then hand the motion to a locust_jump_aff from TNodeAffMgr, switching the raven's
 * images near take-off and landing. Walks are traven_move_cmd, a straight interpolation. The raven
 * holds a pointer to its current flight, which the flight clears when it ends or is destroyed, so
 * fly_away can turn a flight still in the air instead of queuing a new one. A hit that takes the
 * last health sets kLeaving and queues an exit flight; the next time the queue runs empty, the
 * raven dies.
 */
#include "world/pests/TRaven.h"
#include "world/toolkit/WorldMath.h"

#include <cmath>
#include <vector>

#include "world/items/ItemLevel.h"
#include "world/items/TItemKinds.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/toolkit/RandomTable.h"
#include "world/tree/TFruit.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"
#include "world/tree/TreeRoster.h"
#include "world/visuals/ImageEntry.h"

namespace Lumo {

namespace {

// How far from a fruit the raven stands to eat it, and lands before that.
constexpr float kEatDistance = 35.0f;
constexpr float kLandingShort = 50.0f;
// Fruit farther than this is flown to; nearer fruit within kReachHeight is
// walked to.
constexpr float kFlyDistance = 200.0f;
constexpr float kReachHeight = 50.0f;
// A wandering point lies at least this far away; after kWanderPicks picks
// the farthest one serves.
constexpr float kWanderDistance = 200.0f;
constexpr int kWanderPicks = 16;
// Distance from the start and to the landing point at which the flight's
// images change.
constexpr float kFlightImageDistance = 100.0f;

// Straight-line distance between two points.
float distance(const LumoVector2& a, const LumoVector2& b) {
    return LumoVector2::Length(a - b);
}

}  // namespace

// The hit effect is a separate image item held by the raven, moved, updated and drawn by the
// raven's own update and draw.
traven::traven(const titem_templ& templ, const PestDesc& kind)
    : tpest(templ, kind),
      mHitEffect(std::make_unique<titem_img>(titem_templ(titem_templ::kImage, "raven_death"))) {
    // The hit picture rests at its last frame until a hit restarts it.
    if (timg* effect = mHitEffect->get_drawable().get_current()) {
        mHitEffect->get_drawable().set_anim(effect->get_entry(), 0, 0.0f);
    }
    if (timg* effect = mHitEffect->get_drawable().get_current()) {
        effect->set_anim_time(100000.0f);
    }
    // A zero-time update applies the new animation state before the first draw without advancing
    // it.
    mHitEffect->update(0.0f);
    show_base_still(0.0f);
    // Priority 0 lasts until a fruit target or a wander pick sets it one above a tree.
    set_draw_priority(0);
}

traven::~traven() {
    // The queued flight must not reach back into a raven being destroyed.
    get_queue().DiscardAll();
}

// The hit effect follows the raven first, and the queue is refilled before tpest::update runs it,
// so a new command starts in the same frame.
void traven::update(float dt) {
    mHitEffect->set_position_2d(get_position_2d());
    mHitEffect->update(dt);
    if (get_queue().IsEmpty()) {
        choose_next_cmd();
    }
    tpest::update(dt);
}

void traven::draw(Graphics& graphics) {
    tpest::draw(graphics);
    // Drawn after the pest, so the effect lies over it.
    mHitEffect->draw(graphics);
}

// Health stops at 0. Only the first hit that reaches 0 starts leaving, because fly_away returns at
// once once kLeaving is set; later hits keep health at 0 and only replay the effect, if its image
// has an animation.
void traven::hit() {
    set_health(get_health() - 1.0f);
    if (get_health() <= 0.0f) {
        set_health(0.0f);
        fly_away();
    }
    timg* effect = mHitEffect->get_drawable().get_current();
    if (effect != nullptr && effect->get_entry() != nullptr &&
        effect->get_entry()->animationCount > 0) {
        mHitEffect->get_drawable().set_anim(effect->get_entry(), 0, 0.0f);
    }
}

// Reached from choose_next_cmd once a leaving raven's queue is empty; a raven already dying or
// dead is left alone.
void traven::die() {
    if (is_active()) {
        kill();
    }
}

// Only the raven's own target is dropped; a removed fruit another raven is after changes nothing
// here.
void traven::on_fruit_removed(tshape* shape) {
    if (shape != nullptr && shape == get_target()) {
        set_target(nullptr);
    }
}

void traven::on_fruit_taken(tshape* shape) {
    on_fruit_removed(shape);
}

// Without a level the screen point is used as it is.
LumoVector2 traven::screen_to_layer(const LumoVector2& point) {
    const ItemLevel* levels = ItemLevel::GetInstance();
    if (levels == nullptr) {
        return point;
    }
    return levels->ScreenToLayer(levels->GetCamera(), point, levels->GetDefaultLayerIdx());
}

// Example: with both draws at 0.5, height is 150 and duration is 3 s times time_factor. The flight
// is returned so the caller can keep it as the current flight.
traven_fly_cmd* traven::queue_flight(const LumoVector2& point) {
    const float height = 100.0f + 100.0f * RandomTable::NextFloat();
    const float duration = (2.0f + 2.0f * RandomTable::NextFloat()) * time_factor();
    auto* flight = new traven_fly_cmd(point, this, duration, height);
    get_queue().Add(flight);
    return flight;
}

// Gathers from every tree's shape hierarchy the fruits lying on the ground whose draw scale
// exceeds kTiny on both axes and that are not rotting.
tshape* traven::choose_fruit() {
    std::vector<tshape*> fruits;
    for (tree* owner : level_trees()) {
        if (tshape* trunk = owner->get_trunk()) {
            tshape::collect_if(trunk, fruits, [](tshape* shape) {
                auto* fruit = dynamic_cast<tfruit*>(shape);
                const LumoVector2 scale = shape->get_draw_scale();
                return fruit != nullptr && shape->get_kind() == tshape::kFruit &&
                       fruit->is_on_ground() && scale.x > kTiny && scale.y > kTiny &&
                       !fruit->is_rotting();
            });
        }
    }
    if (fruits.empty()) {
        return nullptr;
    }
    // Up to three random draws, each of which must be visible (world alpha above kTiny); after
    // three faint draws no fruit is chosen this time, even if a visible one exists.
    for (int attempt = 0; attempt < 3; ++attempt) {
        tshape* fruit = fruits[RandomTable::NextInt() % static_cast<int>(fruits.size())];
        if (fruit->get_world_alpha() > kTiny) {
            return fruit;
        }
    }
    return nullptr;
}

// Each call also sets the raven's draw priority one above the drawn tree. With no roster or no
// trees, the point is x 200–600 and y 500, returned without layer conversion; otherwise y is the
// tree trunk's height, or 500 without a trunk.
LumoVector2 traven::pick_wander_point() {
    const TreeRoster* roster = TreeRoster::GetInstance();
    const int count = roster != nullptr ? roster->GetTreeCount() : 0;
    if (count == 0) {
        return LumoVector2(200.0f + 400.0f * RandomTable::NextFloat(), 500.0f);
    }
    tree* owner = roster->GetTree(RandomTable::NextInt() % count);
    set_draw_priority(roster->GetTreeDrawPriority(owner) + 1);
    const float x = 200.0f + 400.0f * RandomTable::NextFloat();
    const float y = owner != nullptr && owner->get_trunk() != nullptr
                        ? owner->get_trunk()->get_world_position_2d().y
                        : 500.0f;
    return screen_to_layer(LumoVector2(x, y));
}

// Stops at the first point at least kWanderDistance away, or after kWanderPicks picks. Example:
// raven at (300,500); a first pick at (350,500) is 50 away, so it picks again; (600,500) is 300
// away, becomes the farthest and ends the loop.
LumoVector2 traven::choose_wander_point() {
    const LumoVector2 here = get_world_position_2d();
    LumoVector2 farthest = pick_wander_point();
    for (int picks = 1; picks < kWanderPicks && distance(farthest, here) < kWanderDistance;
         ++picks) {
        const LumoVector2 point = pick_wander_point();
        if (distance(point, here) > distance(farthest, here)) {
            farthest = point;
        }
    }
    return farthest;
}

void traven::choose_next_cmd() {
    if (!is_active()) {
        return;
    }
    // A leaving raven whose exit flight has ended dies instead of getting new commands.
    if (Has(kLeaving)) {
        die();
        return;
    }
    get_queue().Clear(false);
    // While a target is still set nothing is queued, so the queue stays empty and the choice is
    // tried again on the next update.
    if (get_target() != nullptr) {
        return;
    }
    const float k = time_factor();
    const LumoVector2 here = get_world_position_2d();
    // Fruit is sought only after the raven has flown in; on the first call the flag is unset, so
    // the branch at the bottom always flies to a wander point.
    if (Has(kFlewIn)) {
        if (tshape* fruit = choose_fruit()) {
            const LumoVector2 f = fruit->get_world_position_2d();
            // The stand point lies kEatDistance from the fruit on the raven's side. Example: fruit
            // at x 600, raven at x 100: stand at x 565.
            const LumoVector2 stand(f.x < here.x ? f.x + kEatDistance : f.x - kEatDistance, f.y);
            const float dx = stand.x - here.x;
            const float dy = f.y - here.y;
            bool going = false;
            // A stand more than 200 away horizontally is flown to; a nearer one is walked to only
            // when the fruit is within 50 vertically; otherwise the fruit is ignored and the raven
            // wanders.
            if (std::fabs(dx) > kFlyDistance) {
                set_target(fruit);
                take_priority_of(fruit);
                // The landing point falls kLandingShort short on the side the raven comes from,
                // and a 0.5 s walk covers the rest. Example: raven at x 100, stand at x 565: it
                // lands at x 515.
                const float landX = dx > 0.0f ? stand.x - kLandingShort : stand.x + kLandingShort;
                mCurrentFlight = queue_flight(LumoVector2(landX, f.y));
                get_queue().Add(new traven_move_cmd(stand, this, 0.5f * k));
                going = true;
            } else if (std::fabs(dy) < kReachHeight) {
                set_target(fruit);
                take_priority_of(fruit);
                const float speed = 80.0f + 20.0f * RandomTable::NextFloat();
                // Example: dx 100, dy 0, speed 100: 100 / 160 = 0.625 s, times time_factor.
                const float walk = LumoVector2::Length(LumoVector2(dx, dy)) / (1.6f * speed) * k;
                get_queue().Add(new traven_move_cmd(stand, this, walk));
                going = true;
            }
            if (going) {
                get_queue().Add(new tpest_eat_cmd(this, get_kind().eat_time));
                return;
            }
        }
    }
    const LumoVector2 point = choose_wander_point();
    // After flying in, half of the wanders are flights and half are walks at 80–100 per second.
    // Example: a point 200 away at speed 100 is walked in 2 s times time_factor.
    if (RandomTable::NextFloat() > 0.5f || !Has(kFlewIn)) {
        Set(kFlewIn, true);
        mCurrentFlight = queue_flight(point);
    } else {
        const float speed = 80.0f + 20.0f * RandomTable::NextFloat();
        get_queue().Add(new traven_move_cmd(point, this, distance(point, here) / speed * k));
    }
    // A 0.4–1 s pause, scaled by time_factor, ends each wander.
    const float stay = (0.4f + 0.6f * RandomTable::NextFloat()) * k;
    get_queue().Add(new tpest_stay_cmd(this, stay, 0.0f));
}

// The listener hears of the leaving before the state changes.
void traven::fly_away() {
    if (Has(kLeaving)) {
        return;
    }
    if (get_listener() != nullptr) {
        get_listener()->on_pest_left(this);
    }
    set_health(0.0f);
    Set(kLeaving, true);
    set_target(nullptr);
    get_queue().Clear(true);
    // A flight in the air has not yet announced its landing and still has an affector; it is
    // turned rather than followed by a second flight.
    if (mCurrentFlight != nullptr && mCurrentFlight->is_in_air()) {
        // Facing right (positive draw scale x) gives side -1, an exit at screen x -300; facing
        // left gives x 1100, the side behind the raven.
        const float side = get_draw_scale().x > 0.0f ? -1.0f : 1.0f;
        mCurrentFlight->redirect(screen_to_layer(LumoVector2(400.0f + 700.0f * side, 200.0f)));
        play_image(kSlotFly, 0.0f);
        return;
    }
    play_image(kSlotFly, 0.0f);
    LumoVector2 onScreen = get_world_position_2d();
    if (const ItemLevel* levels = ItemLevel::GetInstance()) {
        onScreen =
            levels->LayerToScreen(levels->GetCamera(), onScreen, levels->GetDefaultLayerIdx());
    }
    // Example: at screen x 500 the raven leaves toward x 1100; at x 300, toward x -300.
    const LumoVector2 exit(onScreen.x > 400.0f ? 1100.0f : -300.0f, 200.0f);
    queue_flight(screen_to_layer(exit));
}

// ---- flying

traven_fly_cmd::traven_fly_cmd(const LumoVector2& target, traven* raven, float duration,
                               float height)
    : mRaven(raven), mDuration(duration), mTarget(target), mHeight(height) {
    SetKeepOnClear(true);
    // The child queue holds the start pause added in OnPhase.
    SetAutoCreateChildQueue(true);
}

// Detaches from the affector so it cannot call back into a freed command, and clears the raven's
// pointer if it still names this flight.
traven_fly_cmd::~traven_fly_cmd() {
    if (mAffector != nullptr) {
        mAffector->set_listener(nullptr);
    }
    if (mRaven->get_current_flight() == this) {
        mRaven->set_current_flight(nullptr);
    }
}

int traven_fly_cmd::OnPhase(int phase) {
    if (phase == kPhaseStart) {
        // The 0.2 s pause holds the affector back while the take-off image plays.
        mRaven->play_image(mLandingFlight ? tpest::kSlotTakeOff : tpest::kSlotFly, 0.0f);
        GetChildQueue(true)->Add(new tpest_delay_cmd(0.2f));
    } else if (phase == kPhaseEnd) {
        // Only a landing flight settles into the still base image; a redirected exit flight keeps
        // its flying image.
        if (mLandingFlight) {
            mRaven->show_base_still(0.0f);
        }
        if (mRaven->get_current_flight() == this) {
            mRaven->set_current_flight(nullptr);
        }
    }
    return kRun;
}

bool traven_fly_cmd::Update(float dt) {
    // While the start pause runs, the raven does not move and the flight is not done.
    AbstractCmdQueue* pause = GetChildQueue(false);
    if (pause != nullptr) {
        pause->Update(dt);
        if (!pause->IsEmpty()) {
            return mDone;
        }
    }
    if (mFirstUpdate) {
        mFirstUpdate = false;
        // The affector is created on the first update after the pause. Without an affector manager
        // or an affector, the flight is done at once, and this same call returns true.
        if (TNodeAffMgr* affectors = TNodeAffMgr::GetInstance()) {
            mAffector = affectors->AddFlight(mRaven, mTarget, mHeight, mDuration);
        }
        if (mAffector != nullptr) {
            mAffector->set_listener(this);
        } else {
            mDone = true;
        }
        mStart = mRaven->get_world_position_2d();
        mPrevious = mStart;
    }
    const LumoVector2 now = mRaven->get_world_position_2d();
    // The image switches fire once each, on the frame the raven crosses 100 from the start or to
    // the target, in straight-line distance. Example: from (100,500) to (515,500), the fly image
    // comes near x 200 and the landing image near x 415.
    if (distance(mPrevious, mStart) < kFlightImageDistance &&
        distance(now, mStart) >= kFlightImageDistance && mLandingFlight) {
        mRaven->play_image(tpest::kSlotFly, 0.0f);
    }
    if (distance(mTarget, mPrevious) > kFlightImageDistance &&
        distance(mTarget, now) <= kFlightImageDistance) {
        // Setting this ends is_in_air, so fly_away queues a new exit flight instead of turning
        // this one.
        mLandingAnnounced = true;
        if (mLandingFlight) {
            mRaven->play_image(tpest::kSlotLanding, 0.0f);
        }
    }
    mPrevious = now;
    return mDone;
}

// Only this flight's own affector ends it; the pointer is cleared so the destructor does not touch
// it.
void traven_fly_cmd::on_affector_finished(tnode_aff* affector) {
    if (affector == mAffector) {
        mDone = true;
        mAffector = nullptr;
    }
}

// No longer a landing flight, so no landing image and no base still at its end; the reset flag
// lets the nearness test fire again near the new exit.
void traven_fly_cmd::redirect(const LumoVector2& exit) {
    mLandingFlight = false;
    if (mAffector != nullptr) {
        mAffector->restart_to(exit);
    }
    mTarget = exit;
    mLandingAnnounced = false;
}

// ---- walking

traven_move_cmd::traven_move_cmd(const LumoVector2& target, traven* raven, float duration)
    : mRaven(raven), mDuration(duration), mTarget(target) {}

int traven_move_cmd::OnPhase(int phase) {
    if (phase == kPhaseStart) {
        mRaven->play_image(tpest::kSlotWalk, 0.3f);
        // The start is taken when the walk begins, not when it is queued, because earlier commands
        // in the queue move the raven.
        mStart = mRaven->get_world_position_2d();
    } else if (phase == kPhaseEnd) {
        mRaven->show_base_still(0.3f);
    }
    return kRun;
}

bool traven_move_cmd::Update(float dt) {
    mElapsed += dt;
    // The frame that reaches the duration ends the walk without setting a position.
    if (mElapsed >= mDuration) {
        mElapsed = mDuration;
        return true;
    }
    const float t = mDuration <= kTiny ? 1.0f : mElapsed / mDuration;
    mRaven->set_world_position_2d(mStart + (mTarget - mStart) * t);
    // Facing comes from the whole walk's direction; a walk with no horizontal part keeps the
    // current facing.
    const float dx = mTarget.x - mStart.x;
    if (dx > 0.01f || dx < -0.01f) {
        mRaven->set_draw_scale(LumoVector2(dx > 0.0f ? 1.0f : -1.0f, 1.0f));
    }
    return false;
}

}  // namespace Lumo
