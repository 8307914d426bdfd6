// A level played headless through the real screens: the application on a
// fake clock runs from the logo through the main menu and the map to the play
// screen on the sample data; a scripted player double-clicks falling leaves
// (they fly to waiting buds) and clicks ripe fruit until the level's time
// runs out. The run is recorded as a demo and replayed, and both runs must
// log the same scores, sounds with their pans, result, total and money.
// Escape opens the in-game menu midway, and the clock stands while it is up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "StartPageSupport.h"
#include "TempDir.h"
#include "app/LumoAppBase.h"
#include "catalog/ResCatalog.h"
#include "game/FallingItems.h"
#include "game/GameApp.h"
#include "game/GameButton.h"
#include "game/GameScreen.h"
#include "game/GameWindow.h"
#include "game/LoadingScreen.h"
#include "game/LogoScreen.h"
#include "game/MainMenuScreen.h"
#include "game/MapScreen.h"
#include "game/NewUpgradeDialog.h"
#include "game/PlayerProfile.h"
#include "game/ShopScreen.h"
#include "game/StartLevelDlg.h"
#include "game/WindowManager.h"
#include "platform/files/UserFolders.h"
#include "platform/window/WindowMessages.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "render/imagelib/PictureWriter.h"
#include "widgets/WidgetManager.h"
#include "widgets/gui/DefaultGUIResourceSet.h"
#include "widgets/gui/GUIResourceSet.h"
#include "world/TFallItem.h"
#include "world/TFruit.h"
#include "world/TItemTree.h"
#include "world/TLevelMgr.h"
#include "world/TShape.h"
#include "world/TTree.h"
#include "world/TTreeShapes.h"

namespace {

namespace Msg = Lumo::Platform::Msg;
using Lumo::GameApp;

constexpr int kLevel = 0;

class PlayedGame : public GameApp {
public:
    PlayedGame() { SetClock(&mClock); }

    void PlaySoundId(int soundId) override {
        Log(std::string("sound ") + NameOf(soundId));
        GameApp::PlaySoundId(soundId);
    }
    void PlaySoundIdPan(int soundId, int pan) override {
        Log(std::string("sound ") + NameOf(soundId) + " pan " + std::to_string(pan));
        GameApp::PlaySoundIdPan(soundId, pan);
    }
    static std::string NameOf(int soundId) {
        const int id = Lumo::ResCatalog::GetIdByResource(Lumo::ResCatalog::ResourceValue{soundId});
        return Lumo::ResCatalog::GetNameById(id);
    }
    void Log(const std::string& line) { mLog.push_back(std::to_string(mUpdateCount) + " " + line); }

    LumoTest::FakeClock mClock;
    std::vector<std::string> mLog;
};

using LumoTest::OpenStartPage;

// The scripted player: every quarter second it looks at the level and plans a
// pointer move, then clicks two updates later, so that the screen has seen
// the pointer over its target before the click. The level's start page it
// closes with its OK button.
class Player {
public:
    explicit Player(PlayedGame& app) : mApp(app) {}

