#pragma once

#include "game/profile/LevelStats.h"
#include "render/Rect.h"
#include "world/toolkit/Singleton.h"

class AbstractCmdQueue;

namespace Lumo {

// What the start-level and statistic windows need of the play screen: the
// queue that runs while the level is paused, the level's record, the garden
// devices, the today score bar, the level's hints and the ways on from a
// finished level. The play screen implements it and publishes itself for as
// long as it lives.
class LevelWindowHost : public Singleton<LevelWindowHost> {
public:
    ~LevelWindowHost() override = default;

    // Runs also while a window pauses the level (brightness fades).
    virtual AbstractCmdQueue& GetInterfaceQueue() = 0;
    // The record of the level being played or just ended.
    virtual LevelStats& GetLevelStats() = 0;
    // Puts the devices the player owns into the running level and shows the
    // bottom bar's buttons of the tools he owns, so that what he buys on the
    // start page serves in the level it was bought for.
    virtual void ApplyGardenUpgrades() = 0;
    // Moves the today score bar away, from where it glides back to its place;
    // nothing without a score bar.
    virtual void DisplaceTodayScoreBar(const Point& at) = 0;
    // Places the text of the today score bar; nothing without a score bar.
    virtual void SetTodayScoreTextPos(const Point& at) = 0;
    // Advances the play screen's pending hints while the level is paused.
    virtual void TickTutorial(float seconds) = 0;
    // The statistic window's hints next to the figure at the screen point.
    virtual void ShowSpeedHint(const Point& at) = 0;
    virtual void ShowTendencyHint(const Point& at) = 0;
    // Plays the level of the record again, or the next level of its group.
    virtual void RestartLevel(const LevelStats& stats) = 0;
    virtual void StartNextLevel(const LevelStats& stats) = 0;
};

}  // namespace Lumo
