#include "game/MainMenuScreen.h"

#include "game/GameApp.h"

namespace Lumo {

void MainMenuScreen::LoadResources() {
    mApp->LoadMainMenuGroup();
}

void MainMenuScreen::FreeResources() {
    mApp->DeleteGroups(kGroup);
}

}  // namespace Lumo
