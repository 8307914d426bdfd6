#pragma once

#include <string>
#include <vector>

#include "app/LumoAppBase.h"
#include "game/shell/GameShell.h"

namespace Lumo {

class TextMgr;
class WindowManager;

// The game application as its screens see it: the framework's application,
// the shell the game's windows use, and the few services of the game
// application only the screens need (music, resource groups, the main menu's
// answers, the window and text managers). The screens hold this type, so they
// do not depend on the application that creates and routes them; the game
// application implements it.
class GameAppBase : public LumoAppBase, public GameShell {
public:
    // Fades the current track out slowly; no track is current afterwards.
    virtual void StopMusic() = 0;
    // The track last started with PlayMusic; -1 while none is current.
    virtual int GetCurrentMusicTrack() const = 0;

    // Starts the loading thread on the groups, each bound to the catalog
    // after it is loaded.
    virtual void LoadGroupsInBackground(const std::vector<std::string>& groups) = 0;
    // Starts the loading thread on the main menu's group.
    virtual void LoadMainMenuGroup() = 0;
    // Frees the resources of a group.
    virtual void DeleteGroups(const std::string& group) = 0;

    // The main menu's buttons the application answers: 0 play, 2 options,
    // 5 quit.
    virtual void OnMainMenuButton(int id) = 0;

    virtual WindowManager* GetWindowManager() const = 0;
    virtual TextMgr* GetTextMgr() const = 0;
};

}  // namespace Lumo
