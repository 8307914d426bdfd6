/*
 * Exercises the window manager, which opens named game windows on the screen that currently hosts
 * them. It covers which window is current as questions open and close over the in-game menu, and
 * what becomes of open and hidden windows when their screen leaves the tree or the manager is
 * destroyed. It also covers the top-level quit question that hangs directly under the widget
 * manager, and the helpers that wrap text and build the start-level text. What a yes does is read
 * from the fake game's log. Closed windows are only freed at ProcessDeferredDeletions, so tests
 * call it before their screens go out of scope.
 */
#include <gtest/gtest.h>

#include "GameWindowsTestSupport.h"
#include "game/levelwindows/InGameMenu.h"
#include "game/toolkit/GameButton.h"
#include "game/toolkit/MessageText.h"
#include "game/toolkit/MessageWindow.h"

using namespace GameWindowsTest;
using Lumo::GameWindow;

namespace {

class WindowManagerTest : public GameWindowsFixture {};

// A screen that hosts windows, telling the manager when it leaves the tree as
// the game's screens do.
class LeavingScreen : public FakeScreen {
public:
    // Reports the detach to the manager first, then lets the base class detach the screen.
    void OnDetached(Lumo::WidgetManager* manager) override {
        Lumo::WindowManager::OnHostScreenDetached(this);
        FakeScreen::OnDetached(manager);
    }
};

TEST_F(WindowManagerTest, AQuestionEndsUnansweredWhenItsScreenIsLeft) {
    LeavingScreen screen;
    HostOn(screen);
    GameWindow* menu = mManager->ShowWindow("InGameMenu", false);
    GameWindow* question = mManager->ShowWindow("GameQuitMessage", false);
    ASSERT_NE(question, nullptr);
    // Leaving the tree closes the question without an answer and leaves the menu it covered as the
    // current window.
    mGame->mWidgetManager->RemoveChild(&screen);
    EXPECT_EQ(mManager->FindOpenWindow("GameQuitMessage"), nullptr);
    EXPECT_FALSE(screen.HasChild(question));
    EXPECT_EQ(mManager->GetCurrentWindow(), menu);
    EXPECT_EQ(mGame->mLog, std::vector<std::string>{});  // neither yes nor no
    mGame->ProcessDeferredDeletions();
    // Back on the screen, only the menu is there.
    HostOn(screen);
    // The menu stays owned by the manager while its screen is away and comes back when the screen
    // hosts windows again.
    EXPECT_TRUE(screen.HasChild(menu));
    EXPECT_EQ(mManager->FindOpenWindow("GameQuitMessage"), nullptr);
    // Closing the menu and detaching the screen before the deletions run leaves nothing open when
    // the local screen is destroyed.
    menu->Close();
    mGame->mWidgetManager->RemoveChild(&screen);
    mGame->ProcessDeferredDeletions();
}

TEST_F(WindowManagerTest, AskingTwiceForTheInGameMenuAnswersTheSameWindowWithoutReplayingIt) {
    FakeScreen screen;
    HostOn(screen);
    GameWindow* menu = mManager->ShowWindow("InGameMenu", false);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->mParent, &screen);
    // Sixty ticks let the menu's opening effect finish growing it to its full rectangle.
    Tick(60);
    const Lumo::Rect grown = menu->GetRect();
    EXPECT_EQ(grown, Lumo::Rect(210, 65, 380, 430));
    // A second request returns the open menu itself, does not move it and does not start its
    // effect again.
    EXPECT_EQ(mManager->ShowWindow("InGameMenu", false), menu);
    EXPECT_EQ(menu->GetRect(), grown);
    EXPECT_FALSE(menu->GetEffect()->IsRunning());
    EXPECT_EQ(mManager->GetCurrentWindow(), menu);
}

TEST_F(WindowManagerTest, AnsweringTheQuitQuestionOverTheMenuMakesTheMenuCurrentAgain) {
    FakeScreen screen;
    HostOn(screen);
    GameWindow* menu = mManager->ShowWindow("InGameMenu", false);
    auto* question =
        dynamic_cast<Lumo::MessageWindow*>(mManager->ShowWindow("GameQuitMessage", false));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(mManager->GetCurrentWindow(), question);
    // Escape answers no. The menu becomes current again and is still a child of the same screen.
    question->KeyDown(27);  // no
    EXPECT_EQ(mManager->GetCurrentWindow(), menu);
    EXPECT_EQ(menu->mParent, &screen);
    EXPECT_EQ(mManager->FindOpenWindow("GameQuitMessage"), nullptr);
    mGame->ProcessDeferredDeletions();
}

