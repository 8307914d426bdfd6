// The whole game on damaged files, headless on a fake clock: a player file
// cut short is kept aside, reported, and its player starts anew without a
// window; a sample set that lacks one of its optional property files still
// plays a level from the map to its end and back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "StartPageSupport.h"
#include "game/levelwindows/StartLevelDlg.h"
#include "game/map/Comix.h"
#include "game/map/MapScreen.h"
#include "game/menu/ChangePlayer.h"
#include "game/menu/MainMenuScreen.h"
#include "game/play/GameScreen.h"
#include "game/profile/PlayerProfile.h"
#include "game/toolkit/WindowManager.h"

namespace {

namespace fs = std::filesystem;
using Lumo::GameApp;
using Lumo::PlayerProfile;
using LumoTest::ObservedGame;

// One start of the game on the fake clock, ten milliseconds a step.
std::unique_ptr<ObservedGame> StartGame(const std::vector<std::string>& switches = {}) {
    auto game = std::make_unique<ObservedGame>(switches);
    game->mStepMs = 10;
    game->StartUp();
    return game;
}

TEST(DamageRunCheckTest, APlayerFileCutShortIsKeptAsideReportedAndThePlayerStartsAnew) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    const fs::path folder = home.GameFolder();
    // Some player exists: the very first start would switch to full screen.
    home.AddPlayer("Ann");
    LumoTest::ResetProfile();
    PlayerProfile& profile = PlayerProfile::GetInstance();
    std::string cut;
    {
        // Tester plays a while: a won level and money in the file, and the
        // game remembers Tester as the last player.
        auto run = StartGame();
        ASSERT_TRUE(run->StepUntil([&] { return run->Shows(run->GetMainMenuScreen()); }));
        ASSERT_TRUE(profile.Load(L"Tester"));
        run->StoreSettingString("Tester", Lumo::ChangePlayer::kLastPlayerSetting);
        Lumo::LevelStats win;
        win.result = Lumo::LevelStats::kWon;
        win.levelGlobalId = 0;
        win.total = 700;
        profile.StoreLevelResult(win);
        ASSERT_EQ(profile.mMoney, 700);
        const std::string whole = LumoTest::ReadFile(folder / "Tester.pfl");
        ASSERT_NE(whole.find("700"), std::string::npos);
        cut = whole.substr(0, whole.size() / 2);
    }
    LumoTest::WriteFile(folder / "Tester.pfl", cut);
    // Each start is a new program: no player chosen yet.
    LumoTest::ResetProfile();

    testing::internal::CaptureStderr();
    {
        auto run = StartGame();
        ASSERT_TRUE(run->StepUntil([&] { return run->Shows(run->GetMainMenuScreen()); }));
        const std::string reported = testing::internal::GetCapturedStderr();
        EXPECT_NE(reported.find("Tester.pfl.corrupt"), std::string::npos) << reported;
        // Tester is loaded without asking, as a new player.
        EXPECT_EQ(profile.GetName(), L"Tester");
        EXPECT_EQ(run->GetWindowManager()->FindOpenWindow("ChangePlayer"), nullptr);
        EXPECT_EQ(profile.mMoney, 0);
        EXPECT_EQ(profile.CountWonLevels(), 0);
        // On the map the new player gets the start comic and the first land.
        run->OnMainMenuButton(0);
        Lumo::MapScreen* map = run->GetMapScreen();
        ASSERT_TRUE(run->StepUntil([&] { return run->Shows(map); }));
        ASSERT_TRUE(run->StepUntil([&] { return map->HasChild(map->GetComix()); }, 600));
        EXPECT_FALSE(profile.IsLevelWon(0));
    }
    // The damaged bytes are kept as they were, and a new file stands in
    // Tester's place; a further start loads that one without damage.
    EXPECT_EQ(LumoTest::ReadFile(folder / "Tester.pfl.corrupt"), cut);
    EXPECT_FALSE(fs::exists(folder / "Tester.pfl.corrupt.2"));
    const std::string fresh = LumoTest::ReadFile(folder / "Tester.pfl");
    EXPECT_NE(fresh.find("<player"), std::string::npos);
    LumoTest::ResetProfile();
    testing::internal::CaptureStderr();
    {
        auto run = StartGame();
        ASSERT_TRUE(run->StepUntil([&] { return run->Shows(run->GetMainMenuScreen()); }));
        EXPECT_EQ(profile.GetName(), L"Tester");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("could not be read"), std::string::npos);
    EXPECT_EQ(LumoTest::ReadFile(folder / "Tester.pfl.corrupt"), cut);
}

// A copy of the sample set without one property file: the pictures and
// sounds are shared with the built set, the properties are copied.
class MissingPropertyRunCheckTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MissingPropertyRunCheckTest, ALevelPlaysToItsEndAndTheMapComesBack) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    const fs::path data = home / "game";
    LumoTest::CopySampleSet(data);
    ASSERT_TRUE(fs::remove(data / GetParam()));
    // The first level ends after a few seconds, so the run gets to its end.
    std::string levels = LumoTest::ReadFile(data / "properties/levels.xml");
    const size_t task = levels.find("<Task ");
    ASSERT_NE(task, std::string::npos);
    const size_t taskEnd = levels.find("/>", task);
    ASSERT_NE(taskEnd, std::string::npos);
    levels.replace(task, taskEnd + 2 - task, "<Task score=\"0\" time=\"8\" />");
    LumoTest::WriteFile(data / "properties/levels.xml", levels);

    home.AddPlayer("Ann");
    LumoTest::ResetProfile();
    PlayerProfile& profile = PlayerProfile::GetInstance();
    const fs::path before = fs::current_path();
    {
        auto run = StartGame({"-changedir=" + data.string()});
        ASSERT_TRUE(run->StepUntil([&] { return run->Shows(run->GetMainMenuScreen()); }));
        ASSERT_TRUE(profile.Load(L"Tester"));
        run->OnMainMenuButton(0);
        Lumo::MapScreen* map = run->GetMapScreen();
        ASSERT_TRUE(run->StepUntil([&] { return run->Shows(map); }));
        run->StepUpdates(100);
        map->SetChosenLevel(0);
        run->EndScreen(GameApp::kMapScreen);
        Lumo::GameScreen* play = run->GetGameScreen();
        ASSERT_TRUE(run->StepUntil([&] { return run->Shows(play); }));
        // The start page is closed with its OK button, hints with Enter.
        ASSERT_TRUE(run->StepUntil([&] {
            Lumo::StartLevelDlg* start = LumoTest::OpenStartPage();
            return start != nullptr && start->mVisible && start->IsAppearComplete();
        }));
        LumoTest::GardenPlayer player(*run);
        ASSERT_TRUE(player.PressStartPageOk());
        ASSERT_TRUE(run->StepUntil([&] {
            if (run->mUpdateCount % 20 == 0) {
                player.CloseHint();
            }
            return play->GetLevelState() != Lumo::GameScreen::kLevelRunning;
        }));
        EXPECT_EQ(play->GetLevelState(), Lumo::GameScreen::kLevelWon);
        run->StepUpdates(300);
        run->EndScreen(GameApp::kPlayScreen);
        ASSERT_TRUE(run->StepUntil([&] { return run->Shows(map); }));
        run->StepUpdates(100);
        EXPECT_TRUE(profile.IsLevelWon(0));
    }
    fs::current_path(before);
}

INSTANTIATE_TEST_SUITE_P(Files, MissingPropertyRunCheckTest,
                         ::testing::Values("properties/combos.xml", "properties/hud.xml",
                                           "properties/mapcomix.xml"));

}  // namespace
