/*
 * Answers the windows' requests by forwarding each one to the play screen it wraps. The HUD,
 * tutorial and today-bar calls do nothing when the part they need is absent.
 */
#include "game/play/PlayScreenWindowHost.h"

#include "game/play/GameScreen.h"

namespace Lumo {

namespace {

// Integer window points become float vectors for the screen's hint positions.
LumoVector2 ToVector(const Point& at) {
    return LumoVector2(static_cast<float>(at.mX), static_cast<float>(at.mY));
}

}  // namespace

AbstractCmdQueue& PlayScreenWindowHost::GetInterfaceQueue() {
    return mScreen.GetUiQueue();
}

LevelStats& PlayScreenWindowHost::GetLevelStats() {
    return mScreen.GetStats();
}

void PlayScreenWindowHost::ApplyGardenUpgrades() {
    mScreen.ApplyGardenUpgrades();
    // The tool buttons are reconfigured too, because new devices can change which tools the player
    // has.
    mScreen.ConfigureToolButtons();
}

void PlayScreenWindowHost::DisplaceTodayScoreBar(const Point& at) {
    // The call is ignored when there is no HUD or the HUD has no today bar.
    if (PlayHud* hud = mScreen.GetHud(); hud != nullptr && hud->HasTodayBar()) {
        hud->DisplaceTodayBar(at);
    }
}

void PlayScreenWindowHost::SetTodayScoreTextPos(const Point& at) {
    if (PlayHud* hud = mScreen.GetHud(); hud != nullptr && hud->HasTodayBar()) {
        hud->SetTodayTextPos(at);
    }
}

void PlayScreenWindowHost::TickTutorial(float seconds) {
    if (PlayTutorial* tutorial = mScreen.GetTutorial()) {
        tutorial->Tick(seconds);
    }
}

void PlayScreenWindowHost::ShowSpeedHint(const Point& at) {
    mScreen.ShowSpeedHint(ToVector(at));
}

void PlayScreenWindowHost::ShowTendencyHint(const Point& at) {
    mScreen.ShowTendencyHint(ToVector(at));
}

void PlayScreenWindowHost::RestartLevel(const LevelStats& stats) {
    mScreen.RestartLevel(stats);
}

void PlayScreenWindowHost::StartNextLevel(const LevelStats& stats) {
    mScreen.StartNextLevel(stats);
}

}  // namespace Lumo
