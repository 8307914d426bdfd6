#pragma once

#include "game/levelwindows/LevelWindowHost.h"

namespace Lumo {

class GameScreen;

// The play screen's side of the start-level and statistic windows: its
// interface queue, its level record, its devices, its HUD's today bar, its
// hints and its level flow. The play screen keeps one for as long as it
// lives.
class PlayScreenWindowHost : public LevelWindowHost {
public:
    explicit PlayScreenWindowHost(GameScreen& screen) : mScreen(screen) {}

    AbstractCmdQueue& GetInterfaceQueue() override;
    LevelStats& GetLevelStats() override;
    void ApplyGardenUpgrades() override;
    void DisplaceTodayScoreBar(const Point& at) override;
    void SetTodayScoreTextPos(const Point& at) override;
    void TickTutorial(float seconds) override;
    void ShowSpeedHint(const Point& at) override;
    void ShowTendencyHint(const Point& at) override;
    void RestartLevel(const LevelStats& stats) override;
    void StartNextLevel(const LevelStats& stats) override;

private:
    GameScreen& mScreen;
};

}  // namespace Lumo
