/*
 * Loads and frees the main menu's resource group, and tells the window manager when the screen
 * joins or leaves the widget tree.
 */
#include "game/MainMenuScreen.h"

#include "game/GameApp.h"
#include "game/WindowManager.h"

namespace Lumo {

void MainMenuScreen::LoadResources() {
    mApp->LoadMainMenuGroup();
}

void MainMenuScreen::FreeResources() {
    mApp->DeleteGroups(kGroup);
}

void MainMenuScreen::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    WindowManager::OnHostScreenAttached(this);
}

void MainMenuScreen::OnDetached(WidgetManager* manager) {
    // Unregistered before the base detaches, the reverse of the attach order.
    WindowManager::OnHostScreenDetached(this);
    Widget::OnDetached(manager);
}

}  // namespace Lumo
