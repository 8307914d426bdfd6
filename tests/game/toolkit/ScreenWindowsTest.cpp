/*
 * Checks that a play screen or the main menu serves as the window manager's current screen only
 * while it is attached to the widget manager's tree. On the play screen, Escape opens the in-game
 * menu as a child of that screen. The level reports itself paused only while the menu is open, and
 * closing the menu gives the focus back to the play screen.
 */
#include <gtest/gtest.h>

#include "GameWindowsTestSupport.h"
#include "game/levelwindows/InGameMenu.h"
#include "game/menu/MainMenuScreen.h"
#include "game/play/GameScreen.h"

using namespace GameWindowsTest;

namespace {

class ScreenWindowsTest : public GameWindowsFixture {};

TEST_F(ScreenWindowsTest, EscapeOnThePlayScreenOpensTheMenuAndTheLevelPausesWhileItIsCurrent) {
    Lumo::GameScreen play(nullptr);
    mGame->mPlayScreen = &play;
    mGame->mWidgetManager->AddChild(&play);
    EXPECT_EQ(mManager->GetCurrentScreen(), &play);
    EXPECT_FALSE(play.IsPausedByWindow());
    play.KeyDown(27);
    auto* menu = dynamic_cast<Lumo::InGameMenu*>(mManager->GetCurrentWindow());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->mParent, &play);
    EXPECT_TRUE(play.IsPausedByWindow());
    menu->KeyDown(27);
    EXPECT_FALSE(play.IsPausedByWindow());
    EXPECT_EQ(Focus(), &play);
    // Frees the closed menu before the play screen leaves the tree and goes out of scope.
    mGame->ProcessDeferredDeletions();
    mGame->mWidgetManager->RemoveChild(&play);
    EXPECT_EQ(mManager->GetCurrentScreen(), nullptr);
}

TEST_F(ScreenWindowsTest, TheMainMenuHostsWindowsWhileItIsInTheTree) {
    Lumo::MainMenuScreen menu(nullptr);
    mGame->mWidgetManager->AddChild(&menu);
    EXPECT_EQ(mManager->GetCurrentScreen(), &menu);
    EXPECT_NE(mManager->ShowWindow("SelectPlayerNameWindow", false), nullptr);
    mGame->mWidgetManager->RemoveChild(&menu);
    EXPECT_EQ(mManager->GetCurrentScreen(), nullptr);
}

}  // namespace
