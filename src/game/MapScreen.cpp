/*
 * Queues the map's two resource groups for background loading, deletes them again, and registers
 * the screen with the window manager while it is in the widget tree.
 */
#include "game/MapScreen.h"

#include "game/GameApp.h"
#include "game/WindowManager.h"

namespace Lumo {

void MapScreen::LoadResources() {
    mApp->LoadGroupsInBackground({"MapScreen", "Levels"});
}

void MapScreen::UnloadResources() {
    mApp->DeleteGroups("MapScreen");
    mApp->DeleteGroups("Levels");
}

void MapScreen::OnAttached(WidgetManager* manager) {
    Widget::OnAttached(manager);
    WindowManager::OnHostScreenAttached(this);
}

void MapScreen::OnDetached(WidgetManager* manager) {
    // Unregistered before the base detaches, the reverse of the attach order.
    WindowManager::OnHostScreenDetached(this);
    Widget::OnDetached(manager);
}

}  // namespace Lumo
