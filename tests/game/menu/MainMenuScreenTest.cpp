// The main menu on a game application without data: who is chosen at the
// first start, how the wheel turns, and what a click on the scene does.
#include <gtest/gtest.h>

#include "MainMenuTestSupport.h"
#include "game/app/ScreenCommands.h"
#include "game/menu/SelectPlayerNameWindow.h"
#include "game/profile/PlayerProfile.h"

using namespace MainMenuTest;
using Lumo::MainMenuScreen;

namespace {

// Adds nothing to MainMenuFixture; it only gives these tests their own name in the output.
class MainMenuScreenTest : public MainMenuFixture {};

// One first start: the LastPlayer setting, the .pfl files in the data folder, whether the
// change-player window should be a child of the menu, and the profile name expected afterwards,
// which is empty when nothing loads.
struct FirstStartCase {
    const char* lastPlayer;  // null: no setting
    std::vector<std::string> files;
    bool windowOpens;
    std::wstring loaded;
};

// An exact name and one that differs only in case both load, under the spelling of the file. A
// name with a path part, a dotted name even when its file exists, and an unknown name all open the
// window instead.
TEST_F(MainMenuScreenTest, TheLastPlayerIsLoadedAsTheListSpellsItOrThePlayerWindowOpens) {
    const FirstStartCase cases[] = {
        {nullptr, {}, true, L""},
        {"Tester", {"Tester.pfl"}, false, L"Tester"},
        {"tester", {"Tester.pfl"}, false, L"Tester"},
        {"../Tester", {"Tester.pfl"}, true, L""},
        {"Te.st", {"Te.st.pfl", "Tester.pfl"}, true, L""},
        {"Ann", {"Tester.pfl"}, true, L""},
    };
    for (const FirstStartCase& c : cases) {
        SCOPED_TRACE(c.lastPlayer != nullptr ? c.lastPlayer : "(none)");
        // The folder is emptied for each case so that files from an earlier case cannot satisfy a
        // later one.
        for (const auto& entry : std::filesystem::directory_iterator(mDataFolder)) {
            std::filesystem::remove(entry.path());
        }
        for (const std::string& file : c.files) {
            AddPlayerFile(file);
        }
        // A null case deletes the setting rather than leaving the previous case's value in place.
        if (c.lastPlayer != nullptr) {
            ASSERT_TRUE(mApp->StoreSettingString(c.lastPlayer, "LastPlayer"));
        } else {
            mApp->DeleteSettingValue(L"LastPlayer");
        }
        // Without this reset, the name loaded by an earlier case would carry over and break the
        // empty-name expectations.
        Profile().Reset();
        MainMenuScreen menu(mApp.get());
        UseLayouts(menu);
        // The manager is given the address of a stack object, so the menu is removed and deletions
        // are processed at the end of each pass, before that object dies.
        mApp->mWidgetManager->AddChild(&menu);

        EXPECT_EQ(menu.HasChild(menu.GetChangePlayer()), c.windowOpens);
        EXPECT_EQ(Profile().GetName(), c.loaded);
        // Nothing is made, renamed or removed: "tester" reads Tester.pfl.
        std::vector<std::string> expected = c.files;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(DataFiles(), expected);
        if (c.windowOpens) {
            // The menu's buttons only click while the player window is up.
            const size_t sounds = mApp->mSounds.size();
            // The press is expected to leave PLAY pending, show no how-to window and add exactly
            // one sound.
            menu.ButtonReleased(MainMenuScreen::HOW_TO);
            EXPECT_FALSE(menu.HasChild(menu.GetHowTo()));
            EXPECT_EQ(menu.GetPendingButton(), MainMenuScreen::PLAY);
            EXPECT_EQ(mApp->mSounds.size(), sounds + 1);
        }
        // With no player listed the name window is on top at once.
        Lumo::GameWindow* nameWindow = OpenWindow("SelectPlayerNameWindow");
        // The name window is found only when the folder holds no player file.
        EXPECT_EQ(nameWindow != nullptr, c.files.empty());
        if (nameWindow != nullptr) {
            nameWindow->Close();
        }
        mApp->mWidgetManager->RemoveChild(&menu);
        mApp->ProcessDeferredDeletions();
    }
}

TEST_F(MainMenuScreenTest, TheScoresButtonTurnsTheWheelThreeStepsAndASceneClickTurnsItBack) {
    AddPlayerFile("Tester.pfl");
    ASSERT_TRUE(Profile().Load(L"Tester"));
    ShowMenu();
    // The five remaining buttons are expected to wait for the wheel, and each is later checked
    // against its own slot index.
    ASSERT_EQ(mMenu->CountMovingButtons(), 6);
    // The buttons slide in from below to their slots.
    EXPECT_EQ(mMenu->GetMovingButton(5)->mX, kSlots[5][0] - 250);
    StepUntilWheelRests();
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(mMenu->GetMovingButton(k)->mReachedSlot, k);
    }

