// The whole game headless: the real application on a fake clock runs the
// logo, the loading screen and the main menu from the sample data, once
// recording a demo and once replaying it, and both runs must log the same
// screens, sounds and music at the same updates.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "TempDir.h"
#include "app/LumoAppBase.h"
#include "catalog/ResCatalog.h"
#include "game/GameApp.h"
#include "game/GameScreen.h"
#include "game/LoadingScreen.h"
#include "game/LogoScreen.h"
#include "game/MainMenuScreen.h"
#include "game/MapScreen.h"
#include "game/PlayerProfile.h"
#include "platform/files/UserFolders.h"
#include "platform/window/WindowMessages.h"
#include "widgets/WidgetManager.h"

namespace {

namespace Msg = Lumo::Platform::Msg;
using Lumo::GameApp;

class CheckedGame : public GameApp {
public:
    CheckedGame() { SetClock(&mClock); }

    void PlaySoundId(int soundId) override {
        const int id = Lumo::ResCatalog::GetIdByResource(Lumo::ResCatalog::ResourceValue{soundId});
        Log(std::string("sound ") + Lumo::ResCatalog::GetNameById(id));
        GameApp::PlaySoundId(soundId);
    }
    void Log(const std::string& line) { mLog.push_back(std::to_string(mUpdateCount) + " " + line); }

    LumoTest::FakeClock mClock;
    std::vector<std::string> mLog;
};

// Runs until the main menu has been up for a while; while recording, clicks
// during the first logo picture and on a ripening fruit.
std::vector<std::string> RunGame(bool record) {
    const char* argv[] = {"fenwold", record ? "-record" : "-play"};
    Lumo::SetProgramArguments(2, argv);
    auto* app = new CheckedGame();
    app->StartUp();
    Lumo::Widget* screens[] = {app->GetLoadingScreen(), app->GetMainMenuScreen(),
                               app->GetMapScreen(), app->GetGameScreen(), app->GetLogoScreen()};
    bool shown[5] = {};
    int music = -1;
    bool clickedLogo = false;
    bool clickedFruit = false;
    int menuSince = -1;
    auto click = [app](int x, int y) {
        for (uint32_t kind : {Msg::MouseMove, Msg::LButtonDown, Msg::LButtonUp}) {
            app->mInputQueue.Append({0, kind, 0, Lumo::Platform::MakeLParam(x, y)});
        }
    };
    for (int step = 0; step < 200000 && !app->mShutdown && app->mUpdateCount < 3000; ++step) {
        // Each step of the loop takes a millisecond of the fake time; the
        // loading thread gets the real time it needs, however busy the
        // machine is, so that neither run waits on it step by step.
        app->mClock.Advance(1);
        app->WaitForLoadingThread();
        if (!app->ProcessStep(nullptr)) {
            break;
        }
        for (bool starts : {false, true}) {
            for (int i = 0; i < 5; ++i) {
                const bool now = app->mWidgetManager->HasChild(screens[i]);
                if (now != shown[i] && now == starts) {
                    app->Log((now ? "start " : "end ") + std::to_string(i + 1));
                    shown[i] = now;
                }
            }
        }
        if (app->GetCurrentMusicTrack() != music) {
            music = app->GetCurrentMusicTrack();
            app->Log("music " + std::to_string(music));
        }
        if (record && !clickedLogo && shown[4] && app->mUpdateCount > 60) {
            click(400, 300);
            clickedLogo = true;
        }
        const auto& fruits = app->GetLoadingScreen()->GetFruits();
        if (record && !clickedFruit && fruits.size() == 5 &&
            fruits[4].stage == Lumo::LoadingScreen::kFruit && fruits[4].ripeness > 30) {
            click(fruits[4].x, fruits[4].y + 5);
            clickedFruit = true;
        }
        if (shown[1] && menuSince < 0) {
            menuSince = app->mUpdateCount;
        }
        if (menuSince >= 0 && app->mUpdateCount >= menuSince + 100) {
            break;
        }
    }
    app->Log("done");
    std::vector<std::string> log = app->mLog;
    app->Quit();
    delete app;
    Lumo::SetProgramArguments(0, nullptr);
    return log;
}

TEST(GameRunCheckTest, TheFirstScreensRunAndAReplayOfTheRunLogsTheSame) {
    if (!std::ifstream(Lumo::Platform::ProgramFolder() + "properties/resources.xml").good()) {
        GTEST_SKIP() << "the sample data is not built beside the tests";
    }
    LumoTest::TempDir home;
    home.UseAsHome();
    // A player exists: the first start of all would switch to full-screen 3D.
    LumoTest::WriteFile(home / "data/Omberlu/Fenwold/Ann.pfl", "");
    Lumo::PlayerProfile::GetInstance().Reset();
    Lumo::PlayerProfile::GetInstance().SetName(L"Ann");

    const std::vector<std::string> recorded = RunGame(true);
    std::string text;
    for (const std::string& line : recorded) {
        text += line + "\n";
    }
    SCOPED_TRACE(text);
    // Logo, loading, main menu, with the main menu's music from the start.
    std::vector<std::string> screens;
    std::vector<std::string> music;
    for (const std::string& line : recorded) {
        const std::string what = line.substr(line.find(' ') + 1);
        if (what.rfind("start", 0) == 0 || what.rfind("end", 0) == 0) {
            screens.push_back(what);
        } else if (what.rfind("music", 0) == 0) {
            music.push_back(what);
        }
    }
    EXPECT_EQ(screens,
              (std::vector<std::string>{"start 5", "end 5", "start 1", "end 1", "start 2"}));
    EXPECT_EQ(music, (std::vector<std::string>{"music 4"}));
    EXPECT_NE(text.find("sound SOUND_worm_eating_fruit"), std::string::npos);

    const std::vector<std::string> replayed = RunGame(false);
    EXPECT_EQ(replayed, recorded);
    Lumo::PlayerProfile::GetInstance().Reset();
}

}  // namespace