    void Act(Lumo::GameScreen& screen) {
        const int update = mApp.mUpdateCount;
        if (update == mLastUpdate) {
            return;
        }
        mLastUpdate = update;
        // A tutorial hint stands the level still: the player reads it for a
        // moment and closes it with Enter.
        if (mApp.FindDialog(Lumo::GameScreen::kHintDialogId) != nullptr) {
            if (update % 50 == 0) {
                mApp.mInputQueue.Append({0, Msg::KeyDown, 13, 0});
            }
            return;
        }
        if (mClickAt == update) {
            for (int i = 0; i < mClicks; ++i) {
                Append(Msg::LButtonDown, mX, mY);
                Append(Msg::LButtonUp, mX, mY);
            }
            mClickAt = -1;
            return;
        }
        if (mClickAt >= 0 || update % 25 != 0) {
            return;
        }
        int x = 0;
        int y = 0;
        if (Lumo::StartLevelDlg* start = OpenStartPage()) {
            if (start->mVisible && start->IsAppearComplete()) {
                const Lumo::Point at = start->GetOkButton()->GetAbsolutePos();
                Plan(at.mX + start->GetOkButton()->mWidth / 2,
                     at.mY + start->GetOkButton()->mHeight / 2, 1);
            }
        } else if (FindRipeFruit(screen, x, y)) {
            Plan(x, y, 1);
        } else if (FindLeaf(screen, x, y)) {
            Plan(x, y, 2);
        }
    }

private:
    void Plan(int x, int y, int clicks) {
        mX = x;
        mY = y;
        mClicks = clicks;
        Append(Msg::MouseMove, x, y);
        mClickAt = mApp.mUpdateCount + 2;
    }
    void Append(uint32_t kind, int x, int y) {
        mApp.mInputQueue.Append({0, kind, 0, Lumo::Platform::MakeLParam(x, y)});
    }
    Lumo::LumoVector2 OnScreen(Lumo::GameScreen& screen, Lumo::tnode_* node, int layer) {
        Lumo::TLevelMgr* levels = screen.GetLevelMgr();
        return levels->LayerToScreen(levels->GetCamera(), node->get_world_position_2d(), layer);
    }
    bool FindLeaf(Lumo::GameScreen& screen, int& x, int& y) {
        if (screen.GetFallingItems() == nullptr) {
            return false;
        }
        for (Lumo::tfall_itm* item : screen.GetFallingItems()->GetItems()) {
            const Lumo::LumoVector2 at = OnScreen(screen, item, item->get_layer());
            if (item != screen.GetHeldItem() && item->get_alpha() > 0.5f && at.y > 40.0f &&
                at.y < 400.0f) {
                x = static_cast<int>(at.x);
                y = static_cast<int>(at.y);
                return true;
            }
        }
        return false;
    }
    bool FindRipeFruit(Lumo::GameScreen& screen, int& x, int& y) {
        Lumo::TLevelMgr* levels = screen.GetLevelMgr();
        Lumo::tworld& world = levels->GetWorld();
        for (int i = 0; i < world.get_tree_item_count(); ++i) {
            std::vector<Lumo::tshape*> fruits;
            Lumo::tshape::collect_by_kind(world.get_tree_item(i)->get_tree().get_trunk(),
                                          Lumo::tshape::kFruit, fruits);
            for (Lumo::tshape* fruit : fruits) {
                auto* ripe = dynamic_cast<Lumo::tfruit*>(fruit);
                if (ripe != nullptr && ripe->is_clickable() &&
                    ripe->get_step() == Lumo::tfruit::kStepCount - 1) {
                    const Lumo::LumoVector2 at =
                        OnScreen(screen, fruit, levels->GetDefaultLayerIdx());
                    x = static_cast<int>(at.x);
                    y = static_cast<int>(at.y);
                    return true;
                }
            }
        }
        return false;
    }

