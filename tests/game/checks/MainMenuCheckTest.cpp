// The main menu headless from a fresh home: the program boots, a key skips
// the logo, the first player is named and chosen, the how-to pages turn, the
// scores and credits show, a click on the scene closes them and quit ends the
// run. A second start finds the player; a replay of the recorded run logs the
// same and writes the same player file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GameRunSupport.h"
#include "core/TextUtils.h"
#include "game/app/GameApp.h"
#include "game/menu/ChangePlayer.h"
#include "game/menu/Credits.h"
#include "game/menu/HowTo.h"
#include "game/menu/MainMenuScreen.h"
#include "game/menu/Scores.h"
#include "game/profile/PlayerProfile.h"
#include "game/startup/LoadingScreen.h"
#include "game/startup/LogoScreen.h"
#include "game/toolkit/WindowManager.h"
#include "widgets/ListWidget.h"
#include "widgets/WidgetManager.h"

namespace {

using Lumo::MainMenuScreen;

using CheckedGame = LumoTest::ObservedGame;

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
    explicit Player(CheckedGame& app) : mApp(app), mHand(app) {}

    // Called once per update while recording.
    void Act() {
        MainMenuScreen* menu = mApp.GetMainMenuScreen();
        const bool onMenu = mApp.mWidgetManager->HasChild(menu);
        const bool resting = onMenu && menu->GetPendingButton() == -1;
        ++mWaited;
        switch (mStage) {
            case 0:  // a key skips the logo
                if (mApp.mWidgetManager->HasChild(mApp.GetLogoScreen()) && mWaited > 30 &&
                    !mApp.mInputHold.IsOn()) {
                    mHand.Key(' ');
                    Next();
                }
                break;
            case 1:  // the first player's name, once the window has been seen a while
                if (!onMenu ||
                    mApp.GetWindowManager()->FindOpenWindow("SelectPlayerNameWindow") == nullptr) {
                    mWaited = 0;
                } else if (mWaited > 40 && !mApp.mInputHold.IsOn()) {
                    mHand.EnterName("Tester");
                    Next();
                }
                break;
            case 2:  // select, the player window's third button (OK, below the list)
                if (mWaited > 20) {
                    mHand.Click(280 + 95 + 75, 280 + 252 + 26);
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
                    mHand.Click(280 + 350 + 75, 260 + 280 + 26);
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
                    const auto [x, y] = OpenScenePoint();
                    mHand.Click(x, y);
                    Next();
                }
                break;
            case 10:
                if (resting && !menu->IsWindowOpen() && mWaited > 20) {
                    ClickButton(MainMenuScreen::QUIT);
                }
                break;
            case 11:  // yes
                if (mWaited > 30 && mHand.AnswerMessage("QuitMessage", true)) {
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
    // A point of the menu's scene that neither the open window nor any button
    // of the wheel covers.
    std::pair<int, int> OpenScenePoint() const {
        const Lumo::MainMenuScreen* menu = mApp.GetMainMenuScreen();
        const auto inside = [](const Lumo::Widget& widget, int x, int y) {
            return x >= widget.mX && x < widget.mX + widget.mWidth && y >= widget.mY &&
                   y < widget.mY + widget.mHeight;
        };
        for (int y = 300; y < 600; y += 20) {
            for (int x = 20; x < 800; x += 20) {
                bool covered = inside(*menu->GetCredits(), x, y);
                for (int id = MainMenuScreen::PLAY; id <= MainMenuScreen::QUIT; ++id) {
                    const Lumo::MovingButtonWidget* button = menu->GetMovingButton(id);
                    covered = covered || (button != nullptr && inside(*button, x, y));
                }
                if (!covered) {
                    return {x, y};
                }
            }
        }
        ADD_FAILURE() << "the menu's scene has no open point";
        return {0, 0};
    }
    void ClickButton(int id) {
        const Lumo::MovingButtonWidget* button = mApp.GetMainMenuScreen()->GetMovingButton(id);
        mHand.Click(button->mX + button->mWidth / 2, button->mY + button->mHeight / 2);
        Next();
    }

    CheckedGame& mApp;
    LumoTest::GardenPlayer mHand;
    int mStage = 0;
    int mWaited = 0;
};

// One run of the program, recording, playing back or neither.
std::vector<std::string> RunGame(LumoTest::DemoMode mode, const std::string& demo, bool& quit) {
    LumoTest::ResetProfile();
    CheckedGame game(LumoTest::DemoSwitches(mode, demo));
    // The logo's pictures are timed in milliseconds and the check below
    // bounds their end in updates: with steps of a millisecond the loop keeps
    // pace with the clock, drawing the logo's closing frame as it would.
    game.mStepMs = 1;
    CheckedGame* app = &game;
    app->StartUp();
    Player player(*app);
    std::string state;
    int checked = -1;
    int menuSince = -1;
    bool menuShown = false;
    bool logoShown = false;
    for (int step = 0; step < 400000 && app->mUpdateCount < 8000 && app->Step(); ++step) {
        if (app->mUpdateCount == checked) {
            continue;
        }
        checked = app->mUpdateCount;
        const bool onLogo = app->Shows(app->GetLogoScreen());
        if (onLogo != logoShown) {
            app->Log(onLogo ? "logo" : "logo ends");
            logoShown = onLogo;
        }
        const bool onMenu = app->Shows(app->GetMainMenuScreen());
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
        if (mode == LumoTest::DemoMode::kRecord) {
            player.Act();
        }
        // A start without a script only looks at the menu for a while.
        if (mode == LumoTest::DemoMode::kNone && menuSince >= 0 &&
            app->mUpdateCount > menuSince + 60) {
            break;
        }
    }
    quit = app->mShutdown;
    std::vector<std::string> log = game.Finish();
    LumoTest::ResetProfile();
    return log;
}

using LumoTest::Joined;

TEST(MainMenuCheckTest, AMenuSessionFromAFreshHomeRunsAndItsReplayLogsAndWritesTheSame) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    const std::string demo = (home / "menu.dmo").string();
    const auto playerFile = home.ProfileFile("Tester");

    bool quit = false;
    const std::vector<std::string> recorded = RunGame(LumoTest::DemoMode::kRecord, demo, quit);
    SCOPED_TRACE(Joined(recorded));
    EXPECT_TRUE(quit);
    EXPECT_EQ(LumoTest::CountLines(recorded, "fatal"), 0);
    // The key skips the first of the two logo pictures of three seconds each.
    const int logoEnd = LumoTest::LastLine(recorded, "logo ends");
    EXPECT_GT(logoEnd, 0);
    EXPECT_LT(logoEnd, 500);
    // The name window first; then the pages, the table, the credits.
    EXPECT_GT(LumoTest::CountLines(recorded, "player 1 name 1 howto - scores 0 credits 0 quit 0"),
              0);
    EXPECT_GT(LumoTest::CountLines(recorded, "player 0 name 0 howto 4/4"), 0);
    EXPECT_GT(LumoTest::CountLines(recorded, "scores 1 credits 0"), 0);
    EXPECT_GT(LumoTest::CountLines(recorded, "scores 0 credits 1"), 0);
    EXPECT_GT(LumoTest::CountLines(recorded, "quit 1"), 0);
    EXPECT_GT(LumoTest::CountLines(recorded, "profile Tester"), 0);
    const std::string playerBytes = LumoTest::ReadFile(playerFile);
    ASSERT_FALSE(playerBytes.empty());

    // The next start finds the player and opens no window.
    const std::vector<std::string> again = RunGame(LumoTest::DemoMode::kNone, demo, quit);
    EXPECT_GT(
        LumoTest::CountLines(again, "player 0 name 0 howto - scores 0 credits 0 quit 0 pending"), 0)
        << Joined(again);
    EXPECT_EQ(LumoTest::CountLines(again, "player 1"), 0) << Joined(again);
    EXPECT_GT(LumoTest::CountLines(again, "profile Tester"), 0) << Joined(again);

    // The replay starts from the same fresh home.
    home.Clear();
    const std::vector<std::string> replayed = RunGame(LumoTest::DemoMode::kPlay, demo, quit);
    EXPECT_TRUE(LumoTest::SameLog(recorded, replayed));
    EXPECT_TRUE(quit);
    EXPECT_EQ(LumoTest::ReadFile(playerFile), playerBytes);
}

}  // namespace
