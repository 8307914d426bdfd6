/*
 * Checks GameApp's screen flow through FlowApp, where each screen start and end is a queued
 * command with a fade overlay. ScreenWatch logs "start n" and "end n" as screens change and steps
 * until a given screen shows. The tests tick updates one at a time and check fade values, queued
 * commands, loaded resource batches, keyboard focus, close requests, dialog buttons and the
 * profile's money and records after the play screen is left. SetUp points the home at a temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "TempDir.h"
#include "core/PathUtils.h"
#include "game/app/GameWindowManager.h"
#include "game/app/ScreenCommands.h"
#include "game/profile/LevelStats.h"
#include "game/profile/PlayerProfile.h"

namespace {

using Lumo::GameApp;
using LumoTest::FlowApp;
using LumoTest::ScreenWatch;

class ScreenFlowTest : public ::testing::Test {
protected:
    void SetUp() override { mHome.UseAsHome(); }

    // Ticks the queue until it has run empty; the overlay's value after each
    // tick.
    std::vector<float> TickUntilEmpty(FlowApp& app) {
        std::vector<float> fades;
        // The 1000-tick cap keeps a queue that never runs empty from hanging the test.
        while (!app.GetCommandQueue().IsEmpty() && fades.size() < 1000) {
            app.PerformFractionalUpdate(1.0f);
            fades.push_back(app.GetFadeScreen()->GetFade());
        }
        return fades;
    }

    LumoTest::TempDir mHome;
};

// A screen number that no screen has still fades, so the fade is seen alone.
constexpr int kNoScreen = 7;

TEST_F(ScreenFlowTest, AFadeTakesFiftyOneTicksAndStopsJustShortOfItsEnd) {
    FlowApp app;
    ASSERT_EQ(app.GetFadeScreen()->GetFade(), 1.0f);

    app.EndScreen(kNoScreen);
    std::vector<float> fades = TickUntilEmpty(app);
    // An end fade gives 0.02 on its first tick and takes 51 ticks; its last value stays below 1,
    // so the alpha reads 254 rather than 255 and the overlay is no longer shown.
    ASSERT_EQ(fades.size(), 51u);
    EXPECT_NEAR(fades[0], 0.02f, 1e-6);
    EXPECT_LT(fades.back(), 1.0f);
    EXPECT_EQ(app.GetFadeScreen()->GetAlpha(), 254);
    EXPECT_FALSE(app.IsShown(app.GetFadeScreen()));

    app.StartScreen(kNoScreen);
    // A start fade shows the overlay from its first tick and ends with alpha 0 while the fade
    // value is still above 0.
    app.PerformFractionalUpdate(1.0f);
    EXPECT_TRUE(app.IsShown(app.GetFadeScreen()));
    fades = TickUntilEmpty(app);
    ASSERT_EQ(fades.size(), 50u);  // the first tick ran above
    EXPECT_GT(app.GetFadeScreen()->GetFade(), 0.0f);
    EXPECT_EQ(app.GetFadeScreen()->GetAlpha(), 0);
}

TEST_F(ScreenFlowTest, ARequestWhileTheSameIsQueuedOrRunningIsDropped) {
    FlowApp app;
    app.EndScreen(GameApp::kPlayScreen);
    // The second request matches one already queued and is dropped.
    app.EndScreen(GameApp::kPlayScreen);
    EXPECT_EQ(app.CountCommands("ScreenEndCmd"), 1);
    app.PerformFractionalUpdate(1.0f);  // now running
    // While the end command runs, another end is dropped, but a start, being another kind, is
    // queued.
    app.EndScreen(GameApp::kPlayScreen);
    app.StartScreen(GameApp::kPlayScreen);  // another kind is queued
    EXPECT_EQ(app.CountCommands("ScreenEndCmd"), 1);
    EXPECT_EQ(app.CountCommands("ScreenStartCmd"), 1);
}

TEST_F(ScreenFlowTest, WithoutTheFocusTheQueueAndTheUpdatesStandStill) {
    FlowApp app;
    app.StartScreen(GameApp::kLogoScreen);
    app.PerformFractionalUpdate(1.0f);
    const float fade = app.GetFadeScreen()->GetFade();
    // With mActive false, UpdateIfAllowed still returns true, yet no update is counted and the
    // fade does not move.
    app.mActive = false;
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(app.UpdateIfAllowed());
        app.PerformFractionalUpdate(1.0f);
    }
    EXPECT_EQ(app.mUpdateCount, 0);
    EXPECT_EQ(app.GetFadeScreen()->GetFade(), fade);
    app.mActive = true;
    app.PerformFractionalUpdate(1.0f);
    EXPECT_LT(app.GetFadeScreen()->GetFade(), fade);
}

TEST_F(ScreenFlowTest, TheRunStartsWithTheLogoThenLoadingThenTheMainMenu) {
    FlowApp app;
    ScreenWatch watch(app);
    app.GetLogoScreen()->LoadImages();
    app.StartScreen(GameApp::kLogoScreen);
    app.Step();
    // The logo takes the keys, so that they can skip it.
    EXPECT_EQ(app.mWidgetManager->mFocusWidget, app.GetLogoScreen());
    ASSERT_TRUE(watch.StepUntilShown(app.GetMainMenuScreen(), 2000));
    // In the log the logo is screen 5, loading 1 and the main menu 2; each screen is reached
    // through the loading screen.
    EXPECT_EQ(watch.mLog,
              (std::vector<std::string>{"start 5", "end 5", "start 1", "end 1", "start 2"}));
    // Only the main menu's resource group was loaded.
    EXPECT_EQ(app.Batches(), (std::vector<std::string>{"MainMenuScreen"}));
    EXPECT_EQ(app.GetLoadingScreen()->GetNextScreen(), GameApp::kMainMenuScreen);
    // The other screens leave the focus where it is.
    EXPECT_NE(app.mWidgetManager->mFocusWidget, app.GetLoadingScreen());
    EXPECT_NE(app.mWidgetManager->mFocusWidget, app.GetMainMenuScreen());
}

TEST_F(ScreenFlowTest, LeavingTheMapWithoutALevelLoadsTheMainMenuAgain) {
    FlowApp app;
    ScreenWatch watch(app);
    Lumo::PlayerProfile::GetInstance().Reset();
    Lumo::PlayerProfile::GetInstance().MarkLevelWon(0);
    Lumo::PlayerProfile::GetInstance().MarkLevelWon(1);

    app.GetLoadingScreen()->SetNextScreen(GameApp::kMainMenuScreen);
    app.StartScreen(GameApp::kMainMenuScreen);
    ASSERT_TRUE(watch.StepUntilShown(app.GetMainMenuScreen(), 200));
    app.OnMainMenuButton(0);
    ASSERT_TRUE(watch.StepUntilShown(app.GetMapScreen(), 2000));
    // With levels 0 and 1 won, the map reports choice 2.
    EXPECT_EQ(app.GetMapScreen()->GetWonAtChoice(), 2);
    EXPECT_EQ(app.GetLoadingScreen()->GetNextScreen(), GameApp::kMapScreen);

    // Choosing -1 means no level, so ending the map goes through loading back to the main menu.
    app.GetMapScreen()->SetChosenLevel(-1);
    app.EndScreen(GameApp::kMapScreen);
    ASSERT_TRUE(watch.StepUntilShown(app.GetMainMenuScreen(), 2000));
    EXPECT_EQ(watch.mLog,
              (std::vector<std::string>{"start 2", "end 2", "start 1", "end 1", "start 3", "end 3",
                                        "start 1", "end 1", "start 2"}));
    // The map loads two groups, and returning loads the main menu's group again.
    EXPECT_EQ(app.Batches(), (std::vector<std::string>{"MapScreen Levels", "MainMenuScreen"}));
    Lumo::PlayerProfile::GetInstance().Reset();
}

TEST_F(ScreenFlowTest, ALevelChosenOnTheMapStartsThePlayScreenWithIt) {
    FlowApp app;
    ScreenWatch watch(app);
    app.GetLoadingScreen()->SetNextScreen(GameApp::kMapScreen);
    app.StartScreen(GameApp::kMapScreen);
    ASSERT_TRUE(watch.StepUntilShown(app.GetMapScreen(), 200));
    app.GetMapScreen()->SetChosenLevel(3);
    app.EndScreen(GameApp::kMapScreen);
    ASSERT_TRUE(watch.StepUntilShown(app.GetGameScreen(), 2000));
    EXPECT_EQ(app.GetGameScreen()->GetLevel(), 3);
    EXPECT_EQ(app.Batches(), (std::vector<std::string>{"Game Levels Animation"}));

    app.EndScreen(GameApp::kPlayScreen);
    ASSERT_TRUE(watch.StepUntilShown(app.GetMapScreen(), 2000));
    // Ending the play screen returns to the map and reloads its groups.
    EXPECT_EQ(app.Batches().back(), "MapScreen Levels");
}

// The profile keeps the best result of a level and pays an improvement only,
// so storing the result again on leaving pays nothing twice.
TEST_F(ScreenFlowTest, LeavingThePlayScreenStoresItsResultBeforeItsGroupsGo) {
    // High scores go to a temporary user data folder that starts with one entry.
    const std::string data = (mHome / "data").string() + "/";
    std::filesystem::create_directories(data);
    Lumo::SetUserDataFolder(data);
    LumoTest::WriteFile(data + "top.hs", "Acorn 300 4000\n");
    Lumo::PlayerProfile& profile = Lumo::PlayerProfile::GetInstance();
    profile.Reset();
    profile.SetName(L"Ann");
    profile.mMoney = 100;
    FlowApp app;
    ScreenWatch watch(app);
    app.GetLoadingScreen()->SetNextScreen(GameApp::kPlayScreen);
    app.StartScreen(GameApp::kPlayScreen);
    ASSERT_TRUE(watch.StepUntilShown(app.GetGameScreen(), 2000));

    // Left mid-level: saved with the high scores, nothing paid, no record.
    Lumo::LevelStats& stats = app.GetGameScreen()->GetStats();
    ASSERT_EQ(stats.result, Lumo::LevelStats::kRunning);
    stats.levelGlobalId = 3;
    stats.todayScore = 120;
    // The level is left while the result is still kRunning.
    app.EndScreen(GameApp::kPlayScreen);
    ASSERT_TRUE(watch.StepUntilShown(app.GetMapScreen(), 2000));
    EXPECT_EQ(profile.mMoney, 100);
    EXPECT_TRUE(profile.mLevelRecords.empty());
    EXPECT_NE(LumoTest::ReadFile(data + "top.hs").find("Ann 100 "), std::string::npos);

    // Won: the level's end pays; leaving after the statistics pays no more.
    app.GetMapScreen()->SetChosenLevel(3);
    app.EndScreen(GameApp::kMapScreen);
    ASSERT_TRUE(watch.StepUntilShown(app.GetGameScreen(), 2000));
    app.GetGameScreen()->GetStats().levelGlobalId = 3;
    app.GetGameScreen()->GetStats().todayScore = 500;
    // Winning pays the level's total at once.
    app.GetGameScreen()->EndLevel(Lumo::GameScreen::kLevelWon);
    const int total = app.GetGameScreen()->GetStats().total;
    ASSERT_GT(total, 0);
    EXPECT_EQ(profile.mMoney, 100 + total);
    // Leaving after the win adds nothing more but stores the level's record with the same total.
    app.EndScreen(GameApp::kPlayScreen);
    ASSERT_TRUE(watch.StepUntilShown(app.GetMapScreen(), 2000));
    EXPECT_EQ(profile.mMoney, 100 + total);
    EXPECT_EQ(profile.mLevelRecords.at(3).total, total);
    // The profile and the data folder are reset so later tests start clean.
    profile.Reset();
    Lumo::SetUserDataFolder("");
}

TEST_F(ScreenFlowTest, ACloseRequestIsIgnoredDuringTheLogoAndTheLoadingScreen) {
    FlowApp app;
    Lumo::GameWindowManager windows;
    windows.SetShell(&app);
    ScreenWatch watch(app);
    app.StartScreen(GameApp::kLogoScreen);
    app.Step();
    EXPECT_TRUE(app.OnCloseRequested());  // logo
    ASSERT_TRUE(watch.StepUntilShown(app.GetLoadingScreen(), 2000));
    EXPECT_TRUE(app.OnCloseRequested());  // loading
    // No quit question is opened during the logo or the loading screen.
    EXPECT_EQ(windows.FindOpenWindow("QuitMessage"), nullptr);
    ASSERT_TRUE(watch.StepUntilShown(app.GetMainMenuScreen(), 2000));
    // The main menu: the close asks first and the game runs on meanwhile.
    EXPECT_TRUE(app.OnCloseRequested());
    EXPECT_NE(windows.FindOpenWindow("QuitMessage"), nullptr);
    EXPECT_FALSE(app.mQuitRequested);
}

TEST_F(ScreenFlowTest, OnThePlayScreenTheCloseAsksTheInGameQuestion) {
    FlowApp app;
    Lumo::GameWindowManager windows;
    windows.SetShell(&app);
    ScreenWatch watch(app);
    app.GetLoadingScreen()->SetNextScreen(GameApp::kPlayScreen);
    app.StartScreen(GameApp::kPlayScreen);
    ASSERT_TRUE(watch.StepUntilShown(app.GetGameScreen(), 2000));
    ASSERT_EQ(windows.GetCurrentScreen(), app.GetGameScreen());
    EXPECT_TRUE(app.OnCloseRequested());
    EXPECT_NE(windows.FindOpenWindow("GameQuitMessage"), nullptr);
    EXPECT_EQ(windows.FindOpenWindow("QuitMessage"), nullptr);
}

TEST_F(ScreenFlowTest, AnyDialogButtonClosesItsDialog) {
    FlowApp app;
    // Both ids from 1000 up and an ordinary button id close the dialog.
    for (int button : {1000, 1001, 7}) {
        app.RegisterDialog(app.CreateDialogObject(42, false, L"Header", L"Lines", L"Footer", 1));
        ASSERT_NE(app.FindDialog(42), nullptr);
        app.DialogButtonReleased(42, button);
        EXPECT_EQ(app.FindDialog(42), nullptr) << button;
        // Deferred deletions are run so the closed dialog is removed before the same id is
        // registered again.
        app.ProcessDeferredDeletions();
    }
}

}  // namespace
