#pragma once

#include "widgets/Widget.h"

namespace Lumo {

class GameApp;

// Screen 2, the main menu. For now it holds what the screen flow needs: its
// resource group is loaded before it shows and freed after it ends.
class MainMenuScreen : public Widget {
public:
    static constexpr const char* kGroup = "MainMenuScreen";

    explicit MainMenuScreen(GameApp* app) : mApp(app) {}

    // Hands the group to the loading thread.
    // Hosts the game's windows while it is in the tree.
    void OnAttached(WidgetManager* manager) override;
    void OnDetached(WidgetManager* manager) override;

    void LoadResources();
    void FreeResources();

private:
    GameApp* mApp;
};

}  // namespace Lumo
