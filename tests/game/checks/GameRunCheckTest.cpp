// The whole game headless: the real application on a fake clock runs the
// logo, the loading screen and the main menu from the sample data, once
// recording a demo and once replaying it, and both runs must log the same
// screens, sounds and music at the same updates. On the main menu the close
// box asks "QuitMessage" (Escape answers no and the game runs on) and the
// options dialog changes the music volume. The run then goes through the
// map to a level, where Escape opens the in-game menu, its map button asks
// "ExitToMapScreenMessage", and Enter answers yes: the play screen ends and
// the map comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "game/app/GameApp.h"
#include "game/levelwindows/InGameMenu.h"
#include "game/levelwindows/StartLevelDlg.h"
#include "game/map/MapScreen.h"
#include "game/menu/MainMenuScreen.h"
#include "game/menu/Options.h"
#include "game/play/GameScreen.h"
#include "game/profile/PlayerProfile.h"
#include "game/startup/LoadingScreen.h"
#include "game/startup/LogoScreen.h"
#include "game/toolkit/GameButton.h"
#include "game/toolkit/GameWindow.h"
#include "game/toolkit/WindowManager.h"
#include "platform/window/WindowMessages.h"
#include "widgets/WidgetManager.h"

namespace {

namespace Msg = Lumo::Platform::Msg;
using Lumo::GameApp;

using CheckedGame = LumoTest::ObservedGame;

// What the windows show: the open quit question, the focus and the volumes,
// logged whenever they change.
std::string WindowState(CheckedGame& app) {
    Lumo::WindowManager* windows = app.GetWindowManager();
    Lumo::GameWindow* quit = windows->FindOpenWindow("QuitMessage");
    const bool optionsShown = app.mWidgetManager->HasChild(app.GetOptions());
    std::string state = std::string("quit ") + (quit != nullptr ? "open" : "closed");
    state += std::string(" focus ") +
             (quit != nullptr && app.mWidgetManager->mFocusWidget == quit ? "quit" : "other");
    state += std::string(" options ") + (optionsShown ? "shown" : "hidden");
    state += " music " + std::to_string(app.GetMusicVolume());
    return state;
}

// Acts once per update, "since" updates after the main menu came up, and
// logs the window state when it changed.
void CheckMainMenu(CheckedGame& app, int since, bool record, std::string& last) {
    if (since == 10) {
        app.WindowProc({0, Msg::Close, 0, 0});
    }
    // Escape once the menu shows: keys given while it fades in are held back.
    if (since == 60 && record) {
        LumoTest::GardenPlayer(app).Key(27);
    }
    if (since == 70) {
        app.OnMainMenuButton(2);
    }
    if (since == 80) {
        app.GetOptions()->SliderMoved(Lumo::Options::MUSIC, 0.25);
    }
    // Back to where it was: the volume is stored when the game ends, and the
    // replay must start from the same settings as the recording.
    if (since == 85) {
        app.GetOptions()->SliderMoved(Lumo::Options::MUSIC, 0.5);
    }
    if (since == 90) {
        app.GetOptions()->ButtonReleased(Lumo::Options::OK);
    }
    const std::string state = WindowState(app);
    if (state != last) {
        app.Log(state);
        last = state;
    }
}

// What the play screen's windows show: the in-game menu, the question about
// leaving the level, the focus and the level's clock, logged when they change.
std::string PlayState(CheckedGame& app) {
    Lumo::WindowManager* windows = app.GetWindowManager();
    Lumo::GameWindow* menu = windows->FindOpenWindow("InGameMenu");
    Lumo::GameWindow* question = windows->FindOpenWindow("ExitToMapScreenMessage");
    Lumo::Widget* focus = app.mWidgetManager->mFocusWidget;
    std::string state = std::string("play menu ") + (menu != nullptr ? "open" : "closed");
    state += std::string(" question ") + (question != nullptr ? "open" : "closed");
    state += std::string(" focus ") + (focus == nullptr               ? "none"
                                       : focus == menu                ? "menu"
                                       : focus == question            ? "question"
                                       : focus == app.GetGameScreen() ? "play"
                                                                      : "other");
    return state;
}

// Acts once per update, "since" updates after the play screen came up: the
// recording presses Escape, clicks the menu's map button and presses Enter;
// the replay gets them from the demo.
void CheckPlayScreen(CheckedGame& app, int since, bool record, std::string& last) {
    LumoTest::GardenPlayer player(app);
    // The level starts behind its start window; its OK lets the level run.
    auto* start = dynamic_cast<Lumo::StartLevelDlg*>(
        app.GetWindowManager()->FindOpenWindow("StartLevelWindow"));
    if (record && since == 500 && start != nullptr) {
        player.ClickOn(*start->GetOkButton());
    }
    if (record && since == 1000) {
        player.Key(27);
    }
    Lumo::InGameMenu* menu = app.OpenInGameMenu();
    if (record && since == 1100 && menu != nullptr) {
        player.ClickOn(*menu->GetMapButton());
    }
    if (record && since == 1200) {
        player.Key(13);
    }
    const std::string state = PlayState(app);
    if (state != last) {
        app.Log(state + " elapsed " + std::to_string(app.GetGameScreen()->GetStats().elapsed));
        last = state;
    }
}

// Runs until the map comes back after the level; while recording, clicks
// during the first logo picture and on a ripening fruit. On the main menu
// both runs press the window's close box and open the options, and the
// recording answers the quit question with Escape; the replay gets that key
// from the demo. Both runs then choose the first level on the map.
std::vector<std::string> RunGame(LumoTest::DemoMode mode, const std::filesystem::path& demo) {
    const bool record = mode == LumoTest::DemoMode::kRecord;
    CheckedGame game(LumoTest::DemoSwitches(mode, demo));
    // While the logo shows, each step of the loop takes a millisecond of the
    // fake time, so that the loop keeps pace with its clock and draws the
    // logo as a player's does (the click on it acts); later steps take the
    // usual 10 ms. The loading thread gets the real time it needs, however
    // busy the machine is, so that neither run waits on it step by step.
    game.mStepMs = 1;
    CheckedGame* app = &game;
    app->StartUp();
    LumoTest::GardenPlayer player(game);
    bool logoSeen = false;
    bool clickedLogo = false;
    bool clickedFruit = false;
    int menuSince = -1;
    int checkedUpdate = -1;
    std::string windowState;
    bool leftMenu = false;
    bool choseLevel = false;
    int playSince = -1;
    int checkedPlay = -1;
    std::string playState;
    for (int step = 0; step < 2000000 && app->mUpdateCount < 4000 && app->Step(); ++step) {
        const bool onLogo = app->Shows(app->GetLogoScreen());
        const bool onMenu = app->Shows(app->GetMainMenuScreen());
        const bool onMap = app->Shows(app->GetMapScreen());
        const bool onPlay = app->Shows(app->GetGameScreen());
        logoSeen = logoSeen || onLogo;
        if (logoSeen && !onLogo) {
            game.mStepMs = 10;
        }
        if (record && !clickedLogo && onLogo && app->mUpdateCount > 60) {
            player.Click(400, 300);
            clickedLogo = true;
        }
        const auto& fruits = app->GetLoadingScreen()->GetFruits();
        if (record && !clickedFruit && fruits.size() == 5 && !app->mInputHold.IsOn() &&
            fruits[4].stage == Lumo::LoadingScreen::kFruit && fruits[4].ripeness > 30) {
            player.Click(fruits[4].x, fruits[4].y + 5);
            clickedFruit = true;
        }
        if (onMenu && menuSince < 0) {
            menuSince = app->mUpdateCount;
        }
        if (menuSince >= 0 && app->mUpdateCount != checkedUpdate) {
            checkedUpdate = app->mUpdateCount;
            CheckMainMenu(*app, app->mUpdateCount - menuSince, record, windowState);
        }
        // Then through the map to the level and, after leaving it, back to the map.
        if (menuSince >= 0 && app->mUpdateCount >= menuSince + 100 && !leftMenu) {
            leftMenu = true;
            app->OnMainMenuButton(0);
        }
        if (leftMenu && onMap && !choseLevel) {
            choseLevel = true;
            app->GetMapScreen()->SetChosenLevel(0);
            app->EndScreen(GameApp::kMapScreen);
        }
        if (onPlay && playSince < 0) {
            playSince = app->mUpdateCount;
        }
        if (onPlay && app->mUpdateCount != checkedPlay) {
            checkedPlay = app->mUpdateCount;
            CheckPlayScreen(*app, app->mUpdateCount - playSince, record, playState);
        }
        if (playSince >= 0 && !onPlay && onMap) {
            break;
        }
    }
    return game.Finish();
}

TEST(GameRunCheckTest, TheFirstScreensRunAndAReplayOfTheRunLogsTheSame) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    // A player exists: the first start of all would switch to full-screen 3D.
    home.AddPlayer("Ann");
    const std::filesystem::path demo = home / "run.dmo";