    ASSERT_FALSE(IsShown(mMenu->GetChangePlayer()));
    mMenu->ButtonReleased(MainMenuScreen::SCORES);
    EXPECT_TRUE(IsShown(mMenu->GetScores()));
    Lumo::MovingButtonWidget* scores = mMenu->GetMovingButton(MainMenuScreen::SCORES);
    // steps counts changes of the chosen button's target slot. wrapped counts every button whose
    // target jumps from slot 0 to slot 5, which is a trip round the wheel.
    int steps = 0;
    int wrapped = 0;
    int previousTarget = scores->mTargetSlot;
    std::vector<int> previousTargets(6);
    for (int k = 0; k < 6; ++k) {
        previousTargets[k] = mMenu->GetMovingButton(k)->mTargetSlot;
    }
    // A pending button of -1 means the turn has finished. The 400-step bound stops the loop if
    // that never happens.
    for (int i = 0; i < 400 && mMenu->GetPendingButton() != -1; ++i) {
        mApp->Step();
        if (scores->mTargetSlot != previousTarget) {
            ++steps;
            previousTarget = scores->mTargetSlot;
        }
        for (int k = 0; k < 6; ++k) {
            const int target = mMenu->GetMovingButton(k)->mTargetSlot;
            wrapped += previousTargets[k] == 0 && target == 5 ? 1 : 0;
            previousTargets[k] = target;
        }
    }
    // Three steps bring SCORES to the front, so each of the three buttons ahead of it wraps once,
    // which gives 3.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(wrapped, 3);  // play, how-to and options came round
    EXPECT_EQ(scores->mX, MainMenuScreen::kChosenX);
    EXPECT_EQ(scores->mY, MainMenuScreen::kChosenY);
    // While it is chosen the button shows button_08; it shows button_07 again once the window
    // closes.
    EXPECT_EQ(scores->mButtonImage, Lumo::ResCatalog::button_08_norm.load());
    EXPECT_TRUE(mMenu->IsWindowOpen());

    // The backdrop's pixels are part of the window: clear ones are scene.
    mMenu->MouseDown(600 + 120, 500 + 10, 1);
    // This click and the one before it are expected to fall on opaque backdrop pixels, so the
    // window stays. The next one falls on a clear pixel and counts as a click on the scene.
    mMenu->MouseDown(600 + 180, 500 + 90, 1);
    EXPECT_TRUE(IsShown(mMenu->GetScores()));
    mMenu->MouseDown(600 + 20, 500 + 50, 1);
    EXPECT_FALSE(IsShown(mMenu->GetScores()));
    StepUntilWheelRests();
    // Closing the window turns the wheel back until PLAY rests at slot 0.
    EXPECT_EQ(mMenu->GetMovingButton(MainMenuScreen::PLAY)->mReachedSlot, 0);
    EXPECT_EQ(scores->mButtonImage, Lumo::ResCatalog::button_07_norm.load());
    EXPECT_FALSE(mMenu->IsWindowOpen());

    // Quit asks and the wheel stays; play ends the screen at once.
    mMenu->ButtonReleased(MainMenuScreen::QUIT);
    EXPECT_NE(OpenWindow("QuitMessage"), nullptr);
    // Quit only opens the message: no button becomes pending, so the wheel does not move.
    EXPECT_EQ(mMenu->GetPendingButton(), -1);
    mMenu->ButtonReleased(MainMenuScreen::PLAY);
    // PLAY queues exactly one screen-end command, with no wheel turn first.
    EXPECT_EQ(mApp->CountCommands(Lumo::ScreenEndCmd::kName), 1);
    EXPECT_FALSE(mMenu->IsWindowOpen());
}

// Quit closes the open window as every button does, and the wheel turns back
// to play as it does whenever a window closes: after "No" the menu stands as
// before the window was chosen.
TEST_F(MainMenuScreenTest, QuitWithAWindowOpenClosesItAndTurnsTheWheelBackToPlay) {
    AddPlayerFile("Tester.pfl");
    ASSERT_TRUE(Profile().Load(L"Tester"));
    ShowMenu();
    StepUntilWheelRests();
    mMenu->ButtonReleased(MainMenuScreen::SCORES);
    StepUntilWheelRests();
    ASSERT_TRUE(mMenu->IsWindowOpen());
    // This precondition makes the later return of PLAY to slot 0 a real turn back.
    ASSERT_EQ(mMenu->GetMovingButton(MainMenuScreen::SCORES)->mReachedSlot, 0);

    mMenu->ButtonReleased(MainMenuScreen::QUIT);
    EXPECT_NE(OpenWindow("QuitMessage"), nullptr);
    EXPECT_FALSE(IsShown(mMenu->GetScores()));
    EXPECT_FALSE(mMenu->IsWindowOpen());
    StepUntilWheelRests();
    EXPECT_EQ(mMenu->GetMovingButton(MainMenuScreen::PLAY)->mReachedSlot, 0);
    EXPECT_EQ(mMenu->GetMovingButton(MainMenuScreen::SCORES)->mButtonImage,
              Lumo::ResCatalog::button_07_norm.load());
}

