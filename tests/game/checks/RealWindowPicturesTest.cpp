// The whole game in a real X11 window, on both rendering roads: a new player
// goes from the main menu through the name window, the map's start comic and
// the first land's start page into the play screen, and what the X server
// shows at fixed update counts of the main menu, the map and the play screen
// must match the pictures in tests/data/game (to the bit on the surface road,
// within the golden scene's tolerance on the 3D road). A differing picture is
// written beside its golden one as <name>.actual.png;
// FENWOLD_UPDATE_GOLDEN=1 rewrites the golden ones.
// Runs only when asked to, under an X server (as test.sh does):
//   FENWOLD_TEST_X11=1 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
//   build/bin/test_game --gtest_filter='Roads/RealWindowPicturesTest.*'
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../render/display/GoldenCompare.h"
#include "ChildProcess.h"
#include "GameRunSupport.h"
#include "StartPageSupport.h"
#include "X11Tests.h"
#include "app/DesktopWindowSystem.h"
#include "game/map/Comix.h"
#include "game/map/MapScreen.h"
#include "game/menu/ChangePlayer.h"
#include "game/menu/MainMenuScreen.h"
#include "game/menu/MovingButtonWidget.h"
#include "game/play/GameScreen.h"
#include "game/startup/LogoScreen.h"
#include "game/toolkit/WindowManager.h"
#include "platform/system/Clock.h"
#include "platform/window/Window.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "render/imagelib/Image.h"
#include "render/imagelib/PictureWriter.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

namespace {

using Lumo::MainMenuScreen;
using Lumo::MapScreen;

constexpr int kWindowWidth = LumoTest::kGoldenWidth;
constexpr int kWindowHeight = LumoTest::kGoldenHeight;

// The whole-game pictures live with the game's other recorded runs in
// tests/data/game, beside the fixtures folder the tests are told about.
std::string GamePicturePath(const std::string& name) {
    const std::filesystem::path path = LumoTest::GoldenPath(name.c_str(), "../data/game");
    return path.lexically_normal().string();
}

// The observed game in its window, kept windowed on the road the test chose
// (the very first start would go full screen); each picture is taken from
// the X server right after the frame of its update has been presented.
class WindowedGame : public LumoTest::ObservedGame {
public:
    explicit WindowedGame(bool use3D) : mUse3D(use3D) {}

    void ChangeScreenMode(bool, bool, bool force) override {
        ObservedGame::ChangeScreenMode(true, mUse3D, force);
    }
    void PresentScreen(const Lumo::Rect* rect) override {
        ObservedGame::PresentScreen(rect);
        if (mShotAt >= 0 && mUpdateCount >= mShotAt && mMainWindow != nullptr) {
            mShotTakenAt = mUpdateCount;
            mShotTaken = mMainWindow->ReadFromServer(mShot, mShotWidth, mShotHeight);
            mShotAt = -1;
        }
    }
    // Asks for the picture of the first frame presented at or after the update.
    void TakePictureAt(int update) {
        mShotAt = update;
        mShotTaken = false;
        mShotTakenAt = -1;
    }

    bool mUse3D;
    int mShotAt = -1;
    int mShotTakenAt = -1;
    bool mShotTaken = false;
    std::vector<uint32_t> mShot;
    int mShotWidth = 0;
    int mShotHeight = 0;
};

// The pictures the run takes, in order, and how many updates after the
// player's last step on that screen each is taken.
enum class Picture { kMainMenu, kMap, kPlay, kDone };
constexpr int kPictureDelay[] = {60, 60, 120};
const char* const kPictureNames[] = {"main_menu", "map", "play"};

// The script of the run: acts once per update on what the game shows, through
// the whole-game player, and says when a screen is ready for its picture.
class PictureScript {
public:
    explicit PictureScript(WindowedGame& app) : mApp(app), mHand(app) {}

