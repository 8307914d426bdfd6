#pragma once

#include "widgets/Widget.h"

namespace Lumo {

class GameApp;

// Screen 4, where a level is played. For now it holds what the screen flow
// needs: its groups and the level it starts with.
class GameScreen : public Widget {
public:
    explicit GameScreen(GameApp* app) : mApp(app) {}

    // Hands "Game", "Levels" and "Animation" to the loading thread.
    void LoadResources();
    void FreeResources();

    void StartLevel(int level) { mLevel = level; }
    int GetLevel() const { return mLevel; }

private:
    GameApp* mApp;
    int mLevel = -1;
};

}  // namespace Lumo
