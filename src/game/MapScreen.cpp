#include "game/MapScreen.h"

#include "game/GameApp.h"

namespace Lumo {

void MapScreen::LoadResources() {
    mApp->LoadGroupsInBackground({"MapScreen", "Levels"});
}

void MapScreen::UnloadResources() {
    mApp->DeleteGroups("MapScreen");
    mApp->DeleteGroups("Levels");
}

}  // namespace Lumo
