#pragma once

#include "game/toolkit/GameWindow.h"

namespace Lumo {

class GameShell;

// The pause menu of a level: resume, options, back to the map and quit. The
// title appears together with the first button. Closing (resume, Escape or
// the map button) gives the keyboard focus back to the play screen; the
// options and quit buttons leave the menu open underneath.
class InGameMenu : public GameWindow {
public:
    explicit InGameMenu(GameShell& shell);

    void Show() override;
    void OnEffectFinished() override;
    void Close() override;
    void KeyDown(int key) override;

    GameButton* GetResumeButton() const { return mResume; }
    GameButton* GetOptionsButton() const { return mOptions; }
    GameButton* GetMapButton() const { return mMap; }
    GameButton* GetQuitButton() const { return mQuit; }

private:
    GameButton* AddMenuButton(const char* textKey,
                              void (InGameMenu::*handler)(GUI::Control*, GUI::MouseEventParams&));
    void OnResume(GUI::Control* sender, GUI::MouseEventParams& params);
    void OnOptions(GUI::Control* sender, GUI::MouseEventParams& params);
    void OnExitToMap(GUI::Control* sender, GUI::MouseEventParams& params);
    void OnQuit(GUI::Control* sender, GUI::MouseEventParams& params);
    // The options dialog closed: the keyboard focus comes back to the menu.
    void FocusMenu(GameShell* shell, Ext::EventParams& params);
    void OnButtonPointerEnter(GUI::Control* sender, GUI::MouseMotionEventParams& params);
    void PlaySound(int soundId);

    GameShell& mShell;
    GameButton* mResume = nullptr;
    GameButton* mOptions = nullptr;
    GameButton* mMap = nullptr;
    GameButton* mQuit = nullptr;
};

}  // namespace Lumo
