/*
 * Keeps the running level's wetness and temperature in 0..1. Both drift back toward the level's
 * own values at its restore velocity and are pushed by timed records that the weather commands
 * add. Update runs once per frame. It drifts both values, applies each record's share and drops
 * finished records, hands the climate to every tree, then advances the command queue. Finally it
 * fires the level's weather events by their cumulative times, and each event clears the queue and
 * queues its commands. Reset puts the clock and the records back to a level's start.
 */
#include "world/climate/WeatherState.h"
#include "world/toolkit/WorldMath.h"

#include <algorithm>

#include "world/items/ItemLevel.h"
#include "world/items/TWorld.h"
#include "world/scene/TCamera.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/toolkit/PlayScreenServices.h"
#include "world/tree/TreeRoster.h"

namespace Lumo {

namespace {

// Closer than this to the level's value the climate stops drifting.
constexpr float kDriftDeadZone = 0.01f;

float clamp_unit(float value) {
    return value <= 0.0f ? 0.0f : (value >= 1.0f ? 1.0f : value);
}

const LevelDesc& current_level() {
    // Without a level manager the default level description is used, so callers always get a
    // reference.
    static const LevelDesc kNoLevel;
    ItemLevel* levels = ItemLevel::GetInstance();
    return levels != nullptr ? levels->GetWorld().level : kNoLevel;
}

}  // namespace

float ClimateEffect::Step(float dt) {
    const float old = elapsed;
    elapsed = old + dt;
    // Example with amount 1, duration 2 and steps of 0.5: the first step returns 0.25. A last step
    // that reaches 2.1 clamps elapsed to 2 and returns 1 − 0.75 = 0.25. A duration of 0 returns
    // the whole amount on the first step.
    const float oldShare = duration > kTiny ? old / duration : 0.0f;
    if (duration > elapsed) {
        const float share = duration > kTiny ? elapsed / duration : 1.0f;
        return amount * share - amount * oldShare;
    }
    // The last step delivers the rest, so the whole amount arrives.
    elapsed = duration;
    return amount - amount * oldShare;
}

WeatherState::WeatherState() : mQueue(std::make_unique<AbstractCmdQueue>()) {}

WeatherState::~WeatherState() {
    // The queue's commands end while the state still stands: a rain stops
    // its sound and deletes its drops.
    mQueue.reset();
}

void WeatherState::SetWet(float value) {
    mWetness = clamp_unit(value);
}

void WeatherState::SetTemp(float value) {
    mTemperature = clamp_unit(value);
}

ClimateHandle WeatherState::AddEntry(int target, float amount, float duration) {
    // One count for every weather state of the run, so that a handle kept
    // past a level's end never names a record of the next level.
    static ClimateHandle sLastHandle = 0;
    auto effect = std::make_unique<ClimateEffect>();
    effect->target = target;
    effect->amount = amount;
    effect->duration = duration;
    // Pre-incrementing makes the first handle 1, so 0 is never given out.
    effect->handle = ++sLastHandle;
    const ClimateHandle handle = effect->handle;
    mEffects.push_back(std::move(effect));
    return handle;
}

bool WeatherState::RemoveEntry(ClimateHandle handle) {
    const auto named = [handle](const std::unique_ptr<ClimateEffect>& effect) {
        return effect->handle == handle;
    };
    // remove_if moves every record with the handle to the end, and found is true when at least one
    // did.
    const auto first = std::remove_if(mEffects.begin(), mEffects.end(), named);
    const bool found = first != mEffects.end();
    mEffects.erase(first, mEffects.end());
    return found;
}

bool WeatherState::HasEntry(ClimateHandle handle) const {
    return std::any_of(mEffects.begin(), mEffects.end(),
                       [handle](const std::unique_ptr<ClimateEffect>& effect) {
                           return effect->handle == handle;
                       });
}

void WeatherState::Reset() {
    mClock = 0.0f;
    mEffects.clear();
    const LevelDesc& level = current_level();
    // The setters clamp, so a level value outside 0..1 is stored clamped.
    SetWet(level.wet);
    SetTemp(level.temp);
}

void WeatherState::StartWeather() {
    // Each event first clears the queue and queues the fair look, and the event's own commands are
    // added after these.
    mQueue->Clear(false);
    mQueue->Add(new MakeBackgroundRainyCmd(false));
    // The fair sun command carries zero climate values, and since it is not sunny it adds no
    // records.
    mQueue->Add(new MakeBackgroundSunnyCmd(false, 0.0f, 0.0f, 0.0f));
}

void WeatherState::MakeRainy(const WeatherEvent& event) {
    mQueue->Add(new MakeBackgroundRainyCmd(true));
    mQueue->Add(new WeatherRainyCmd(event.wet_velocity, event.temp_velocity, event.duration));
}

void WeatherState::MakeSunny(const WeatherEvent& event) {
    mQueue->Add(
        new MakeBackgroundSunnyCmd(true, event.wet_velocity, event.temp_velocity, event.duration));
}

// Example: value 0.3, target 0.5, velocity 0.1 and dt 0.5 give 0.35. A gap within 0.01 leaves the
// value alone.
float WeatherState::Drift(float value, float target, float velocity, float dt) {
    const float gap = target - value;
    if (gap > kDriftDeadZone) {
        return value + velocity * dt;
    }
    if (gap < -kDriftDeadZone) {
        return value - velocity * dt;
    }
    return value;
}

void WeatherState::Update(float dt) {
    const LevelDesc& level = current_level();
    // Drift runs before the records, so both act in the same frame. Clamping in the setters drops
    // any part of a change that would pass 0 or 1.
    SetWet(Drift(mWetness, level.wet, level.restore_velocity, dt));
    SetTemp(Drift(mTemperature, level.temp, level.restore_velocity, dt));
    for (auto it = mEffects.begin(); it != mEffects.end();) {
        ClimateEffect& effect = **it;
        const float share = effect.Step(dt);
        if (effect.target == 0) {
            SetWet(mWetness + share);
        } else {
            SetTemp(mTemperature + share);
        }
        // Step sets elapsed to the duration on its last step, so each record is erased right after
        // it delivers the rest of its amount.
        it = effect.elapsed >= effect.duration ? mEffects.erase(it) : it + 1;
    }
    if (TreeRoster* roster = TreeRoster::GetInstance()) {
        for (int i = 0; i < roster->GetTreeCount(); ++i) {
            roster->SetTreeClimate(i, mWetness, mTemperature);
        }
    }
    mQueue->Update(dt);
    ItemLevel* levels = ItemLevel::GetInstance();
    const TNodeAffMgr* affectors = TNodeAffMgr::GetInstance();
    // While the camera has affectors, Update returns before the events and mClock does not
    // advance, so the level's event schedule waits.
    if (levels != nullptr && affectors != nullptr &&
        affectors->HasAffectors(&levels->GetCamera())) {
        return;
    }
    float sum = 0.0f;
    PlayScreenServices* screen = PlayScreenServices::GetInstance();
    for (const WeatherEvent& event : level.weather_events) {
        sum += event.time;
        // Event times are gaps between events. Each event fires when the running sum lands in
        // [mClock, mClock + dt), so times 5 and 10 fire at clocks 5 and 15.
        if (!(mClock <= sum && sum < mClock + dt)) {
            continue;
        }
        StartWeather();
        if (event.weather == WeatherEvent::kRainy) {
            MakeRainy(event);
        } else if (event.weather == WeatherEvent::kSunny) {
            MakeSunny(event);
        } else {
            // Other weather kinds still clear the queue and queue the fair look, but show no hint.
            continue;
        }
        if (screen != nullptr) {
            screen->ShowClimateHint(event.weather);
        }
    }
    mClock += dt;
}

}  // namespace Lumo
