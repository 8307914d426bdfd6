/*
 * Tests InGameMenu hosted on a fake play screen inside the fake game. OpenMenu shows the menu
 * through the window manager and then clears the game log, so each test sees only the sounds and
 * calls it causes. The tests cover closing with Escape and Resume, handing focus back from
 * Options, the quit and map questions, and the timing of the menu's appearing. Closed windows are
 * freed with ProcessDeferredDeletions once the checks on them are done.
 */
#include <gtest/gtest.h>

#include "GameWindowsTestSupport.h"
#include "game/levelwindows/InGameMenu.h"
#include "game/toolkit/GameButton.h"
#include "game/toolkit/MessageWindow.h"
#include "widgets/gui/Label.h"

using namespace GameWindowsTest;
using Lumo::InGameMenu;

namespace {

class InGameMenuTest : public GameWindowsFixture {
protected:
    void SetUp() override {
        GameWindowsFixture::SetUp();
        HostOn(mPlayScreen);
        // The play screen must be hosted and set on the game before any window is shown, since the
        // menu and its questions are placed on it.
        mGame->mPlayScreen = &mPlayScreen;
    }
    InGameMenu* OpenMenu(bool complete = true) {
        auto* menu = dynamic_cast<InGameMenu*>(mManager->ShowWindow("InGameMenu", false));
        if (menu != nullptr && complete) {
            // With complete set, a mouse press at 1, 1 is sent to the menu; the tests that pass
            // false tick through the appearing instead.
            menu->MouseDownButton(1, 1, 0, 1);
        }
        mGame->mLog.clear();
        return menu;
    }
    FakeScreen mPlayScreen;
};

TEST_F(InGameMenuTest, EscapeClosesWithoutASoundAndResumeWithOne) {
    InGameMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // The key code 27 closes the menu, returns focus to the play screen and logs no sound.
    menu->KeyDown(27);
    EXPECT_FALSE(mPlayScreen.HasChild(menu));
    EXPECT_EQ(Focus(), &mPlayScreen);
    EXPECT_EQ(mGame->mLog, std::vector<std::string>{});
    mGame->ProcessDeferredDeletions();

    menu = OpenMenu();
    Click(*mGame->mWidgetManager, *menu->GetResumeButton());
    EXPECT_FALSE(mPlayScreen.HasChild(menu));
    // Resume logs the focus sound and then the press sound, and afterwards no window is current.
    EXPECT_EQ(mGame->mLog, (std::vector<std::string>{"sound focus", "sound press"}));
    EXPECT_EQ(mManager->GetCurrentWindow(), nullptr);
    mGame->ProcessDeferredDeletions();
}

TEST_F(InGameMenuTest, ClosingTheOptionsGivesTheFocusBackToTheStillOpenMenu) {
    InGameMenu* menu = OpenMenu();
    Lumo::Widget options;
    mGame->mOptionsWidget = &options;
    Click(*mGame->mWidgetManager, *menu->GetOptionsButton());
    // The options widget is logged with the rectangle 210,15,380,530 and mode 1.
    EXPECT_EQ(mGame->mLog, (std::vector<std::string>{"sound focus", "options 210,15,380,530 mode 1",
                                                     "sound press"}));
    EXPECT_TRUE(mGame->mWidgetManager->HasChild(&options));
    mGame->mWidgetManager->SetFocus(&options);
    // CloseOptions gives the focus to the menu because the menu is still on the play screen.
    mGame->CloseOptions();
    EXPECT_TRUE(mPlayScreen.HasChild(menu));
    EXPECT_EQ(Focus(), menu);
    // A callback left behind by a menu that has gone does nothing.
    menu->KeyDown(27);
    mGame->ProcessDeferredDeletions();
    mGame->mWidgetManager->SetFocus(&mPlayScreen);
    // By now the menu has been closed and freed, so the focus stays on the play screen.
    mGame->CloseOptions();
    EXPECT_EQ(Focus(), &mPlayScreen);
}

TEST_F(InGameMenuTest, QuitAsksTheGameQuestionAndNoKeepsTheMenu) {
    InGameMenu* menu = OpenMenu();
    Click(*mGame->mWidgetManager, *menu->GetQuitButton());
    auto* question = dynamic_cast<Lumo::MessageWindow*>(mManager->GetCurrentWindow());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(mManager->FindOpenWindow("GameQuitMessage"), question);
    // The question is parented to the play screen, beside the menu and not inside it.
    EXPECT_EQ(question->mParent, &mPlayScreen);
    // The menu stays open underneath, as it was, and the question is drawn
    // above it.
    EXPECT_TRUE(menu->mVisible);
    EXPECT_TRUE(mPlayScreen.IsDrawnBefore(menu, question));
    // Escape on the question returns to the still-visible menu and never logs "quit".
    question->KeyDown(27);
    EXPECT_EQ(mManager->GetCurrentWindow(), menu);
    EXPECT_TRUE(mPlayScreen.HasChild(menu));
    EXPECT_TRUE(menu->mVisible);
    EXPECT_EQ(std::count(mGame->mLog.begin(), mGame->mLog.end(), "quit"), 0);
    mGame->ProcessDeferredDeletions();
}

TEST_F(InGameMenuTest, TheMapButtonClosesTheMenuAndAsksBeforeLeavingTheLevel) {
    InGameMenu* menu = OpenMenu();
    Click(*mGame->mWidgetManager, *menu->GetMapButton());
    EXPECT_FALSE(mPlayScreen.HasChild(menu));
    auto* question = dynamic_cast<Lumo::MessageWindow*>(mManager->GetCurrentWindow());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(mManager->FindOpenWindow("ExitToMapScreenMessage"), question);
    // The key code 13 accepts the question, which logs ending the screen with 4.
    question->KeyDown(13);
    EXPECT_EQ(mGame->mLog.back(), "end screen 4");
    mGame->ProcessDeferredDeletions();
}

TEST_F(InGameMenuTest, TheWholeMenuStandsAfterOnePointFourSeconds) {
    // The window's growth raises its finished event at the 39th update;
    // each button starts (and takes its first step in that update) when
    // the one before begins its last keyframe, each clone growing 0.7 times
    // as long as the one before it; every one fades in over 43 updates.
    InGameMenu* menu = OpenMenu(false);
    ASSERT_NE(menu, nullptr);
    int quitShown = 0;
    int complete = 0;
    for (int update = 1; update <= 300 && complete == 0; ++update) {
        Tick();
        if (quitShown == 0 && menu->GetQuitButton()->mVisible) {
            quitShown = update;
        }
        if (menu->IsAppearComplete() && menu->GetQuitButton()->GetAlpha() == 255) {
            complete = update;
        }
    }
    EXPECT_EQ(quitShown, 98);
    // The quit button shows at update 98 and fades in over 43 updates, 98 through 140, so the last
    // fade step lands at 140.
    EXPECT_EQ(complete, 140);
}

TEST_F(InGameMenuTest, TheTitleShowsWithTheFirstButton) {
    InGameMenu* menu = OpenMenu(false);
    ASSERT_NE(menu, nullptr);
    for (int update = 1; update <= 45; ++update) {
        Tick();
        // The title has to turn visible in the same update as the first button, never before or
        // after it.
        EXPECT_EQ(menu->GetTitle()->mVisible, menu->GetResumeButton()->mVisible) << update;
    }
    EXPECT_TRUE(menu->GetTitle()->mVisible);
}

}  // namespace