    // True when the player has just finished with the screen of the picture.
    bool Act(Picture& ready) {
        ++mWaited;
        MainMenuScreen* menu = mApp.GetMainMenuScreen();
        MapScreen* map = mApp.GetMapScreen();
        const bool resting = mApp.Shows(menu) && menu->GetPendingButton() == -1;
        switch (mStage) {
            case 0:  // a key skips the logo once it takes keys, else it ends by itself
                if (!mApp.Shows(mApp.GetLogoScreen()) && mWaited > 30) {
                    Next();
                } else if (mWaited > 30 && !mApp.mInputHold.IsOn()) {
                    mHand.Key(' ');
                    Next();
                }
                break;
            case 1:  // the first player's name
                if (resting &&
                    mApp.GetWindowManager()->FindOpenWindow("SelectPlayerNameWindow") != nullptr &&
                    mWaited > 40 && !mApp.mInputHold.IsOn()) {
                    mHand.EnterName("Tester");
                    Next();
                }
                break;
            case 2:  // select the new player
                if (mWaited > 20) {
                    mHand.ClickOn(
                        *menu->GetChangePlayer()->GetButtons()[Lumo::ChangePlayer::SELECT]);
                    Next();
                }
                break;
            case 3:  // the menu alone, ready for its picture
                if (resting && !menu->IsWindowOpen()) {
                    return Ready(Picture::kMainMenu, ready);
                }
                break;
            case 4:  // play, once the picture is taken
                if (mWaited > kPictureDelay[0] + 10) {
                    mHand.ClickOn(*menu->GetMovingButton(MainMenuScreen::PLAY));
                    Next();
                }
                break;
            case 5:  // the start comic, once it is on the display: a click on the
                     // picture, then "next"
                if (mApp.Shows(map) && map->HasChild(map->GetComix()) && mWaited > 60 &&
                    !mApp.mInputHold.IsOn()) {
                    mHand.Click(400, 300);
                    Next();
                }
                break;
            case 6:
                if (mWaited > 30) {
                    mHand.ClickOn(*map->GetComix()->GetNextButton());
                    Next();
                }
                break;
            case 7:  // the map with the first land to choose
                if (mWaited > 10 && !map->HasChild(map->GetComix())) {
                    return Ready(Picture::kMap, ready);
                }
                break;
            case 8:  // the first land, once the picture is taken
                if (mWaited > kPictureDelay[1] + 10 && mHand.PickLand(0)) {
                    Next();
                }
                break;
            case 9:  // the level's start page, OK
                if (mApp.Shows(mApp.GetGameScreen()) && mWaited > 30 && mHand.PressStartPageOk()) {
                    Next();
                }
                break;
            case 10:  // the level runs
                if (LumoTest::OpenStartPage() == nullptr) {
                    return Ready(Picture::kPlay, ready);
                }
                break;
            default:
                break;
        }
        return false;
    }

private:
    void Next() {
        ++mStage;
        mWaited = 0;
    }
    bool Ready(Picture picture, Picture& ready) {
        ready = picture;
        Next();
        return true;
    }

    WindowedGame& mApp;
    LumoTest::GardenPlayer mHand;
    int mStage = 0;
    int mWaited = 0;
};

struct RoadCase {
    const char* name;
    bool use3D;
    bool exact;
};

class RealWindowPicturesTest : public ::testing::TestWithParam<RoadCase> {
protected:
    // Compares a picture from the X server with its golden one; a differing
    // picture is kept beside it for a look.
    void ExpectPicture(const std::string& name, const std::vector<uint32_t>& pixels) {
        const std::string path = GamePicturePath(name + ".png");
        const std::vector<uint32_t> golden = LumoTest::LoadGolden(path, pixels);
        ASSERT_EQ(golden.size(), pixels.size()) << path;
        const LumoTest::Difference d = LumoTest::Compare(pixels, golden);
        int differing = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            differing += (pixels[i] & 0xFFFFFFu) != (golden[i] & 0xFFFFFFu) ? 1 : 0;
        }
        const bool matches = GetParam().exact ? differing == 0
                                              : d.worst <= LumoTest::kGoldenTolerance &&
                                                    d.offPixels <= LumoTest::kGoldenMostPixelsOff;
        if (matches) {
            return;
        }
        const std::string actual = GamePicturePath(name + ".actual.png");
        ImageLib::Image out;
        ASSERT_TRUE(out.Allocate(kWindowWidth, kWindowHeight));
        for (size_t i = 0; i < pixels.size(); ++i) {
            out.GetPixels()[i] = pixels[i] | 0xFF000000u;
        }
        ImageLib::SavePng(actual, out);
        ADD_FAILURE() << name << ".png: " << differing << " pixels differ (" << d.offPixels
                      << " by more than 2, at most by " << d.worst << "); the window showed "
                      << actual;
    }
};

