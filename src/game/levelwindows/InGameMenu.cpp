/*
 * The pause menu window. The constructor sizes it, sets its title and adds four buttons through
 * AddMenuButton, in the order resume, options, map, quit; each button gets its own click handler
 * and a shared hover sound. Show hides the title, and OnEffectFinished brings it back once the
 * opening effect ends. Close hands the keyboard focus to the play screen, and the resume and map
 * handlers both go through it. The options handler leaves the menu open and registers FocusMenu,
 * so the focus returns to the menu when the options dialog closes.
 */
#include "game/levelwindows/InGameMenu.h"

#include "app/LumoAppBase.h"
#include "catalog/ResCatalog.h"
#include "game/shell/GameShell.h"
#include "game/toolkit/GameButton.h"
#include "game/toolkit/WindowManager.h"
#include "platform/window/VirtualKeys.h"
#include "widgets/WidgetManager.h"
#include "widgets/gui/Label.h"

namespace Lumo {

namespace {

constexpr int kMenuWidth = 380;
constexpr int kMenuHeight = 430;
// Passed to ShowOptions together with the dialog's rectangle.
constexpr int kInGameOptions = 1;
// The options dialog reaches 50 pixels above and below the menu.
constexpr int kOptionsMargin = 50;

}  // namespace

// Resize keeps the current position and only sets the size. The layout fields are all set before
// the first AddMenuButton call.
InGameMenu::InGameMenu(GameShell& shell) : mShell(shell) {
    GameWindow::Resize(mX, mY, kMenuWidth, kMenuHeight);
    mCloseMode = CLOSE_DELETE;
    SetTitle(mShell.GetText("IDS_MENU"));
    mNextButtonX = 85;
    mNextButtonY = 90;
    mButtonWidth = 210;
    mButtonHeight = 64;
    mButtonGap = 6;
    mResume = AddMenuButton("IDS_RESUME", &InGameMenu::OnResume);
    mOptions = AddMenuButton("IDS_OPTIONS", &InGameMenu::OnOptions);
    mMap = AddMenuButton("IDS_MAP_SCREEN", &InGameMenu::OnExitToMap);
    mQuit = AddMenuButton("IDS_QUIT", &InGameMenu::OnQuit);
}

// Labels the button with the shell's text for the key, wires its click to the given member handler
// and its pointer-enter to the hover sound, and returns it so the constructor can keep it for the
// getters.
GameButton* InGameMenu::AddMenuButton(const char* textKey,
                                      void (InGameMenu::*handler)(GUI::Control*,
                                                                  GUI::MouseEventParams&)) {
    GameButton* button = AddButton(mShell.GetText(textKey));
    button->Clicked.Connect(this, handler);
    button->MouseEntered.Connect(this, &InGameMenu::OnButtonPointerEnter);
    return button;
}

// The title is hidden after the base Show and only reappears in OnEffectFinished; the null check
// covers a window without a title.
void InGameMenu::Show() {
    GameWindow::Show();
    if (GetTitle() != nullptr) {
        GetTitle()->SetVisible(false);
    }
}

void InGameMenu::OnEffectFinished() {
    if (GetTitle() != nullptr) {
        GetTitle()->SetVisible(true);
    }
}

// With no widget manager the window still closes, but the focus is left unchanged.
void InGameMenu::Close() {
    GameWindow::Close();
    if (WidgetManager* root = mShell.GetApp().mWidgetManager) {
        root->SetFocus(mShell.GetPlayScreen());
    }
}

// Only Escape is handled. Other keys are ignored and are not passed to the base class.
void InGameMenu::KeyDown(int key) {
    if (key == Platform::VirtualKey::Escape) {
        Close();
    }
}

void InGameMenu::PlaySound(int soundId) {
    mShell.GetApp().PlaySoundId(soundId);
}

void InGameMenu::OnResume(GUI::Control*, GUI::MouseEventParams&) {
    Close();
    PlaySound(ResCatalog::SOUND_button_press);
}

// Without a window manager the menu still closes, and no message window appears.
void InGameMenu::OnExitToMap(GUI::Control*, GUI::MouseEventParams&) {
    Close();
    if (WindowManager* manager = WindowManager::GetInstance()) {
        manager->ShowWindow("ExitToMapScreenMessage", false);
    }
    PlaySound(ResCatalog::SOUND_button_press);
}

// The options dialog gets the menu's x and width, starts 50 pixels higher and is 100 pixels
// taller. A 380 by 430 menu at (x, y) gives (x, y - 50, 380, 530). The menu is not closed, so it
// stays underneath.
void InGameMenu::OnOptions(GUI::Control*, GUI::MouseEventParams&) {
    mShell.GetOptionsClosedEvent().Replace(this, &InGameMenu::FocusMenu);
    mShell.ShowOptions(Rect(mX, mY - kOptionsMargin, mWidth, mHeight + 2 * kOptionsMargin),
                       kInGameOptions);
    PlaySound(ResCatalog::SOUND_button_press);
}

void InGameMenu::FocusMenu(GameShell*, Ext::EventParams&) {
    if (WidgetManager* root = mShell.GetApp().mWidgetManager) {
        root->SetFocus(this);
    }
}

// Only asks the shell to close; the menu itself is not closed here.
void InGameMenu::OnQuit(GUI::Control*, GUI::MouseEventParams&) {
    mShell.RequestClose();
    PlaySound(ResCatalog::SOUND_button_press);
}

void InGameMenu::OnButtonPointerEnter(GUI::Control*, GUI::MouseMotionEventParams&) {
    PlaySound(ResCatalog::SOUND_focus);
}

}  // namespace Lumo