    const std::vector<std::string> recorded = RunGame(LumoTest::DemoMode::kRecord, demo);
    const std::string text = LumoTest::Joined(recorded);
    SCOPED_TRACE(text);
    // Logo, loading, main menu, with the main menu's music from the start.
    std::vector<std::string> screens;
    std::vector<std::string> music;
    for (const std::string& line : recorded) {
        const std::string what = LumoTest::WhatOf(line);
        if (what.rfind("start", 0) == 0 || what.rfind("end", 0) == 0) {
            screens.push_back(what);
        } else if (what.rfind("music", 0) == 0) {
            music.push_back(what);
        }
    }
    // Logo, loading, main menu; then loading, map, loading, the level; after
    // leaving the level, loading and the map again.
    EXPECT_EQ(screens,
              (std::vector<std::string>{"start 5", "end 5", "start 1", "end 1", "start 2", "end 2",
                                        "start 1", "end 1", "start 3", "end 3", "start 1", "end 1",
                                        "start 4", "end 4", "start 1", "end 1", "start 3"}));
    EXPECT_EQ(music,
              (std::vector<std::string>{"music 4", "music 5", "music 2", "music -1", "music 5"}));
    EXPECT_NE(text.find("sound SOUND_worm_eating_fruit"), std::string::npos);
    // The close box asks first; no closes the question and the game runs on.
    EXPECT_EQ(LumoTest::WhatsOf(recorded, "quit"),
              (std::vector<std::string>{
                  "quit closed focus other options hidden music 0.500000",
                  "quit open focus quit options hidden music 0.500000",
                  "quit closed focus other options hidden music 0.500000",
                  "quit closed focus other options shown music 0.500000",
                  "quit closed focus other options shown music 0.250000",
                  "quit closed focus other options shown music 0.500000",
                  "quit closed focus other options hidden music 0.500000",
              }));
    // On the level Escape opens the menu, its map button asks whether to
    // leave, and Enter answers yes; the level's clock stands meanwhile.
    std::vector<std::string> play;
    std::vector<std::string> elapsed;
    for (const std::string& line : recorded) {
        const size_t at = line.find(" play ");
        if (at != std::string::npos) {
            const size_t clock = line.find(" elapsed ");
            play.push_back(line.substr(at + 1, clock - at - 1));
            elapsed.push_back(line.substr(clock + 9));
        }
    }
    EXPECT_EQ(play, (std::vector<std::string>{
                        "play menu closed question closed focus other",
                        "play menu closed question closed focus play",
                        "play menu open question closed focus menu",
                        "play menu closed question open focus question",
                        "play menu closed question closed focus play",
                    }));
    ASSERT_EQ(elapsed.size(), 5u);
    EXPECT_EQ(elapsed[2], elapsed[3]);
    EXPECT_EQ(elapsed[3], elapsed[4]);
    EXPECT_EQ(LumoTest::WhatOf(recorded.back()), "done");

    const std::vector<std::string> replayed = RunGame(LumoTest::DemoMode::kPlay, demo);
    EXPECT_TRUE(LumoTest::SameLog(recorded, replayed));
}

}  // namespace
