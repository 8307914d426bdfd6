#pragma once

#include "widgets/Widget.h"

namespace Lumo {

class GameApp;

// Screen 3, the map. For now it holds what the screen flow needs: its groups,
// the level chosen on it (-1 when it is left for the main menu) and the
// number of levels won when the player came to choose.
class MapScreen : public Widget {
public:
    explicit MapScreen(GameApp* app) : mApp(app) {}

    // Hands "MapScreen" and "Levels" to the loading thread.
    // Hosts the game's windows while it is in the tree.
    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;

    void LoadResources();
    void UnloadResources();

    int ChosenLevel() const { return mChosenLevel; }
    void SetChosenLevel(int level) { mChosenLevel = level; }
    int GetWonAtChoice() const { return mWonAtChoice; }
    void SetWonAtChoice(int won) { mWonAtChoice = won; }

private:
    GameApp* mApp;
    int mChosenLevel = -1;
    int mWonAtChoice = 0;
};

}  // namespace Lumo
