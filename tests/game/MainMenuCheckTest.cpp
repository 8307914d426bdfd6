// The main menu headless from a fresh home: the program boots, a key skips
// the logo, the first player is named and chosen, the how-to pages turn, the
// scores and credits show, a click on the scene closes them and quit ends the
// run. A second start finds the player; a replay of the recorded run logs the
// same and writes the same player file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "TempDir.h"
#include "catalog/ResCatalog.h"
#include "core/TextUtils.h"
#include "game/ChangePlayer.h"
#include "game/Credits.h"
#include "game/GameApp.h"
#include "game/HowTo.h"
#include "game/LoadingScreen.h"
#include "game/LogoScreen.h"
#include "game/MainMenuScreen.h"
#include "game/PlayerProfile.h"
#include "game/Scores.h"
#include "game/WindowManager.h"
#include "platform/files/UserFolders.h"
#include "platform/window/WindowMessages.h"
#include "widgets/ListWidget.h"
#include "widgets/WidgetManager.h"

namespace {

namespace Msg = Lumo::Platform::Msg;
using Lumo::MainMenuScreen;

class CheckedGame : public Lumo::GameApp {
public:
    CheckedGame() { SetClock(&mClock); }

    void PlaySoundId(int soundId) override {
        // Sound ids are small numbers that several globals may hold (an
        // unloaded group's hold 0): the number is what identifies the sound.
        Log("sound " + std::to_string(soundId));
        GameApp::PlaySoundId(soundId);
    }
    void ShowFatalError(const std::string& text) override {
        Log("fatal " + text);
        GameApp::ShowFatalError(text);
    }
    void Log(const std::string& line) { mLog.push_back(std::to_string(mUpdateCount) + " " + line); }

    LumoTest::FakeClock mClock;
    std::vector<std::string> mLog;
};

// What the menu shows, logged whenever it changes.
std::string MenuState(CheckedGame& app) {
    MainMenuScreen* menu = app.GetMainMenuScreen();
    Lumo::WindowManager* windows = app.GetWindowManager();
    auto shown = [menu](Lumo::Widget* window) { return menu->HasChild(window) ? "1" : "0"; };
    std::string state = std::string("player ") + shown(menu->GetChangePlayer());
    state += std::string(" name ") +
             (windows->FindOpenWindow("SelectPlayerNameWindow") != nullptr ? "1" : "0");
    state += " howto " + (menu->HasChild(menu->GetHowTo())
                              ? Lumo::NarrowText(menu->GetHowTo()->PlateText())
                              : std::string("-"));
    state += std::string(" scores ") + shown(menu->GetScores());
    state += std::string(" credits ") + shown(menu->GetCredits());
    state +=
        std::string(" quit ") + (windows->FindOpenWindow("QuitMessage") != nullptr ? "1" : "0");
    state += " pending " + std::to_string(menu->GetPendingButton());
    state += " profile " + Lumo::NarrowText(Lumo::PlayerProfile::GetInstance().GetName());
    return state;
}

// The scripted player: acts on what the game shows, one step at a time.
class Player {
public:
    explicit Player(CheckedGame& app) : mApp(app) {}

