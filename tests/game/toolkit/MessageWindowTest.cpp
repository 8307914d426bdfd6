/*
 * Tests the message window: how it lays out its title, text lines and buttons, how Enter answers
 * yes on each named question the window manager shows, how a yes reaches only the latest living
 * listener, and how Escape leaves a question open until its no button is clicked. The fixture from
 * the support header supplies the game, its widget manager and the window manager. ChildrenOfType
 * picks a window's children by their reported type name. Tests that close windows call
 * ProcessDeferredDeletions, because closed windows are only freed there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameWindowsTestSupport.h"
#include "game/toolkit/GameButton.h"
#include "game/toolkit/MessageWindow.h"
#include "widgets/gui/Label.h"

using namespace GameWindowsTest;
using Lumo::MessageWindow;

namespace {

class MessageWindowTest : public GameWindowsFixture {
protected:
    // Keeps the order of GetChildControls, which the tests index into: labels[0] is the title,
    // labels[1] the first text line, and buttons[0] the first button added.
    std::vector<Lumo::GUI::Control*> ChildrenOfType(MessageWindow& window,
                                                    const std::wstring& type) {
        std::vector<Lumo::GUI::Control*> found;
        for (Lumo::GUI::Control* child : window.GetChildControls()) {
            if (child->GetTypeName() == type) {
                found.push_back(child);
            }
        }
        return found;
    }
};

TEST_F(MessageWindowTest, OneLineLaysOutTitleLineAndButtons) {
    // One text line, so the window holds two labels, the title and the line.
    MessageWindow window(*mGame, {L"Sure?"});
    window.AddYesButton();
    window.AddNoButton();
    std::vector<Lumo::GUI::Control*> labels = ChildrenOfType(window, L"Label");
    ASSERT_EQ(labels.size(), 2u);  // the title and the line
    EXPECT_EQ(window.GetTitle()->mY, 25);
    EXPECT_EQ(labels[1]->mY, 70);
    const int lineHeight = labels[1]->mHeight;  // font height 16 + 1
    std::vector<Lumo::GUI::Control*> buttons = ChildrenOfType(window, L"Button");
    ASSERT_EQ(buttons.size(), 2u);
    // With the 17-pixel line this is 70 + 17 + 15 = 102. The second button sits 70 lower at 172,
    // and the window is 302 tall.
    const int yesY = 70 + lineHeight + 15;
    EXPECT_EQ(buttons[0]->GetRect(), Lumo::Rect(100, yesY, 180, 60));
    EXPECT_EQ(buttons[1]->GetRect(), Lumo::Rect(100, yesY + 70, 180, 60));
    // The width stays 370 however short the text is, which the centring in the next test relies
    // on.
    EXPECT_EQ(window.mWidth, 370);
    EXPECT_EQ(window.mHeight, yesY + 200);
}

TEST_F(MessageWindowTest, LinesAreCentredOneByOne) {
    MessageWindow window(*mGame, {L"ab", L"abcdefgh"});
    std::vector<Lumo::GUI::Control*> labels = ChildrenOfType(window, L"Label");
    ASSERT_EQ(labels.size(), 3u);
    // The test font gives 8 pixels a character. "ab" is 16 wide, so its label starts at (370 - 16)
    // / 2 = 177, and "abcdefgh" at (370 - 64) / 2 = 153.
    EXPECT_EQ(labels[1]->mX, (370 - 16) / 2);
    EXPECT_EQ(labels[2]->mX, (370 - 64) / 2);
    // The second line starts one 17-pixel line height plus a 5-pixel gap below the first, at 92.
    EXPECT_EQ(labels[2]->mY, 70 + 17 + 5);
}

TEST_F(MessageWindowTest, EnterAnswersYesOnEveryMessage) {
    FakeScreen screen;
    HostOn(screen);
    int confirmed = 0;
    Lumo::Ext::EventListener asker;
    // Only these two questions get a confirm listener. The other three answer through the game, as
    // the log checked at the end shows.
    for (const char* name : {"ExitToMainMenuMessage", "ChangePlayerConfirmMessage"}) {
        mManager->GetConfirmEvent(name).Replace(
            [&confirmed](Lumo::WindowManager*, Lumo::Ext::EventParams&) { ++confirmed; }, &asker);
    }
    // Enter must close each of the five questions and take it off the screen, whatever its answer
    // does.
    for (const char* name : {"ExitToMapScreenMessage", "GameQuitMessage", "QuitMessage",
                             "ExitToMainMenuMessage", "ChangePlayerConfirmMessage"}) {
        auto* window = dynamic_cast<MessageWindow*>(mManager->ShowWindow(name, false));
        ASSERT_NE(window, nullptr) << name;
        window->KeyDown(13);
        EXPECT_EQ(mManager->FindOpenWindow(name), nullptr) << name;
        EXPECT_FALSE(screen.HasChild(window)) << name;
        // Frees the closed window before the next name is shown.
        mGame->ProcessDeferredDeletions();
    }
    // Only the two questions with a listener count a yes.
    EXPECT_EQ(confirmed, 2);
    EXPECT_EQ(mGame->mLog, (std::vector<std::string>{"end screen 4", "quit", "quit"}));
}

TEST_F(MessageWindowTest, AYesReachesOnlyTheLatestAskerAndNoneThatHasGone) {
    FakeScreen screen;
    HostOn(screen);
    std::vector<std::string> answered;
    Lumo::Ext::EventListener first;
    auto latest = std::make_unique<Lumo::Ext::EventListener>();
    const auto asker = [&answered](const char* who) {
        return [&answered, who](Lumo::WindowManager*, Lumo::Ext::EventParams&) {
            answered.push_back(who);
        };
    };
    mManager->GetConfirmEvent("ExitToMainMenuMessage").Replace(asker("first"), &first);
    // Replace drops the first asker, so only the latest one can hear a yes.
    mManager->GetConfirmEvent("ExitToMainMenuMessage").Replace(asker("latest"), latest.get());
    for (int round = 0; round < 2; ++round) {
        auto* window =
            dynamic_cast<MessageWindow*>(mManager->ShowWindow("ExitToMainMenuMessage", false));
        ASSERT_NE(window, nullptr);
        window->KeyDown(13);
        mGame->ProcessDeferredDeletions();
        // The latest asker goes away before the second question.
        latest.reset();
    }
    // The first round reaches "latest". In the second round that listener has been destroyed and
    // "first" was replaced, so the yes reaches nobody.
    EXPECT_EQ(answered, std::vector<std::string>{"latest"});
}

TEST_F(MessageWindowTest, EscapeLeavesAQuestionWithoutANoAnswerOpen) {
    FakeScreen screen;
    HostOn(screen);
    auto* window =
        dynamic_cast<MessageWindow*>(mManager->ShowWindow("ExitToMainMenuMessage", false));
    ASSERT_NE(window, nullptr);
    // Key 27 (Escape) does nothing here: the window stays open and on the screen.
    window->KeyDown(27);
    EXPECT_EQ(mManager->FindOpenWindow("ExitToMainMenuMessage"), window);
    EXPECT_TRUE(screen.HasChild(window));
    // Completes the window's appearance so that its buttons can be clicked.
    window->MouseDownButton(1, 1, 0, 1);
    std::vector<Lumo::GUI::Control*> buttons = ChildrenOfType(*window, L"Button");
    ASSERT_EQ(buttons.size(), 2u);
    Click(*mGame->mWidgetManager, *buttons[1]);  // the no button closes it
    EXPECT_EQ(mManager->FindOpenWindow("ExitToMainMenuMessage"), nullptr);
    mGame->ProcessDeferredDeletions();
}

}  // namespace
