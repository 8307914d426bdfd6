#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "world/levels/LevelDesc.h"
#include "world/toolkit/CmdQueue.h"

namespace Lumo {

class titem;

// Names one climate record for as long as the program runs: handles are
// never given twice, so a record that is gone is known as gone even when a
// new record has taken its memory. 0 names no record.
using ClimateHandle = std::uint64_t;

// One climate change in progress: the amount is added over the duration.
struct ClimateEffect {
    int target = 0;  // 0 wetness, any other value temperature
    float amount = 0.0f;
    float duration = 0.0f;
    float elapsed = 0.0f;
    ClimateHandle handle = 0;

    // The share of the amount for a step of dt. The step that reaches the
    // duration adds all that is left, so the effect delivers its whole amount.
    float Step(float dt);
};

// The climate of the running level, drifting back to the level's own values
// and pushed by its weather events, and the queue of weather commands that
// show the weather on the screen.
class WeatherState {
public:
    WeatherState();
    WeatherState(const WeatherState&) = delete;
    WeatherState& operator=(const WeatherState&) = delete;
    // Ends and deletes the queued commands (a rain deletes its drops).
    ~WeatherState();

    float GetWet() const { return mWetness; }
    float GetTemp() const { return mTemperature; }
    // Store the value clamped to 0..1.
    void SetWet(float value);
    void SetTemp(float value);
    // Starts a record; answers its handle.
    ClimateHandle AddEntry(int target, float amount, float duration);
    // Takes the record out and deletes it; false when no record has the
    // handle (it ran out, or was taken out before).
    bool RemoveEntry(ClimateHandle handle);
    bool HasEntry(ClimateHandle handle) const;

    // Level start: clock 0, no effects, the level's climate.
    void Reset();
    // Clears the queue and queues fair weather.
    void StartWeather();
    void MakeRainy(const WeatherEvent& event);
    void MakeSunny(const WeatherEvent& event);
    // Drift, effects, the trees' climate, the queue and the level's events.
    void Update(float dt);

    float GetClock() const { return mClock; }
    const std::vector<std::unique_ptr<ClimateEffect>>& GetEffects() const { return mEffects; }
    AbstractCmdQueue& GetQueue() { return *mQueue; }

private:
    static float Drift(float value, float target, float velocity, float dt);

    float mWetness = 0.5f;
    float mTemperature = 0.5f;
    float mClock = 0.0f;
    std::vector<std::unique_ptr<ClimateEffect>> mEffects;
    std::unique_ptr<AbstractCmdQueue> mQueue;
};

// Fades the brightness factor to the rainy or fair value and switches the
// clouds and the sky to their rainy or fair pictures.
class MakeBackgroundRainyCmd : public AbstractCommand {
public:
    explicit MakeBackgroundRainyCmd(bool rainy);
    int OnPhase(int phase) override;
    bool Update(float dt) override;
    const char* GetName() const override { return "MakeBackgroundRainyCmd"; }

    // Animation 1 (rain) or 0 (fair) of every cloud and sky item that has it.
    void SwitchClouds(bool rainy);
    // Cloud and sky pictures switch with the weather.
    static bool IsWeatherPicture(const std::string& imageName);

private:
    float mStartBrightness = 1.0f;
    float mRainyBrightness;
    float mDuration = 0.5f;
    float mElapsed = 0.0f;
    bool mRainy;
};

// Fades the sun rays in or out; a sunny one adds the event's climate changes.
class MakeBackgroundSunnyCmd : public AbstractCommand {
public:
    MakeBackgroundSunnyCmd(bool sunny, float wetVelocity, float tempVelocity, float eventDuration);
    int OnPhase(int phase) override;
    bool Update(float dt) override;
    const char* GetName() const override { return "MakeBackgroundSunnyCmd"; }

private:
    float mDuration = 0.5f;
    float mElapsed = 0.0f;
    bool mSunny;
    float mStartSun = 0.0f;
    float mWetVelocity;
    float mTempVelocity;
    float mEventDuration;
};

// The rain: 40 drops, streaks falling across the screen and glass drops
// running down it, the rain sound and the event's climate changes. It lasts
// until its queue is cleared.
class WeatherRainyCmd : public AbstractCommand {
public:
    static constexpr int kDropCount = 40;
    static constexpr int kStreak = 0;
    static constexpr int kGlass = 1;

    WeatherRainyCmd(float wetVelocity, float tempVelocity, float eventDuration);
    // Deletes the drops through the level manager.
    ~WeatherRainyCmd() override;
    int OnPhase(int phase) override;
    bool Update(float dt) override;
    const char* GetName() const override { return "WeatherRainyCmd"; }

    void CreateDrops();
    void PlaceDrop(int kind, titem* drop);
    const std::vector<titem*>& GetDrops() const { return mDrops; }
    // A drop's kind, by the picture it was made from.
    static int KindOf(titem* drop);

private:
    float mWetVelocity;
    float mTempVelocity;
    float mEventDuration;
    std::vector<titem*> mDrops;
    float mRevealTimer = 0.0f;
};

}  // namespace Lumo