TEST_F(WindowManagerTest, WhenSeveralWindowsAreOpenTheFirstInNameOrderBecomesCurrent) {
    FakeScreen screen;
    HostOn(screen);
    GameWindow* menu = mManager->ShowWindow("InGameMenu", false);
    GameWindow* toMap = mManager->ShowWindow("ExitToMapScreenMessage", false);
    auto* quit = dynamic_cast<Lumo::MessageWindow*>(mManager->ShowWindow("GameQuitMessage", false));
    ASSERT_NE(quit, nullptr);
    quit->KeyDown(27);
    // After the quit question closes, two windows are open, and "ExitToMapScreenMessage" sorts
    // before "InGameMenu".
    EXPECT_EQ(mManager->GetCurrentWindow(), toMap);  // "ExitToMap..." before "InGameMenu"
    static_cast<Lumo::MessageWindow*>(toMap)->KeyDown(27);
    EXPECT_EQ(mManager->GetCurrentWindow(), menu);
    mGame->ProcessDeferredDeletions();
}

TEST_F(WindowManagerTest, TheTopLevelQuitQuestionLiesAboveEveryScreenAndNoGivesTheFocusBack) {
    FakeScreen screen;
    HostOn(screen);
    mGame->mWidgetManager->SetFocus(&screen);
    // Passing true puts the question under the widget manager rather than the screen. It is drawn
    // after the screen and takes the focus.
    GameWindow* question = mManager->ShowWindow("QuitMessage", true);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->mParent, mGame->mWidgetManager);
    EXPECT_TRUE(mGame->mWidgetManager->IsDrawnBefore(&screen, question));
    EXPECT_EQ(Focus(), question);
    auto* message = static_cast<Lumo::MessageWindow*>(question);
    message->MouseDownButton(1, 1, 0, 1);  // completes the appearance
    // Centred on 400: 400 - 185 = 215.
    EXPECT_EQ(question->GetRect().mX, 400 - 370 / 2);
    EXPECT_EQ(question->GetRect().mY, 120);
    Lumo::GameButton* no = nullptr;
    for (Lumo::GUI::Control* child : message->GetChildControls()) {
        // The no button is found by its text key, "IDS_NO".
        if (child->GetText() == L"IDS_NO") {
            no = dynamic_cast<Lumo::GameButton*>(child);
        }
    }
    ASSERT_NE(no, nullptr);
    Click(*mGame->mWidgetManager, *no);
    // No gives the focus back to the screen that had it, removes the question and logs no quit.
    EXPECT_EQ(Focus(), &screen);
    EXPECT_FALSE(mGame->mWidgetManager->HasChild(question));
    EXPECT_EQ(std::count(mGame->mLog.begin(), mGame->mLog.end(), "quit"), 0);
    mGame->ProcessDeferredDeletions();
}

TEST_F(WindowManagerTest, YesToTheQuitQuestionQuitsAndYesToLeavingTheLevelEndsThePlayScreen) {
    FakeScreen screen;
    HostOn(screen);
    static_cast<Lumo::MessageWindow*>(mManager->ShowWindow("QuitMessage", true))->KeyDown(13);
    static_cast<Lumo::MessageWindow*>(mManager->ShowWindow("ExitToMapScreenMessage", false))
        ->KeyDown(13);
    // The log keeps the answers in the order they were given.
    EXPECT_EQ(mGame->mLog, (std::vector<std::string>{"quit", "end screen 4"}));
    mGame->ProcessDeferredDeletions();
}

// A control that reports its own deletion.
class DeletionProbe : public Lumo::GUI::Control {
public:
    // Holds a reference to the caller's flag, so the flag must outlive the probe.
    explicit DeletionProbe(bool& deleted) : mDeleted(deleted) {}
    ~DeletionProbe() override { mDeleted = true; }

private:
    bool& mDeleted;
};

TEST_F(WindowManagerTest, WindowsOpenOrHiddenForAQuestionGoWithTheManagerAndTheirControlsWithThem) {
    FakeScreen screen;
    HostOn(screen);
    bool openProbeDeleted = false;
    bool hiddenProbeDeleted = false;
    GameWindow* menu = mManager->ShowWindow("InGameMenu", false);
    ASSERT_NE(menu, nullptr);
    menu->AddChild(new DeletionProbe(hiddenProbeDeleted));
    // The question hides the menu, which waits to be shown again after the answer.
    GameWindow* question = mManager->ShowWindow("GameQuitMessage", false);
    ASSERT_NE(question, nullptr);
    question->AddChild(new DeletionProbe(openProbeDeleted));
    // The game's own end: the tree lets go of the screens, then the manager goes.
    mGame->mWidgetManager->RemoveAllChildren(false, false);
    mManager.reset();
    EXPECT_TRUE(openProbeDeleted);
    EXPECT_TRUE(hiddenProbeDeleted);
    EXPECT_FALSE(screen.HasChild(question));
}

