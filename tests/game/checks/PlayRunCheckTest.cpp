// A level played headless through the real screens: the application on a
// fake clock runs from the logo through the main menu and the map to the play
// screen on the sample data; a scripted player double-clicks falling leaves
// (they fly to waiting buds) and clicks ripe fruit until the level's time
// runs out. The run is recorded as a demo and replayed, and both runs must
// log the same scores, sounds with their pans, result, total and money.
// Escape opens the in-game menu midway, and the clock stands while it is up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "StartPageSupport.h"
#include "game/levelwindows/StartLevelDlg.h"
#include "game/map/MapScreen.h"
#include "game/menu/MainMenuScreen.h"
#include "game/play/GameScreen.h"
#include "game/toolkit/WindowManager.h"
#include "platform/window/WindowMessages.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "render/imagelib/PictureWriter.h"

namespace {

using Lumo::GameApp;
using LumoTest::DemoMode;
using LumoTest::ObservedGame;

constexpr int kPlayRunLevel = 0;

void SavePicture(ObservedGame& app, const std::string& path) {
    Lumo::MemoryImage canvas;
    canvas.SetSize(800, 600);
    Lumo::Graphics graphics(&canvas);
    app.GetGameScreen()->Draw(graphics);
    ImageLib::Image out;
    if (out.Allocate(800, 600)) {
        for (int i = 0; i < 800 * 600; ++i) {
            out.GetPixels()[i] = canvas.AccessPixels()[i] | 0xFF000000u;
        }
        ImageLib::SavePng(path, out);
    }
}

std::vector<std::string> RunLevel(DemoMode mode, const std::filesystem::path& demo) {
    const bool record = mode == DemoMode::kRecord;
    ObservedGame app(LumoTest::DemoSwitches(mode, demo));
    app.StartUp();
    LumoTest::GardenPlayer player(app);
    int state = -1;
    int playedSince = -1;
    bool askedForMap = false;
    bool choseLevel = false;
    bool endedLevel = false;
    bool menuWasOpen = false;
    int escapedAt = -1;
    for (int step = 0; step < 2000000 && app.Step(); ++step) {
        if (app.Shows(app.GetMainMenuScreen()) && !askedForMap) {
            askedForMap = true;
            app.OnMainMenuButton(0);
        }
        if (app.Shows(app.GetMapScreen()) && !choseLevel) {
            choseLevel = true;
            app.GetMapScreen()->SetChosenLevel(kPlayRunLevel);
            app.EndScreen(GameApp::kMapScreen);
        }
        Lumo::GameScreen* play = app.GetGameScreen();
        if (app.Shows(play)) {
            if (playedSince < 0) {
                playedSince = app.mUpdateCount;
            }
            // A new device waiting in the game shop is announced first: the
            // player takes the notice and closes the shop it opens.
            player.AnswerStartPageNotice();
            const int since = app.mUpdateCount - playedSince;
            if (record && (since == 1000 || since == 1200) && since != escapedAt) {
                escapedAt = since;
                // Escape opens the in-game menu, and closes it again.
                player.Key(27);
            }
            const bool menuOpen = app.GetWindowManager()->FindOpenWindow("InGameMenu") != nullptr;
            if (menuOpen != menuWasOpen) {
                menuWasOpen = menuOpen;
                app.Log(std::string("menu ") + (menuOpen ? "open" : "closed") + " elapsed " +
                        std::to_string(play->GetStats().elapsed));
            }
            if (record && !menuOpen) {
                player.Garden();
            }
            if (play->GetLevelState() != state) {
                state = play->GetLevelState();
                app.Log("state " + std::to_string(state));
                if (state != Lumo::GameScreen::kLevelRunning) {
                    const Lumo::LevelStats& stats = play->GetStats();
                    app.Log("total " + std::to_string(stats.total) + " elapsed " +
                            std::to_string(stats.elapsed) + " fruits " +
                            std::to_string(stats.fruitsHarvested) + " leaves " +
                            std::to_string(stats.leavesPlanted));
                }
            }
            if (const char* picture = std::getenv("FENWOLD_PLAY_PICTURE")) {
                if (app.mUpdateCount == playedSince + 3000) {
                    SavePicture(app, picture);
                }
            }
            if (state != Lumo::GameScreen::kLevelRunning && !endedLevel) {
                endedLevel = true;
                app.EndScreen(GameApp::kPlayScreen);
            }
        }
        if (endedLevel && app.Shows(app.GetMapScreen())) {
            break;
        }
    }
    return app.Finish();
}

TEST(PlayRunCheckTest, ALevelPlaysToItsEndAndTheReplayLogsTheSame) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    home.AddPlayer("Ann");
    const std::filesystem::path demo = home / "level.dmo";

    const std::vector<std::string> recorded = RunLevel(DemoMode::kRecord, demo);
    SCOPED_TRACE(LumoTest::Joined(recorded));
    EXPECT_GT(LumoTest::CountLines(recorded, "sound SOUND_take_fruit pan "), 0);
    EXPECT_EQ(LumoTest::CountLines(recorded, "state 2"), 1);
    EXPECT_EQ(LumoTest::CountLines(recorded, "sound SOUND_level_won"), 1);
    // The win's total joins the money once, and the player had none before.
    EXPECT_EQ(LumoTest::CountLines(recorded, "money 0"), 0);
    EXPECT_EQ(LumoTest::CountLines(recorded, "money "), 1);
    EXPECT_EQ(LumoTest::WhatOf(recorded.back()), "done");
    // The level's clock stands while the in-game menu is open.
    std::vector<std::string> menu;
    for (const std::string& line : recorded) {
        if (line.find(" menu ") != std::string::npos) {
            menu.push_back(line.substr(line.find(" elapsed ")));
        }
    }
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0], menu[1]);

    // The replay starts from the player the recording started from: the map
    // greets a level won since the player left it with a sound.
    home.AddPlayer("Ann");
    const std::vector<std::string> replayed = RunLevel(DemoMode::kPlay, demo);
    EXPECT_TRUE(LumoTest::SameLog(recorded, replayed));
}

}  // namespace
