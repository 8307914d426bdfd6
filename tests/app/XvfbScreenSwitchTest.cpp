// The program as a player meets it on a bare X server: no window manager, and
// a server that resets itself when its last client leaves, as one started
// without options does. Every switch between window and full screen (the very
// first start's, and Alt+Enter's) must leave a mapped window that shows the
// game. Each game runs on an X server of its own that the test starts, with a
// fresh profile. Runs only when asked to, as test.sh does:
//   FENWOLD_TEST_X11=1 xvfb-run -a build/bin/test_app --gtest_filter='XvfbScreenSwitch*'
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BareXServer.h"
#include "ChildProcess.h"
#include "ProgramRunner.h"
#include "TempDir.h"
#include "X11Tests.h"
#include "XwdPicture.h"

namespace {

using LumoTest::BareXServer;

constexpr int kDesktopWidth = 1024;
constexpr int kDesktopHeight = 768;
constexpr int kGameWidth = 800;
constexpr int kGameHeight = 600;
constexpr int kFirstStarts = 6;
constexpr int kAltEnterPresses = 16;
// What a start (six at once) or a switch needs on a slow machine; only ends a
// test that would hang.
constexpr auto kShowBound = std::chrono::seconds(60);
constexpr auto kLookPause = std::chrono::milliseconds(400);

struct WindowPlace {
    std::string id;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The mapped windows named after the game, as the server has them.
std::vector<WindowPlace> MappedGameWindows(const BareXServer& server) {
    std::string output;
    std::vector<WindowPlace> windows;
    if (server.Run("xdotool search --onlyvisible --name '^Fenwold' "
                   "getwindowgeometry --shell %@ 2>/dev/null",
                   &output) != 0) {
        return windows;
    }
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string name = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (name == "WINDOW") {
            windows.emplace_back();
            windows.back().id = line.substr(equals + 1);
        } else if (!windows.empty()) {
            WindowPlace& window = windows.back();
            if (name == "X") {
                window.x = value;
            } else if (name == "Y") {
                window.y = value;
            } else if (name == "WIDTH") {
                window.width = value;
            } else if (name == "HEIGHT") {
                window.height = value;
            }
        }
    }
    return windows;
}

// What a look at the server found.
struct Look {
    bool shown = false;
    // The window that showed the game.
    std::string window;
    std::string seen;
};

// One look: a single mapped game window of the wanted size whose part of the
// screen shows a picture (the logo, the title, a menu), not a black or
// single-coloured rectangle. Every look finds the window anew.
Look LookForGame(const BareXServer& server, int width, int height) {
    Look look;
    const std::vector<WindowPlace> windows = MappedGameWindows(server);
    if (windows.size() != 1) {
        look.seen = std::to_string(windows.size()) + " mapped game windows";
        return look;
    }
    const WindowPlace& window = windows[0];
    look.seen = "window " + window.id + " of " + std::to_string(window.width) + "x" +
                std::to_string(window.height) + " at " + std::to_string(window.x) + "," +
                std::to_string(window.y);
    if (window.width != width || window.height != height) {
        return look;
    }
    LumoTest::XwdPicture screen;
    if (!server.Screenshot(screen)) {
        look.seen += ", and no screenshot";
        return look;
    }
    size_t lit = 0;
    size_t inside = 0;
    std::set<uint32_t> colours;
    for (int y = std::max(window.y, 0); y < std::min(window.y + height, screen.height); y += 2) {
        for (int x = std::max(window.x, 0); x < std::min(window.x + width, screen.width); x += 2) {
            const uint32_t pixel = screen.At(x, y);
            ++inside;
            lit += (pixel & 0xF0F0F0u) != 0 ? 1 : 0;
            colours.insert(pixel);
        }
    }
    look.seen += " showing " + std::to_string(colours.size()) + " colours, " +
                 std::to_string(inside > 0 ? lit * 100 / inside : 0) + "% lit";
    look.shown = inside > 0 && lit * 4 >= inside && colours.size() >= 64;
    look.window = look.shown ? window.id : "";
    return look;
}

// One game on its own bare server with a fresh profile.
class GameOnBareServer {
public:
    GameOnBareServer()
        : mServer(kDesktopWidth, kDesktopHeight), mGame(mHome, std::chrono::minutes(4)) {}

    const BareXServer& Server() const { return mServer; }