TEST_F(WindowManagerTest, UnknownNamesAndMissingHostsAnswerNothing) {
    EXPECT_EQ(mManager->ShowWindow("NoSuchWindow", false), nullptr);
    // The name is known, but without a hosting screen nothing can be shown.
    EXPECT_EQ(mManager->ShowWindow("InGameMenu", false), nullptr);  // no screen hosts windows
    EXPECT_EQ(mManager->GetCurrentWindow(), nullptr);
    // The statistic and start-level windows come from their own classes.
    FakeScreen screen;
    HostOn(screen);
    EXPECT_EQ(mManager->ShowWindow("Statistic", false), nullptr);
    // The names come back sorted, and "Statistic" is listed even though this manager cannot make
    // it.
    EXPECT_EQ(mManager->GetNames(),
              (std::vector<std::string>{"ChangePlayerConfirmMessage", "ExitToMainMenuMessage",
                                        "ExitToMapScreenMessage", "GameQuitMessage", "InGameMenu",
                                        "QuitMessage", "SelectPlayerNameWindow", "StartLevelWindow",
                                        "Statistic"}));
    // The menu made before a screen hosted windows is shown now.
    EXPECT_NE(mManager->ShowWindow("InGameMenu", false), nullptr);
}

// Collects the lines WrapText produces for the given pixel limit.
std::vector<std::wstring> Wrap(const std::wstring& text, Lumo::Font* font, int limit) {
    std::vector<std::wstring> lines;
    Lumo::WrapText(text, font, lines, limit);
    return lines;
}

TEST_F(WindowManagerTest, WrappingBreaksAtStarsAndBlanksAndCutsLongWords) {
    // The test font gives 8 pixels a character.
    for (int limit : {1, 8, 9, 100, 10000}) {
        // A star always breaks the line, whether or not the text would fit.
        EXPECT_EQ(Wrap(L"a*b", &mFont, limit), (std::vector<std::wstring>{L"a", L"b"})) << limit;
    }
    // At 64 pixels, "one two" is 56 wide and fits, while adding " three" would pass the limit.
    EXPECT_EQ(Wrap(L"one two three", &mFont, 64),
              (std::vector<std::wstring>{L"one two", L"three"}));
    // Cut where the text before the character reaches the limit.
    EXPECT_EQ(Wrap(L"abcdefghij", &mFont, 32),
              (std::vector<std::wstring>{L"abcd", L"efgh", L"ij"}));
    // Empty text and a zero limit both give no lines at all.
    EXPECT_EQ(Wrap(L"", &mFont, 100), std::vector<std::wstring>{});
    EXPECT_EQ(Wrap(L"words", &mFont, 0), std::vector<std::wstring>{});
}

TEST_F(WindowManagerTest, EqualLastLinesAppearOnce) {
    // A last line equal to the one before it is dropped, so "other*same*same" keeps one "same".
    EXPECT_EQ(Wrap(L"same*same", &mFont, 1000), (std::vector<std::wstring>{L"same"}));
    EXPECT_EQ(Wrap(L"other*same*same", &mFont, 1000),
              (std::vector<std::wstring>{L"other", L"same"}));
}

TEST_F(WindowManagerTest, TheStartLevelTextTakesTheLevelsKeyAndGroupsTheTarget) {
    // With keys not used as texts, lookups read from the mTexts table.
    mGame->mKeysAsTexts = false;
    mGame->mTexts = {{"IDS_SLDLG_5", L"Pears!"},
                     {"IDS_YOU_NEED_TO_COLLECT_1", L"Collect $"},
                     {"IDS_YOU_NEED_TO_COLLECT_2", L" today."}};
    mGame->mLevelGlobalId = 4;
    mGame->mTargetScore = 12500;
    // Level 4 reads the key "IDS_SLDLG_5". The target 12500 is grouped as "12,500" and placed
    // between the two collect texts.
    EXPECT_EQ(Lumo::BuildStartLevelText(*mGame), L"Pears! Collect $12,500 today.");
    // Level 3 reads "IDS_SLDLG_4", which the table lacks, so the text is empty.
    mGame->mLevelGlobalId = 3;  // no "IDS_SLDLG_4": no window
    EXPECT_EQ(Lumo::BuildStartLevelText(*mGame), L"");
    mGame->mLevelGlobalId = -1;
    EXPECT_EQ(Lumo::BuildStartLevelText(*mGame), L"");

    mGame->mLevelGlobalId = 4;
    std::vector<std::wstring> received;
    // The maker receives the wrapped lines and supplies the window the manager then shows.
    mManager->SetStartLevelWindowMaker([&received](const std::vector<std::wstring>& lines) {
        received = lines;
        auto* window = new Lumo::GameWindow();
        window->Resize(0, 0, 400, 300);
        return window;
    });
    FakeScreen screen;
    HostOn(screen);
    GameWindow* window = mManager->ShowWindow("StartLevelWindow", false);
    ASSERT_NE(window, nullptr);
    // 29 characters of 8 pixels fit in 370.
    EXPECT_EQ(received, (std::vector<std::wstring>{L"Pears! Collect $12,500 today."}));
    // Completes the appearance so that the final rectangle can be checked.
    window->MouseDownButton(1, 1, 0, 1);
    EXPECT_EQ(window->GetRect(), Lumo::Rect(160, 10, 400, 300));
}

}  // namespace