TEST_F(MainMenuScreenTest, AButtonComingRoundReentersBelowAndLeftOfTheLastSlot) {
    // slots is declared before the button, which keeps it by address, so it outlives the button.
    Lumo::MovingButtonWidget::Slots slots;
    for (const auto& slot : kSlots) {
        slots.emplace_back(slot[0], slot[1]);
    }
    Lumo::MovingButtonWidget button(0, mMenu.get(), &slots);
    button.Move(kSlots[0][0], kSlots[0][1]);
    // A target of -1 is one step past slot 0, so StartStep must wrap it round to the last slot.
    button.mTargetSlot = -1;
    button.StartStep();
    EXPECT_EQ(button.mTargetSlot, 5);
    // The button is placed 50 left of slot 5 and 100 below it. At steps of (5, -10) it reaches the
    // slot in 10 updates on both axes: 50/5 = 10 and 100/10 = 10.
    EXPECT_EQ(button.mX, kSlots[5][0] - 50);
    EXPECT_EQ(button.mY, kSlots[5][1] + 100);
    EXPECT_DOUBLE_EQ(button.mStepX, 5.0);
    EXPECT_DOUBLE_EQ(button.mStepY, -10.0);
}

TEST_F(MainMenuScreenTest, TheWheelKeepsItsLookUnderThePointerWhileThePlayerWindowIsShown) {
    AddPlayerFile("Tester.pfl");
    ASSERT_TRUE(Profile().Load(L"Tester"));
    ShowMenu();
    mMenu->ButtonReleased(MainMenuScreen::CHANGE_PLAYER);
    ASSERT_TRUE(mMenu->HasChild(mMenu->GetChangePlayer()));
    // With one button chosen, and with none, every other one lights up
    // under the pointer.
    for (int chosen : {static_cast<int>(MainMenuScreen::CREDITS), -1}) {
        SCOPED_TRACE(chosen);
        // Runs once with CREDITS chosen and once with no button chosen (-1).
        mMenu->HighlightButton(chosen);
        for (int i = 0; i < mMenu->CountMovingButtons(); ++i) {
            const Lumo::MovingButtonWidget* button = mMenu->GetMovingButton(i);
            // The chosen button is exempt; its look is not checked.
            if (button->mId == chosen) {
                continue;
            }
            EXPECT_EQ(button->mButtonImage, Lumo::ResCatalog::button_07_norm.load()) << i;
            EXPECT_EQ(button->mOverImage, Lumo::ResCatalog::button_07_hl.load()) << i;
            // Color index 1 is expected to be opaque white on every unchosen button.
            EXPECT_EQ(button->GetColor(1), Lumo::Color(255, 255, 255, 255)) << i;
        }
    }
}

TEST_F(MainMenuScreenTest, WithFewerThanSixButtonsTheWheelStandsStillAndTheButtonsStillAct) {
    AddPlayerFile("Tester.pfl");
    ASSERT_TRUE(Profile().Load(L"Tester"));
    // A layout with only three buttons, fewer than the wheel's six.
    WriteLayout("mainmenu.xml", MenuXml(3));
    testing::internal::CaptureStderr();
    ShowMenu();
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    // The warning must name the layout file's full path under mHome.
    EXPECT_NE(diagnostics.find((mHome / "mainmenu.xml").string()), std::string::npos)
        << diagnostics;
    ASSERT_EQ(mMenu->CountMovingButtons(), 3);
    mMenu->ButtonReleased(MainMenuScreen::HOW_TO);
    // Fifty steps give a turning wheel time to move, so unchanged positions afterwards show it
    // stood still.
    for (int i = 0; i < 50; ++i) {
        mApp->Step();
    }
    EXPECT_TRUE(IsShown(mMenu->GetHowTo()));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(mMenu->GetMovingButton(k)->mX, kSlots[k][0]);
        EXPECT_EQ(mMenu->GetMovingButton(k)->mY, kSlots[k][1]);
    }
}

}  // namespace