    bool Start(std::string& error) {
        if (!mServer.Started()) {
            error = mServer.Error();
            return false;
        }
        mGame.SetEnvironment("DISPLAY", mServer.Display());
        mGame.SetEnvironment("SDL_VIDEODRIVER", "x11");
        mGame.Start({}, "stderr.txt");
        return true;
    }

    // Waits until the game shows in a window of the size, and the same
    // window still does at the next look: a window the game replaces at once
    // does not count. A failure names what the last look found and whether
    // the game still runs.
    ::testing::AssertionResult Shows(int width, int height) {
        const auto deadline =
            std::chrono::steady_clock::now() + LumoTest::StretchedBound(kShowBound);
        Look look;
        std::string shownBefore;
        for (;;) {
            if (!mGame.IsRunning()) {
                return ::testing::AssertionFailure()
                       << "the game ended; its errors: " << mGame.Errors();
            }
            look = LookForGame(mServer, width, height);
            const bool lasted = look.shown && look.window == shownBefore;
            if (lasted || std::chrono::steady_clock::now() > deadline) {
                look.shown = lasted;
                break;
            }
            shownBefore = look.window;
            std::this_thread::sleep_for(kLookPause);
        }
        if (look.shown) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "no window of " << width << "x" << height << " showing the game on "
               << mServer.Display() << "; the last look found " << look.seen
               << "; the game's errors: " << mGame.Errors();
    }

    // Alt+Enter, typed with the pointer over the middle of the screen, where
    // the window is in either mode: without a window manager the keyboard
    // follows the pointer.
    bool PressAltEnter() const {
        return mServer.Run("xdotool mousemove " + std::to_string(kDesktopWidth / 2) + " " +
                           std::to_string(kDesktopHeight / 2) + " key alt+Return") == 0;
    }

    // Ends the game as a signal from the desktop does; its exit code.
    int Stop() { return LumoTest::ExitCodeOf(mGame.Stop()); }

private:
    BareXServer mServer;
    LumoTest::TempDir mHome;
    LumoTest::ProgramRunner mGame;
};

class XvfbScreenSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LumoTest::X11TestWanted()) {
            GTEST_SKIP() << "needs FENWOLD_TEST_X11=1 (as test.sh runs it)";
        }
        if (!BareXServer::ToolsExist()) {
            GTEST_SKIP() << "needs Xvfb, xdotool and xwd";
        }
        if (!LumoTest::ProgramRunner::ProgramExists()) {
            GTEST_SKIP() << "fenwold is not built beside the tests";
        }
    }
};

// A first start opens the 800x600 window and goes full screen at once: the
// switch must end in the full-screen window, showing the game.
TEST_F(XvfbScreenSwitchTest, EveryFirstStartShowsTheGameInFullScreen) {
    std::vector<std::unique_ptr<GameOnBareServer>> games;
    for (int start = 0; start < kFirstStarts; ++start) {
        games.push_back(std::make_unique<GameOnBareServer>());
        std::string error;
        ASSERT_TRUE(games.back()->Start(error)) << error;
    }
    int kept = 0;
    for (int start = 0; start < kFirstStarts; ++start) {
        SCOPED_TRACE("first start " + std::to_string(start + 1));
        const ::testing::AssertionResult shown = games[start]->Shows(kDesktopWidth, kDesktopHeight);
        EXPECT_TRUE(shown);
        if (shown) {
            ++kept;
            EXPECT_EQ(games[start]->Stop(), 0);
        }
    }
    EXPECT_EQ(kept, kFirstStarts);
}

// Alt+Enter again and again, each switch looked at before the next.
TEST_F(XvfbScreenSwitchTest, EveryAltEnterShowsTheGameInTheOtherMode) {
    GameOnBareServer game;
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    ASSERT_TRUE(game.Shows(kDesktopWidth, kDesktopHeight));
    bool fullScreen = true;
    for (int press = 1; press <= kAltEnterPresses; ++press) {
        SCOPED_TRACE("Alt+Enter " + std::to_string(press));
        ASSERT_TRUE(game.PressAltEnter());
        fullScreen = !fullScreen;
        ASSERT_TRUE(fullScreen ? game.Shows(kDesktopWidth, kDesktopHeight)
                               : game.Shows(kGameWidth, kGameHeight));
    }
    EXPECT_EQ(game.Stop(), 0);
}

}  // namespace