    // Called once per update while recording.
    void Act() {
        MainMenuScreen* menu = mApp.GetMainMenuScreen();
        const bool onMenu = mApp.mWidgetManager->HasChild(menu);
        const bool resting = onMenu && menu->GetPendingButton() == -1;
        ++mWaited;
        switch (mStage) {
            case 0:  // a key skips the logo
                if (mApp.mWidgetManager->HasChild(mApp.GetLogoScreen()) && mWaited > 30) {
                    Key(' ');
                    Next();
                }
                break;
            case 1:  // the first player's name
                if (onMenu && mApp.GetWindowManager()->FindOpenWindow("SelectPlayerNameWindow") &&
                    mWaited > 40) {
                    for (char c : std::string("Tester")) {
                        mApp.mInputQueue.Append({0, Msg::Char, static_cast<uint32_t>(c), 0});
                    }
                    Key(13);
                    Next();
                }
                break;
            case 2:  // select, the player window's third button
                if (mWaited > 20) {
                    Click(280 + 310 + 90, 280 + 144 + 26);
                    Next();
                }
                break;
            case 3:
                if (resting && !menu->HasChild(menu->GetChangePlayer()) && mWaited > 20) {
                    ClickButton(MainMenuScreen::HOW_TO);
                }
                break;
            case 4:
            case 5:
            case 6:  // the how-to window's next button
                if (resting && menu->HasChild(menu->GetHowTo()) && mWaited > 15) {
                    Click(280 + 270 + 90, 260 + 288 + 26);
                    Next();
                }
                break;
            case 7:
                if (resting && mWaited > 15) {
                    ClickButton(MainMenuScreen::SCORES);
                }
                break;
            case 8:
                if (resting && menu->HasChild(menu->GetScores()) && mWaited > 30) {
                    ClickButton(MainMenuScreen::CREDITS);
                }
                break;
            case 9:  // a click on the open scene closes the credits
                if (resting && menu->HasChild(menu->GetCredits()) && mWaited > 150) {
                    Click(100, 300);
                    Next();
                }
                break;
            case 10:
                if (resting && !menu->IsWindowOpen() && mWaited > 20) {
                    ClickButton(MainMenuScreen::QUIT);
                }
                break;
            case 11:  // yes
                if (mApp.GetWindowManager()->FindOpenWindow("QuitMessage") && mWaited > 30) {
                    Key(13);
                    Next();
                }
                break;
            default:
                break;
        }
    }

private:
    void Next() {
        ++mStage;
        mWaited = 0;
    }
    void Key(uint32_t key) {
        mApp.mInputQueue.Append({0, Msg::KeyDown, key, 0});
        mApp.mInputQueue.Append({0, Msg::KeyUp, key, 0});
    }
    void Click(int x, int y) {
        for (uint32_t kind : {Msg::MouseMove, Msg::LButtonDown, Msg::LButtonUp}) {
            mApp.mInputQueue.Append({0, kind, 0, Lumo::Platform::MakeLParam(x, y)});
        }
    }
    void ClickButton(int id) {
        const Lumo::MovingButtonWidget* button = mApp.GetMainMenuScreen()->GetMovingButton(id);
        Click(button->mX + button->mWidth / 2, button->mY + button->mHeight / 2);
        Next();
    }

