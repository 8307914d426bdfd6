#include "game/GameScreen.h"

#include "game/GameApp.h"

namespace Lumo {

void GameScreen::LoadResources() {
    mApp->LoadGroupsInBackground({"Game", "Levels", "Animation"});
}

void GameScreen::FreeResources() {
    for (const char* group : {"Levels", "Game", "Animation"}) {
        mApp->DeleteGroups(group);
    }
}

}  // namespace Lumo
