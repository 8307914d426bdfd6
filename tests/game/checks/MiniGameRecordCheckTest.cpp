// The whole game headless with a player loaded: scripted clicks pick the
// loading screen's five fruits, the new best time lands in the player's file,
// and a replay of the recorded demo writes the same file byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../../app/AppTestSupport.h"
#include "TempDir.h"
#include "game/app/GameApp.h"
#include "game/menu/MainMenuScreen.h"
#include "game/profile/PlayerProfile.h"
#include "game/startup/LoadingScreen.h"
#include "platform/files/UserFolders.h"
#include "platform/window/WindowMessages.h"
#include "widgets/WidgetManager.h"

namespace {

namespace Msg = Lumo::Platform::Msg;

class MiniGameCheckedGame : public Lumo::GameApp {
public:
    MiniGameCheckedGame() { SetClock(&mClock); }
    LumoTest::FakeClock mClock;
};

const char* const kTesterFile =
    "<player minigame_record=\"6000\"><props ws=\"0\" fs=\"0\" show_hints=\"1\" "
    "music=\"0.500000\" sound=\"0.200000\" /></player>";

// Runs until the main menu has been up for a while, "Tester" loaded right
// after start-up; while recording, clicks every fruit as soon as it is ripe
// enough to be hit.
void RunGame(bool record) {
    const char* argv[] = {"fenwold", record ? "-record" : "-play"};
    Lumo::SetProgramArguments(2, argv);
    auto* app = new MiniGameCheckedGame();
    app->StartUp();
    ASSERT_TRUE(Lumo::PlayerProfile::GetInstance().Load(L"Tester"));
    auto click = [app](int x, int y) {
        for (uint32_t kind : {Msg::MouseMove, Msg::LButtonDown, Msg::LButtonUp}) {
            app->mInputQueue.Append({0, kind, 0, Lumo::Platform::MakeLParam(x, y)});
        }
    };
    bool clicked[5] = {};
    int menuSince = -1;
    for (int step = 0; step < 400000 && !app->mShutdown && app->mUpdateCount < 6000; ++step) {
        app->mClock.Advance(1);
        app->WaitForLoadingThread();
        if (!app->ProcessStep(nullptr)) {
            break;
        }
        const auto& fruits = app->GetLoadingScreen()->GetFruits();
        for (size_t i = 0; record && i < fruits.size() && i < 5; ++i) {
            if (!clicked[i] && fruits[i].stage == Lumo::LoadingScreen::kFruit &&
                fruits[i].ripeness > 30) {
                click(fruits[i].x, fruits[i].y + 5);
                clicked[i] = true;
            }
        }
        if (menuSince < 0 && app->mWidgetManager->HasChild(app->GetMainMenuScreen())) {
            menuSince = app->mUpdateCount;
        }
        if (menuSince >= 0 && app->mUpdateCount >= menuSince + 100) {
            break;
        }
    }
    app->Quit();
    delete app;
    Lumo::SetProgramArguments(0, nullptr);
}

TEST(MiniGameRecordCheckTest, TheBestTimeLandsInThePlayersFileAndTheReplayWritesTheSame) {
    if (!std::ifstream(Lumo::Platform::ProgramFolder() + "properties/resources.xml").good()) {
        GTEST_SKIP() << "the sample data is not built beside the tests";
    }
    LumoTest::TempDir home;
    home.UseAsHome();
    const auto file = home / "data/Omberlu/Fenwold/Tester.pfl";
    LumoTest::WriteFile(file, kTesterFile);
    Lumo::PlayerProfile::GetInstance().Reset();

    RunGame(true);
    const std::string recorded = LumoTest::ReadFile(file);
    Lumo::PlayerProfile::GetInstance().Reset();
    const size_t at = recorded.find("minigame_record=\"");
    ASSERT_NE(at, std::string::npos) << recorded;
    const int record = std::atoi(recorded.c_str() + at + 17);
    EXPECT_GT(record, 0) << recorded;
    EXPECT_LT(record, 3000) << recorded;

    LumoTest::WriteFile(file, kTesterFile);
    RunGame(false);
    EXPECT_EQ(LumoTest::ReadFile(file), recorded);
    Lumo::PlayerProfile::GetInstance().Reset();
}

}  // namespace