    PlayedGame& mApp;
    int mLastUpdate = -1;
    int mClickAt = -1;
    int mX = 0;
    int mY = 0;
    int mClicks = 0;
};

void SavePicture(PlayedGame& app, const std::string& path) {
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

std::vector<std::string> RunLevel(bool record) {
    const char* argv[] = {"fenwold", record ? "-record" : "-play"};
    Lumo::SetProgramArguments(2, argv);
    auto* app = new PlayedGame();
    app->StartUp();
    Lumo::Widget* screens[] = {app->GetLoadingScreen(), app->GetMainMenuScreen(),
                               app->GetMapScreen(), app->GetGameScreen(), app->GetLogoScreen()};
    bool shown[5] = {};
    Player player(*app);
    int score = -1;
    int state = -1;
    int playedSince = -1;
    bool askedForMap = false;
    bool choseLevel = false;
    bool endedLevel = false;
    bool menuWasOpen = false;
    int escapedAt = -1;
    for (int step = 0; step < 2000000 && !app->mShutdown; ++step) {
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
        if (shown[1] && !askedForMap) {
            askedForMap = true;
            app->OnMainMenuButton(0);
        }
        if (shown[2] && !choseLevel) {
            choseLevel = true;
            app->GetMapScreen()->SetChosenLevel(kLevel);
            app->EndScreen(GameApp::kMapScreen);
        }
        Lumo::GameScreen* play = app->GetGameScreen();
        if (shown[3]) {
            if (playedSince < 0) {
                playedSince = app->mUpdateCount;
            }
            // A new device waiting in the game shop is announced first: the
            // player takes the notice and closes the shop it opens.
            if (Lumo::StartLevelDlg* start = OpenStartPage()) {
                if (play->HasChild(start->GetNotice())) {
                    start->OnNoticeAnswered(true);
                }
                if (play->HasChild(start->GetGameShop())) {
                    start->OnGameShopClosed();
                }
            }
            const int since = app->mUpdateCount - playedSince;
            if (record && (since == 1000 || since == 1200) && since != escapedAt) {
                escapedAt = since;
                // Escape opens the in-game menu, and closes it again.
                app->mInputQueue.Append({0, Msg::KeyDown, 27, 0});
                app->mInputQueue.Append({0, Msg::KeyUp, 27, 0});
            }
            const bool menuOpen = app->GetWindowManager()->FindOpenWindow("InGameMenu") != nullptr;
            if (menuOpen != menuWasOpen) {
                menuWasOpen = menuOpen;
                app->Log(std::string("menu ") + (menuOpen ? "open" : "closed") + " elapsed " +
                         std::to_string(play->GetStats().elapsed));
            }
            if (record && !menuOpen) {
                player.Act(*play);
            }
            if (play->GetStats().todayScore != score) {
                score = play->GetStats().todayScore;
                app->Log("score " + std::to_string(score));
            }
            if (play->GetLevelState() != state) {
                state = play->GetLevelState();
                app->Log("state " + std::to_string(state));
                if (state != Lumo::GameScreen::kLevelRunning) {
                    const Lumo::LevelStats& stats = play->GetStats();
                    app->Log("total " + std::to_string(stats.total) + " elapsed " +
                             std::to_string(stats.elapsed) + " fruits " +
                             std::to_string(stats.fruitsHarvested) + " leaves " +
                             std::to_string(stats.leavesPlanted));
                }
            }
            if (const char* picture = std::getenv("FENWOLD_PLAY_PICTURE")) {
                if (app->mUpdateCount == playedSince + 3000) {
                    SavePicture(*app, picture);
                }
            }
            if (state != Lumo::GameScreen::kLevelRunning && !endedLevel) {
                endedLevel = true;
                app->EndScreen(GameApp::kPlayScreen);
            }
        }
        if (endedLevel && shown[2]) {
            app->Log("money " + std::to_string(Lumo::PlayerProfile::GetInstance().mMoney));
            break;
        }
    }
    app->Log("done");
    std::vector<std::string> log = app->mLog;
    app->Quit();
    delete app;
    // The game's control skin borrows the fonts of the application just
    // gone: later tests get the plain skin until an application of theirs
    // installs its own.
    Lumo::GUI::GUIResourceManager::GetInstance().SetResourceSet(
        new Lumo::GUI::DefaultGUIResourceSet());
    Lumo::SetProgramArguments(0, nullptr);
    return log;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

int CountOf(const std::vector<std::string>& lines, const std::string& part) {
    int count = 0;
    for (const std::string& line : lines) {
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

TEST(PlayRunCheckTest, ALevelPlaysToItsEndAndTheReplayLogsTheSame) {
    if (!std::ifstream(Lumo::Platform::ProgramFolder() + "properties/resources.xml").good()) {
        GTEST_SKIP() << "the sample data is not built beside the tests";
    }
    LumoTest::TempDir home;
    home.UseAsHome();
    LumoTest::WriteFile(home / "data/Omberlu/Fenwold/Ann.pfl", "");
    Lumo::PlayerProfile::GetInstance().Reset();
    Lumo::PlayerProfile::GetInstance().SetName(L"Ann");

    const std::vector<std::string> recorded = RunLevel(true);
    SCOPED_TRACE(Joined(recorded));
    EXPECT_GT(CountOf(recorded, "sound SOUND_take_fruit pan "), 0);
    EXPECT_EQ(CountOf(recorded, "state 2"), 1);
    EXPECT_EQ(CountOf(recorded, "sound SOUND_level_won"), 1);
    EXPECT_EQ(CountOf(recorded, "money 0"), 0);
    EXPECT_EQ(CountOf(recorded, "money "), 1);
    EXPECT_EQ(recorded.back().substr(recorded.back().find(' ') + 1), "done");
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
    LumoTest::WriteFile(home / "data/Omberlu/Fenwold/Ann.pfl", "");
    Lumo::PlayerProfile::GetInstance().Reset();
    Lumo::PlayerProfile::GetInstance().SetName(L"Ann");
    const std::vector<std::string> replayed = RunLevel(false);
    EXPECT_EQ(replayed, recorded);
    Lumo::PlayerProfile::GetInstance().Reset();
}

}  // namespace
