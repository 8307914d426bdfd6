#pragma once

#include "game/WindowManager.h"
#include "widgets/Widget.h"

namespace Lumo {

class GameApp;

// Screen 4, where a level is played. For now it holds what the screen flow
// needs: its groups and the level it starts with.
class GameScreen : public Widget {
public:
    explicit GameScreen(GameApp* app) : mApp(app) {}

    // Hands "Game", "Levels" and "Animation" to the loading thread.
    // Hosts the game's windows while it is in the tree.
    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;
    // Escape opens the in-game menu.
    void KeyDown(int key) override;
    // The level stands still while one of the game's windows is current on it.
    bool IsPausedByWindow() const { return WindowManager::IsWindowOpenOn(this); }

    void LoadResources();
    void FreeResources();

    void StartLevel(int level) { mLevel = level; }
    int GetLevel() const { return mLevel; }

private:
    GameApp* mApp;
    int mLevel = -1;
};

}  // namespace Lumo