    CheckedGame& mApp;
    int mStage = 0;
    int mWaited = 0;
};

// One run of the program with the switch ("-record", "-play" or none).
std::vector<std::string> RunGame(const std::string& mode, const std::string& demo, bool& quit) {
    const std::string demoFile = "-demofile=" + demo;
    std::vector<const char*> argv = {"fenwold", demoFile.c_str()};
    if (!mode.empty()) {
        argv.push_back(mode.c_str());
    }
    Lumo::SetProgramArguments(static_cast<int>(argv.size()), argv.data());
    Lumo::PlayerProfile::GetInstance().Reset();
    auto* app = new CheckedGame();
    app->StartUp();
    Player player(*app);
    std::string state;
    int checked = -1;
    int menuSince = -1;
    bool menuShown = false;
    bool logoShown = false;
    for (int step = 0; step < 400000 && !app->mShutdown && app->mUpdateCount < 8000; ++step) {
        app->mClock.Advance(1);
        app->WaitForLoadingThread();
        if (!app->ProcessStep(nullptr)) {
            break;
        }
        if (app->mUpdateCount == checked) {
            continue;
        }
        checked = app->mUpdateCount;
        const bool onLogo = app->mWidgetManager->HasChild(app->GetLogoScreen());
        if (onLogo != logoShown) {
            app->Log(onLogo ? "logo" : "logo ends");
            logoShown = onLogo;
        }
        const bool onMenu = app->mWidgetManager->HasChild(app->GetMainMenuScreen());
        if (onMenu != menuShown) {
            app->Log(onMenu ? "main menu" : "main menu ends");
            menuShown = onMenu;
            menuSince = onMenu ? app->mUpdateCount : menuSince;
        }
        if (onMenu) {
            const std::string now = MenuState(*app);
            if (now != state) {
                app->Log(now);
                state = now;
            }
        }
        if (mode == "-record") {
            player.Act();
        }
        // A start without a script only looks at the menu for a while.
        if (mode.empty() && menuSince >= 0 && app->mUpdateCount > menuSince + 60) {
            break;
        }
    }
    quit = app->mShutdown;
    app->Log("done");
    std::vector<std::string> log = app->mLog;
    app->Quit();
    delete app;
    Lumo::SetProgramArguments(0, nullptr);
    Lumo::PlayerProfile::GetInstance().Reset();
    return log;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

bool HasLine(const std::vector<std::string>& log, const std::string& what) {
    for (const std::string& line : log) {
        if (line.find(what) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(MainMenuCheckTest, AMenuSessionFromAFreshHomeRunsAndItsReplayLogsAndWritesTheSame) {
    if (!std::ifstream(Lumo::Platform::ProgramFolder() + "properties/mainmenu.xml").good()) {
        GTEST_SKIP() << "the sample data is not built beside the tests";
    }
    LumoTest::TempDir home;
    home.UseAsHome();
    const std::string demo = (home / "menu.dmo").string();
    const auto playerFile = home / "data/Omberlu/Fenwold/Tester.pfl";

    bool quit = false;
    const std::vector<std::string> recorded = RunGame("-record", demo, quit);
    SCOPED_TRACE(Joined(recorded));
    EXPECT_TRUE(quit);
    EXPECT_FALSE(HasLine(recorded, "fatal"));
    // The key skips the first of the two logo pictures of three seconds each.
    int logoEnd = -1;
    for (const std::string& line : recorded) {
        if (line.find("logo ends") != std::string::npos) {
            logoEnd = std::atoi(line.c_str());
        }
    }
    EXPECT_GT(logoEnd, 0);
    EXPECT_LT(logoEnd, 500);
    // The name window first; then the pages, the table, the credits.
    EXPECT_TRUE(HasLine(recorded, "player 1 name 1 howto - scores 0 credits 0 quit 0"));
    EXPECT_TRUE(HasLine(recorded, "player 0 name 0 howto 4/4"));
    EXPECT_TRUE(HasLine(recorded, "scores 1 credits 0"));
    EXPECT_TRUE(HasLine(recorded, "scores 0 credits 1"));
    EXPECT_TRUE(HasLine(recorded, "quit 1"));
    EXPECT_TRUE(HasLine(recorded, "profile Tester"));
    const std::string playerBytes = LumoTest::ReadFile(playerFile);
    ASSERT_FALSE(playerBytes.empty());

    // The next start finds the player and opens no window.
    const std::vector<std::string> again = RunGame("", demo, quit);
    EXPECT_TRUE(HasLine(again, "player 0 name 0 howto - scores 0 credits 0 quit 0 pending"))
        << Joined(again);
    EXPECT_FALSE(HasLine(again, "player 1")) << Joined(again);
    EXPECT_TRUE(HasLine(again, "profile Tester")) << Joined(again);

    // The replay starts from the same fresh home.
    std::filesystem::remove_all(home / "data");
    std::filesystem::remove_all(home / "config");
    const std::vector<std::string> replayed = RunGame("-play", demo, quit);
    EXPECT_EQ(Joined(replayed), Joined(recorded));
    EXPECT_TRUE(quit);
    EXPECT_EQ(LumoTest::ReadFile(playerFile), playerBytes);
}

}  // namespace
