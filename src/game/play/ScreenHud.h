#pragma once

#include <memory>

#include "game/hud/ComboHost.h"
#include "game/hud/ComboMgr.h"
#include "game/hud/Hud.h"
#include "game/hud/HudHost.h"
#include "game/shell/PlayScreenParts.h"

namespace Lumo {

class GameScreen;

// The HUD plugged into the play screen: the screen drives it through its
// part interface, and the HUD reads the level's clock, score and texts from
// the screen.
class ScreenHud : public PlayHud, public HudHost {
public:
    explicit ScreenHud(GameScreen& screen);

    Hud& GetHud() { return mHud; }

    // The screen's side.
    Widget& GetWidget() override { return mHud; }
    bool HasTodayBar() const override { return true; }
    void SetTodayTarget(int score) override;
    void SetTodayScore(int score) override;
    void SetTotalMoney(int money) override;
    Rect GetTimeBarRect() const override;
    void ResetTimerButtons() override { mHud.ResetTimerButtons(); }
    void TickTimerButtons(float dt) override;
    void HideToolButton(int tool) override;
    void ConfigureToolButton(int tool, int level, float maxTime, float effectTime) override;
    Rect GetToolButtonRect(int tool) const override;
    void SetHeroFace(int state) override;
    void EnableMenuButton(bool enabled) override;
    void DisplaceTodayBar(const Point& at) override;
    void SetTodayTextPos(const Point& at) override;

    // The HUD's side.
    std::wstring GetText(const std::string& key) override;
    void PlaySound(const char* name) override;
    float GetTaskTime() override;
    int GetTaskScore() override;
    float GetLevelElapsed() override;
    int GetTodayScore() override;
    bool IsLevelRunning() override;
    int GetLevelGlobalId() override;
    void ActivateAntiPest() override;
    void EndAntiPest() override;
    void ActivateManure() override;
    void EndManure() override;
    // The screen queues the tools' hints itself once it has configured them.
    void ShowAntiPestHint() override {}
    void ShowManureHint() override {}
    void OnGoalReached() override;
    void OpenInGameMenu() override;

private:
    GameScreen& mScreen;
    Hud mHud;
};

// The combo texts plugged into the play screen: bonuses go to today's score,
// the words fly into the HUD's today bar.
class ScreenCombos : public PlayCombos, public ComboHost {
public:
    ScreenCombos(GameScreen& screen, ScreenHud& hud);

    ComboMgr& GetComboMgr() { return mCombos; }

    // The screen's side.
    void Clear() override { mCombos.Clear(false); }
    bool IsEmpty() const override { return mCombos.IsEmpty(); }
    void Update(float dt) override { mCombos.Update(dt); }
    void Draw(Graphics& graphics) override { mCombos.Draw(graphics); }
    void OnFruitHarvested(tshape* fruit) override;
    void OnPestKilled(tnode_* pest) override { mCombos.OnPestKilled(pest); }
    void ShowHurryUp(int x, int y) override;
    void EncourageFirst(const std::string& scene, int x, int y) override;

    // The combos' side.
    void AddTodayScore(int bonus) override;
    void ShowFirstComboHint(const LumoVector2& origin) override;
    LumoVector2 GetTodayScoreBarPosition() override;
    void PlaySound(const char* name) override { mHud.PlaySound(name); }

private:
    GameScreen& mScreen;
    ScreenHud& mHud;
    // Last: its end pays the texts still running into the screen's score.
    ComboMgr mCombos;
};

// Gives the play screen its HUD and combo texts.
void InstallHudAndCombos(GameScreen& screen);

}  // namespace Lumo
