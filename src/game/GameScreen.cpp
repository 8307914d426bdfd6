#include "game/GameScreen.h"

#include "game/GameApp.h"
#include "game/WindowManager.h"

namespace Lumo {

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

}  // namespace Lumo
