/*
 * Adapters joining the play screen to its HUD and combo texts. ScreenHud forwards the screen's
 * calls to the widgets of its Hud and answers the Hud's questions about the task, clock, score,
 * texts and sounds from the screen. ScreenCombos does the same for a ComboMgr, paying its bonuses
 * straight into the screen's level record. InstallHudAndCombos builds both and hands them to the
 * screen.
 */
#include "game/play/ScreenHud.h"

#include "catalog/ResCatalog.h"
#include "game/hud/TextSceneCmd.h"
#include "game/play/GameScreen.h"
#include "game/shell/GameAppBase.h"
#include "world/levels/LevelDesc.h"
#include "world/tree/TShape.h"

namespace Lumo {

// The Hud is given this object as its host, so its queries come back through the methods below.
ScreenHud::ScreenHud(GameScreen& screen) : mScreen(screen), mHud(this) {}

void ScreenHud::SetTodayTarget(int score) {
    mHud.GetTodayBar()->SetTarget(static_cast<float>(score));
}

void ScreenHud::SetTodayScore(int score) {
    mHud.GetTodayBar()->SetValue(score);
}

void ScreenHud::SetTotalMoney(int money) {
    mHud.GetTotalBar()->SetValue(money);
}

Rect ScreenHud::GetTimeBarRect() const {
    return mHud.GetTimeBar()->GetRect();
}

void ScreenHud::TickTimerButtons(float dt) {
    mHud.GetAntiParasiteButton()->Tick(dt);
    mHud.GetFertilizerButton()->Tick(dt);
}

// Hiding is a configuration with level -1 and zero times, taking the same path as
// ConfigureToolButton.
void ScreenHud::HideToolButton(int tool) {
    ConfigureToolButton(tool, -1, 0.0f, 0.0f);
}

void ScreenHud::ConfigureToolButton(int tool, int level, float maxTime, float effectTime) {
    // Any tool other than kFertilizer is taken as the anti-parasite button.
    if (tool == kFertilizer) {
        mHud.ConfigureFertilizerButton(level, maxTime, effectTime);
    } else {
        mHud.ConfigureAntiParasiteButton(level, maxTime, effectTime);
    }
}

Rect ScreenHud::GetToolButtonRect(int tool) const {
    return tool == kFertilizer ? mHud.GetFertilizerButton()->GetRect()
                               : mHud.GetAntiParasiteButton()->GetRect();
}

void ScreenHud::SetHeroFace(int state) {
    mHud.GetHeroFace().SetState(state);
}

void ScreenHud::EnableMenuButton(bool enabled) {
    mHud.GetMenuButton()->SetDisabled(!enabled);
}

void ScreenHud::DisplaceTodayBar(const Point& at) {
    mHud.GetTodayBar()->Displace(
        LumoVector2(static_cast<float>(at.mX), static_cast<float>(at.mY)));
}

void ScreenHud::SetTodayTextPos(const Point& at) {
    mHud.GetTodayBar()->SetDrawingOffset(
        LumoVector2(static_cast<float>(at.mX), static_cast<float>(at.mY)));
}

std::wstring ScreenHud::GetText(const std::string& key) {
    GameAppBase* app = mScreen.GetApp();
    // Without an application the text is empty.
    return app != nullptr ? app->GetText(key) : std::wstring();
}

void ScreenHud::PlaySound(const char* name) {
    GameAppBase* app = mScreen.GetApp();
    const int id = ResCatalog::GetIdByName(name);
    // A sound plays only with an application and a name whose id lies below kNumResources and
    // whose catalog entry is a sound; anything else is skipped without a message.
    if (app != nullptr && id < ResCatalog::kNumResources &&
        ResCatalog::kGlobals[id].kind == ResCatalog::ResKind::Sound) {
        app->PlaySoundId(static_cast<int>(ResCatalog::GetResourceById(id)));
    }
}

float ScreenHud::GetTaskTime() {
    return mScreen.CurrentTask().time;
}

int ScreenHud::GetTaskScore() {
    return mScreen.CurrentTask().score;
}

float ScreenHud::GetLevelElapsed() {
    return mScreen.GetStats().elapsed;
}

int ScreenHud::GetTodayScore() {
    return mScreen.GetStats().todayScore;
}

bool ScreenHud::IsLevelRunning() {
    return mScreen.GetLevelState() == GameScreen::kLevelRunning;
}

int ScreenHud::GetLevelGlobalId() {
    return mScreen.GetStats().levelGlobalId;
}

void ScreenHud::ActivateAntiPest() {
    mScreen.ActivateAntiPest();
}

void ScreenHud::EndAntiPest() {
    mScreen.EndAntiPest();
}

void ScreenHud::ActivateManure() {
    mScreen.ActivateManure();
}

void ScreenHud::EndManure() {
    mScreen.EndManure();
}

void ScreenHud::OnGoalReached() {
    mScreen.OnGoalReached();
}

void ScreenHud::OpenInGameMenu() {
    mScreen.OpenInGameMenu();
}

ScreenCombos::ScreenCombos(GameScreen& screen, ScreenHud& hud)
    : mScreen(screen), mHud(hud), mCombos(this) {}

void ScreenCombos::OnFruitHarvested(tshape* fruit) {
    mCombos.OnFruitHarvested(fruit);
}

void ScreenCombos::ShowHurryUp(int x, int y) {
    mCombos.ShowHurryUp(LumoVector2(static_cast<float>(x), static_cast<float>(y)));
}

void ScreenCombos::EncourageFirst(const std::string& scene, int x, int y) {
    // The encouragement command is put at the front of the combo queue, ahead of texts already
    // waiting.
    mCombos.AddFront(
        new MakeEncourageCmd(scene, LumoVector2(static_cast<float>(x), static_cast<float>(y))));
}

// Bonuses go into the level record itself, the same value GetTodayScore hands the HUD.
void ScreenCombos::AddTodayScore(int bonus) {
    mScreen.GetStats().todayScore += bonus;
}

void ScreenCombos::ShowFirstComboHint(const LumoVector2& origin) {
    mScreen.ShowFirstComboHint(origin);
}

LumoVector2 ScreenCombos::GetTodayScoreBarPosition() {
    // The combo words fly to the today bar's own mX and mY, read afresh at each call.
    const ScoreBar* bar = mHud.GetHud().GetTodayBar();
    return LumoVector2(static_cast<float>(bar->mX), static_cast<float>(bar->mY));
}

void InstallHudAndCombos(GameScreen& screen) {
    auto hud = std::make_unique<ScreenHud>(screen);
    // The combos keep a reference to the HUD, so the HUD is built first; both unique pointers are
    // then moved into the screen.
    auto combos = std::make_unique<ScreenCombos>(screen, *hud);
    screen.SetHud(std::move(hud));
    screen.SetCombos(std::move(combos));
}

}  // namespace Lumo
