#pragma once

#include "game/LevelLoopSounds.h"
#include "game/WindowManager.h"
#include "widgets/Widget.h"
#include "world/Singleton.h"

namespace Lumo {

class GameApp;

// Screen 4, where a level is played. The world's objects reach it through
// its one published instance for the level's loop sounds.
class GameScreen : public Widget, public Singleton<GameScreen> {
public:
    // Level states.
    static constexpr int kLevelRunning = 0;
    static constexpr int kLevelLost = 1;
    static constexpr int kLevelWon = 2;

    explicit GameScreen(GameApp* app);
    ~GameScreen() override;

    // Hosts the game's windows while it is in the tree.
    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    // Escape opens the in-game menu.
    void KeyDown(int key) override;
    // The level stands still while one of the game's windows is current on it.
    bool IsPausedByWindow() const { return WindowManager::IsWindowOpenOn(this); }

    // Hands "Game", "Levels" and "Animation" to the loading thread.
    void LoadResources();
    void FreeResources();

    void StartLevel(int level) { mLevel = level; }
    int GetLevel() const { return mLevel; }
    int GetLevelState() const { return mLevelState; }

    // Key 'S' (either case) switches the sound effects off, or back on at
    // full volume.
    void KeyUp(int key) override;
    void ToggleSound();

    // The level's loop sounds: each plays once at most, and the music
    // volume comes back when the last one stops.
    void StartRainSound();
    void StopRainSound();
    void StopLightLoop();
    void StopWaterLoop();
    void StopTickingSound();
    void ReleaseLoopSounds() { mLoopSounds.ReleaseAll(); }
    void MuteLevelSounds(bool mute) { mLoopSounds.Mute(mute); }
    const LevelLoopSounds& GetLoopSounds() const { return mLoopSounds; }
    bool HasGivenHurryUp() const { return mHurryUp; }

private:
    GameApp* mApp;
    LevelLoopSounds mLoopSounds;
    bool mHurryUp = false;
    int mLevelState = kLevelRunning;
    int mLevel = -1;
};

}  // namespace Lumo
