/*
 * Builds and runs the bought garden devices. Each item drives its drawable through its own command
 * queue: queue_anim adds a command that switches the animation when it starts and ends when
 * on_anim_event reports that animation done. The watering device plays starting and watering, then
 * stopping and idle, and turns off after its shop item's watering time. The lamp swaps animations
 * at once. The anti-bird device plays 1 then 0 and shows a time bar while on. make_upgrade_item
 * chooses the class by purp and type.
 */
#include "world/climate/TItemUpgrade.h"

#include <string>

#include "world/pests/TPest.h"
#include "world/toolkit/CmdCallFunctions.h"
#include "world/visuals/ImageEntry.h"

namespace Lumo {

namespace {

// The time bar's distance above a device's position.
const LumoVector2 kTimeBarOffset(25.0f, 84.0f);

}  // namespace

titem_upgrade::titem_upgrade(const titem_templ& templ, const ShopItem& shopItem)
    : titem(templ),
      mQueue(std::make_unique<ObjectCmdQueue<titem_upgrade>>(this)),
      mShopItem(shopItem) {
    get_drawable().show_still_then_first_anim(templ.str_id, 0.0f);
    set_draw_priority(0);
}

titem_upgrade::~titem_upgrade() {
    // Queued commands hold a pointer to this item, so they are discarded while it is still whole.
    mQueue->DiscardAll();
}

void titem_upgrade::on_anim_event(timg*, int animIndex) {
    // Every queued command of that animation is done, also one still waiting
    // behind others: it then ends at its first update. The name tells the
    // animation commands from the delays and calls in the same queue.
    mQueue->ForEach([animIndex](AbstractCommand& queued) {
        // The cast holds only because tupgrade_anim_cmd alone returns this name.
        if (std::string(queued.GetName()) == "tupgrade_anim_cmd") {
            auto& command = static_cast<tupgrade_anim_cmd&>(queued);
            if (command.get_anim_index() == animIndex) {
                command.set_done();
            }
        }
    });
}

void titem_upgrade::draw(Graphics& graphics) {
    get_drawable().draw(graphics);
}

void titem_upgrade::update(float dt) {
    // Advancing the drawable may mark commands done through on_anim_event; the queue sees that on
    // the next update.
    mQueue->Update(dt);
    get_drawable().update(dt);
}

// The base item only notifies the listener and never counts as on.
void titem_upgrade::switch_on() {
    tell_on();
}

void titem_upgrade::switch_off() {
    tell_off();
}

void titem_upgrade::tell_on() {
    if (mListener != nullptr) {
        mListener->on_switched_on(this);
    }
}

void titem_upgrade::tell_off() {
    if (mListener != nullptr) {
        mListener->on_switched_off(this);
    }
}

void titem_upgrade::queue_anim(int index, float crossFade) {
    mQueue->Add(new tupgrade_anim_cmd(this, index, crossFade));
}

int titem_upgrade::get_anim_count() {
    timg* image = get_drawable().get_current();
    return image != nullptr && image->get_entry() != nullptr ? image->get_entry()->animationCount
                                                             : 0;
}

int titem_upgrade::get_playing_anim() {
    timg* image = get_drawable().get_current();
    return image != nullptr ? image->get_anim_index() : -1;
}

// ---- animation command

tupgrade_anim_cmd::tupgrade_anim_cmd(titem_upgrade* item, int animIndex, float crossFade)
    : mItem(item), mCrossFade(crossFade), mAnimIndex(animIndex) {}

int tupgrade_anim_cmd::OnPhase(int phase) {
    // An index past the image's animations changes nothing; a negative one is turned down by
    // change_anim.
    if (phase == kPhaseStart && mAnimIndex < mItem->get_anim_count()) {
        mItem->get_drawable().change_anim(mAnimIndex, mCrossFade);
    }
    return kRun;
}

// ---- watering device

bool titem_watering_device::is_switching() {
    const int playing = get_playing_anim();
    // While the start or stop animation plays, switch requests are ignored.
    return playing == kStarting || playing == kStopping;
}

float titem_watering_device::get_watering_time() const {
    const auto& effects = get_shop_item().effects;
    // The effects are empty or hold all 16 slots; an empty list gives 0.
    return effects.size() > ShopItem::kAffectDuration ? effects[ShopItem::kAffectDuration].value
                                                      : 0.0f;
}

void titem_watering_device::switch_on() {
    if (is_switching() || is_on()) {
        return;
    }
    // Starting then watering needs at least three animations; with fewer, the device turns on
    // without animating.
    if (get_anim_count() > 2) {
        queue_anim(kStarting, 0.0f);
        queue_anim(kWatering, 0.0f);
    }
    set_on(true);
    tell_on();
}

void titem_watering_device::switch_off() {
    if (is_switching() || !is_on()) {
        return;
    }
    // The listener is told before the state changes, just as switch_on sets the state before
    // telling, so the listener sees the device on in both calls.
    tell_off();
    mRunningTime = 0.0f;
    set_on(false);
    if (get_anim_count() >= 4) {
        queue_anim(kStopping, 0.0f);
        queue_anim(kIdle, 0.0f);
    }
}

void titem_watering_device::update(float dt) {
    if (is_on()) {
        mRunningTime += dt;
        // With a watering time of 5, the device turns off on the first update after 5 s of
        // running. With a time of 0, it turns off on the first update. While the start animation
        // still plays, switch_off returns at once and this retries on the next frame.
        if (mRunningTime > get_watering_time()) {
            switch_off();
        }
    }
    titem_upgrade::update(dt);
}

// ---- heating lamp

void titem_heating_lamp::switch_on() {
    if (is_on()) {
        return;
    }
    if (get_anim_count() > 1) {
        get_drawable().change_anim(1, 0.0f);
    }
    set_on(true);
    tell_on();
}

void titem_heating_lamp::switch_off() {
    // Unlike switch_on there is no on check, so the listener hears every call.
    tell_off();
    mRunningTime = 0.0f;
    set_on(false);
    if (get_anim_count() > 0) {
        get_drawable().change_anim(0, 0.0f);
    }
}

// ---- anti-bird device

void titem_anti_bird::schedule_switch_on() {
    // Only one scheduled switch-on waits at a time; further requests are dropped until it runs.
    if (mSwitchOnPending) {
        return;
    }
    mSwitchOnPending = true;
    // The queue runs in order, so the switch-on comes 2.5 s after any commands already queued have
    // ended.
    get_queue().Add(new tupgrade_delay_cmd(kSwitchOnDelay));
    get_queue().Add(new CmdCallFunction0<titem_anti_bird, bool>(
        this, &titem_anti_bird::run_scheduled_switch_on));
}

bool titem_anti_bird::run_scheduled_switch_on() {
    switch_on();
    // The pending flag is cleared even when the device was already on, so the next raven can
    // schedule again.
    mSwitchOnPending = false;
    return true;
}

void titem_anti_bird::switch_on() {
    if (is_on()) {
        return;
    }
    const int count = get_anim_count();
    // With two or more animations it plays 1 once and then 0; with one, only 0.
    if (count > 1) {
        queue_anim(1, 0.0f);
    }
    if (count >= 1) {
        queue_anim(0, 0.0f);
    }
    // Elapsed time starts at 0, so the bar fills from empty.
    mElapsedOnTime = 0.0f;
    set_on(true);
    tell_on();
}

void titem_anti_bird::switch_off() {
    if (!is_on()) {
        return;
    }
    tell_off();
    set_on(false);
    // Setting the elapsed time to full makes an off device read as expired.
    mElapsedOnTime = mOnDuration;
}

void titem_anti_bird::update(float dt) {
    titem_upgrade::update(dt);
    if (is_on()) {
        mElapsedOnTime += dt;
        // The device stays on past its duration until the queue is empty. At 7.1 s with an
        // animation still queued, it waits.
        if (mElapsedOnTime > mOnDuration && get_queue().IsEmpty()) {
            switch_off();
        }
    }
}

void titem_anti_bird::draw(Graphics& graphics) {
    titem_upgrade::draw(graphics);
    if (!is_on()) {
        return;
    }
    // The ratio may pass 1 while the device waits for its queue; a zero duration gives a full bar.
    const float ratio = mOnDuration > 1e-6f ? mElapsedOnTime / mOnDuration : 1.0f;
    tpest::draw_bar(graphics, get_world_position_2d() - kTimeBarOffset, ratio);
}

// ---- factory

titem_upgrade* make_upgrade_item(const titem_templ& templ, const ShopItem& shopItem) {
    // purp 1 is a plain item and purp 2 a device of type 0, 1 or 2; purp 0 and all other values
    // give null.
    if (shopItem.purp == 1) {
        return new titem_upgrade(templ, shopItem);
    }
    if (shopItem.purp != 2) {
        return nullptr;
    }
    switch (shopItem.type) {
        case 0:
            return new titem_watering_device(templ, shopItem);
        case 1:
            return new titem_heating_lamp(templ, shopItem);
        case 2:
            return new titem_anti_bird(templ, shopItem);
        default:
            return nullptr;
    }
}

}  // namespace Lumo