INSTANTIATE_TEST_SUITE_P(Roads, RealWindowPicturesTest,
                         ::testing::Values(RoadCase{"Surface", false, true},
                                           RoadCase{"ThreeD", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(RealWindowPicturesTest, TheMenuTheMapAndThePlayScreenLookAsStoredInARealWindow) {
    if (!LumoTest::X11TestWanted()) {
        GTEST_SKIP() << "needs an X server and FENWOLD_TEST_X11=1 (run under xvfb-run)";
    }
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const RoadCase& road = GetParam();
    LumoTest::FreshHome home;
    auto app = std::make_unique<WindowedGame>(road.use3D);
    // The window's messages come from the X server, as in the program.
    Lumo::DesktopWindowSystem windows(*app);
    app->SetWindowSystem(&windows);
    app->StartUp();
    ASSERT_NE(app->mMainWindow, nullptr);
    ASSERT_EQ(Lumo::Platform::VideoDriverName(), "x11");
    ASSERT_EQ(app->GetDisplayDevice()->GetScreenDDImage()->Is3DScreen(), road.use3D);
    // The X server's focus arrives in its own time (bounded by what a slow,
    // busy machine needs); the fake clock starts only once the game is in
    // front, so every run updates alike.
    const auto focusDeadline =
        std::chrono::steady_clock::now() + LumoTest::StretchedBound(std::chrono::seconds(30));
    while (!app->mMainWindow->HasInputFocus() && std::chrono::steady_clock::now() < focusDeadline) {
        windows.PumpMessages();
        Lumo::Platform::Sleep(10);
    }
    ASSERT_TRUE(app->mMainWindow->HasInputFocus());

    PictureScript script(*app);
    Picture waiting = Picture::kMainMenu;
    int acted = -1;
    while (waiting != Picture::kDone && app->mUpdateCount < 6000) {
        ASSERT_TRUE(app->Step()) << LumoTest::Joined(app->mLog);
        if (app->mShotTakenAt >= 0) {
            const int index = static_cast<int>(waiting);
            SCOPED_TRACE(std::string(kPictureNames[index]) + " at update " +
                         std::to_string(app->mShotTakenAt));
            ASSERT_TRUE(app->mShotTaken) << "the X server gave no picture of the window (it needs "
                                            "a true-colour screen, as -screen 0 1280x1024x24)";
            ASSERT_EQ(app->mShotWidth, kWindowWidth);
            ASSERT_EQ(app->mShotHeight, kWindowHeight);
            ExpectPicture(std::string(kPictureNames[index]) + "_" + (road.use3D ? "3d" : "surface"),
                          app->mShot);
            app->mShotTakenAt = -1;
            waiting = static_cast<Picture>(index + 1);
        }
        if (app->mUpdateCount != acted) {
            acted = app->mUpdateCount;
            Picture ready = Picture::kDone;
            if (script.Act(ready)) {
                ASSERT_EQ(ready, waiting);
                app->TakePictureAt(app->mUpdateCount + kPictureDelay[static_cast<int>(ready)]);
            }
        }
    }
    EXPECT_EQ(waiting, Picture::kDone) << "the run stopped at update " << app->mUpdateCount << "\n"
                                       << LumoTest::Joined(app->mLog);
    app->Finish();
    // No question of the ending game may wait for an answer in a real window.
    app->SetWindowSystem(nullptr);
    app.reset();
}

}  // namespace
