/*
 * Runs the play screen's key handling, resource groups and loop sounds. Attaching and detaching
 * wrap the widget base calls with the window manager's host hooks, so the screen hosts windows
 * only while it is in the tree. Loop sounds go through the LevelLoopSounds member, which is reset
 * when made and released when the screen is destroyed.
 */
#include "game/GameScreen.h"

#include "catalog/ResCatalog.h"
#include "game/GameApp.h"
#include "game/WindowManager.h"

namespace Lumo {

namespace {
// Character codes of 'S' and 's'.
constexpr int kKeyUpperS = 83;
constexpr int kKeyLowerS = 115;
}  // namespace

GameScreen::GameScreen(GameApp* app) : mApp(app), mLoopSounds(app) {
    mLoopSounds.ResetCount();
    // The window tests host the screen without an application: no music.
    if (app != nullptr) {
        mLoopSounds.RememberMusicVolume(app->GetMusicVolume());
    }
}

GameScreen::~GameScreen() {
    mLoopSounds.ReleaseAll();
}

void GameScreen::LoadResources() {
    mApp->LoadGroupsInBackground({"Game", "Levels", "Animation"});
}

void GameScreen::FreeResources() {
    for (const char* group : {"Levels", "Game", "Animation"}) {
        mApp->DeleteGroups(group);
    }
}

void GameScreen::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    WindowManager::OnHostScreenAttached(this);
}

void GameScreen::OnDetached(WidgetManager* manager) {
    // Unhooked before the base detach, the reverse of the order OnAttached uses.
    WindowManager::OnHostScreenDetached(this);
    Widget::OnDetached(manager);
}

void GameScreen::KeyDown(int key) {
    Widget::KeyDown(key);
    constexpr int kKeyEscape = 27;
    WindowManager* manager = WindowManager::GetInstance();
    if (key == kKeyEscape && manager != nullptr) {
        manager->ShowWindow("InGameMenu", false);
    }
}

void GameScreen::KeyUp(int key) {
    if (key == kKeyUpperS || key == kKeyLowerS) {
        ToggleSound();
    }
}

void GameScreen::ToggleSound() {
    // Only exactly 0 switches to full volume 1.0; any other value, such as the start-up 0.2,
    // switches to 0.
    mApp->SetSfxVolume(mApp->GetSfxVolume() == 0.0 ? 1.0 : 0.0);
}

void GameScreen::StartRainSound() {
    mLoopSounds.Start(LevelLoopSounds::kRain, ResCatalog::SOUND_rain, 0);
}

void GameScreen::StopRainSound() {
    mLoopSounds.Stop(LevelLoopSounds::kRain);
}

void GameScreen::StopLightLoop() {
    mLoopSounds.Stop(LevelLoopSounds::kLight);
}

void GameScreen::StopWaterLoop() {
    mLoopSounds.Stop(LevelLoopSounds::kWater);
}

void GameScreen::StopTickingSound() {
    mLoopSounds.Stop(LevelLoopSounds::kTicking);
    // Stopping the ticking also clears the hurry-up flag, so HasGivenHurryUp reads false again.
    mHurryUp = false;
}

}  // namespace Lumo
