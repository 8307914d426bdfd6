// The whole game headless with a player loaded: scripted clicks pick the
// loading screen's five fruits, the new best time lands in the player's file,
// and a replay of the recorded demo writes the same file byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameRunSupport.h"
#include "game/menu/MainMenuScreen.h"
#include "game/profile/PlayerProfile.h"
#include "game/startup/LoadingScreen.h"

namespace {

const char* const kTesterFile =
    "<player minigame_record=\"6000\"><props ws=\"0\" fs=\"0\" show_hints=\"1\" "
    "music=\"0.500000\" sound=\"0.200000\" /></player>";

// Runs until the main menu has been up for a while, "Tester" loaded right
// after start-up, a millisecond a step; while recording, clicks every fruit
// as soon as it is ripe enough to be hit and the screen shows.
void RunMiniGame(LumoTest::DemoMode mode, const std::filesystem::path& demo) {
    LumoTest::ObservedGame app(LumoTest::DemoSwitches(mode, demo));
    app.mStepMs = 1;
    app.StartUp();
    ASSERT_TRUE(Lumo::PlayerProfile::GetInstance().Load(L"Tester"));
    LumoTest::GardenPlayer player(app);
    const bool record = mode == LumoTest::DemoMode::kRecord;
    bool clicked[5] = {};
    int menuSince = -1;
    for (int step = 0; step < 400000 && app.mUpdateCount < 6000 && app.Step(); ++step) {
        const auto& fruits = app.GetLoadingScreen()->GetFruits();
        // Clicks land once the loading screen shows (its fade-in holds them
        // until then).
        const bool shown = !app.mInputHold.IsOn();
        for (size_t i = 0; record && shown && i < fruits.size() && i < 5; ++i) {
            if (!clicked[i] && fruits[i].stage == Lumo::LoadingScreen::kFruit &&
                fruits[i].ripeness > 30) {
                player.Click(fruits[i].x, fruits[i].y + 5);
                clicked[i] = true;
            }
        }
        if (menuSince < 0 && app.Shows(app.GetMainMenuScreen())) {
            menuSince = app.mUpdateCount;
        }
        if (menuSince >= 0 && app.mUpdateCount >= menuSince + 100) {
            break;
        }
    }
    app.Finish();
}

TEST(MiniGameRecordCheckTest, TheBestTimeLandsInThePlayersFileAndTheReplayWritesTheSame) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    const std::filesystem::path file = home.ProfileFile("Tester");
    const std::filesystem::path demo = home / "minigame.dmo";
    LumoTest::WriteFile(file, kTesterFile);

    RunMiniGame(LumoTest::DemoMode::kRecord, demo);
    const std::string recorded = LumoTest::ReadFile(file);
    LumoTest::ResetProfile();
    const size_t at = recorded.find("minigame_record=\"");
    ASSERT_NE(at, std::string::npos) << recorded;
    const int record = std::atoi(recorded.c_str() + at + 17);
    EXPECT_GT(record, 0) << recorded;
    EXPECT_LT(record, 3000) << recorded;

    LumoTest::WriteFile(file, kTesterFile);
    RunMiniGame(LumoTest::DemoMode::kPlay, demo);
    EXPECT_EQ(LumoTest::ReadFile(file), recorded);
}

}  // namespace
