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
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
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
#include "platform/settings/SettingsStore.h"

namespace {

using LumoTest::BareXServer;

constexpr int kDesktopWidth = 1024;
constexpr int kDesktopHeight = 768;
constexpr int kGameWidth = 800;
constexpr int kGameHeight = 600;
constexpr int kFirstStarts = 6;
// Starts in a row in either mode, each of which must show the game where the
// one before did.
constexpr int kWindowedStarts = 3;
constexpr int kFullScreenStarts = 2;
// Where the game keeps its settings, below the configuration folder.
constexpr const char* kSettingsKey = "Vantok\\LumoAppFramework\\FenwoldGame";
// How far inside the screen the game keeps a window's frame.
constexpr int kWindowMargin = 4;
constexpr int kAltEnterPresses = 16;
// Switches that watch the window's place; odd, so the game ends in a window.
constexpr int kPlaceSwitches = 7;
// What a start (six at once) or a switch needs on a slow machine; only ends a
// test that would hang.
constexpr auto kShowBound = std::chrono::seconds(60);
constexpr auto kLookPause = std::chrono::milliseconds(400);
constexpr auto kNamePause = std::chrono::seconds(1);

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

// Whether the screen shows a picture (the logo, the title, a menu) where the
// window stands, not a black or single-coloured rectangle; what it shows is
// added to seen.
bool ShowsAPicture(const BareXServer& server, const WindowPlace& window, std::string& seen) {
    LumoTest::XwdPicture screen;
    if (!server.Screenshot(screen)) {
        seen += ", and no screenshot";
        return false;
    }
    size_t lit = 0;
    size_t inside = 0;
    std::set<uint32_t> colours;
    for (int y = std::max(window.y, 0); y < std::min(window.y + window.height, screen.height);
         y += 2) {
        for (int x = std::max(window.x, 0); x < std::min(window.x + window.width, screen.width);
             x += 2) {
            const uint32_t pixel = screen.At(x, y);
            ++inside;
            lit += (pixel & 0xF0F0F0u) != 0 ? 1 : 0;
            colours.insert(pixel);
        }
    }
    seen += " showing " + std::to_string(colours.size()) + " colours, " +
            std::to_string(inside > 0 ? lit * 100 / inside : 0) + "% lit";
    return inside > 0 && lit * 4 >= inside && colours.size() >= 64;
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
    look.shown = ShowsAPicture(server, window, look.seen);
    look.window = look.shown ? window.id : "";
    return look;
}

// A window as the server places it: its client area on the screen, and the
// top-level window that holds it there, out to its border's outer edge: a
// window manager's frame, or the window itself where it stands on the root.
struct ServerPlace {
    WindowPlace place;
    WindowPlace frame;
    bool framed = false;
};

// Where xwininfo says a window stands (out to its border's outer edge) and
// the window that holds it; false when the window cannot be read.
bool ReadWindowInfo(const BareXServer& server, const std::string& id, WindowPlace& place,
                    std::string& parent, bool& onRoot) {
    std::string info;
    if (server.Run("xwininfo -tree -stats -id " + id + " 2>/dev/null", &info) != 0) {
        return false;
    }
    place.id = id;
    int border = 0;
    onRoot = false;
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);) {
        std::sscanf(line.c_str(), "  Absolute upper-left X: %d", &place.x);
        std::sscanf(line.c_str(), "  Absolute upper-left Y: %d", &place.y);
        std::sscanf(line.c_str(), "  Width: %d", &place.width);
        std::sscanf(line.c_str(), "  Height: %d", &place.height);
        std::sscanf(line.c_str(), "  Border width: %d", &border);
        const size_t named = line.find("Parent window id: ");
        if (named != std::string::npos) {
            onRoot = line.find("(the root window)") != std::string::npos;
            std::istringstream words(line.substr(named + 18));
            words >> parent;
        }
    }
    place.width += 2 * border;
    place.height += 2 * border;
    return true;
}

// The game's one mapped window as xwininfo reads it (xdotool gives a framed
// window's place wrongly), with the top-level window that holds it; false
// with what was found instead in seen.
bool ReadGameWindow(const BareXServer& server, ServerPlace& window, std::string& seen) {
    std::string ids;
    server.Run("xdotool search --onlyvisible --name '^Fenwold' 2>/dev/null", &ids);
    std::istringstream list(ids);
    std::vector<std::string> found;
    for (std::string id; list >> id;) {
        found.push_back(id);
    }
    if (found.size() != 1) {
        seen = std::to_string(found.size()) + " mapped game windows";
        return false;
    }
    std::string parent;
    bool onRoot = false;
    if (!ReadWindowInfo(server, found[0], window.place, parent, onRoot)) {
        seen = "a game window xwininfo cannot read";
        return false;
    }
    window.framed = !onRoot;
    window.frame = window.place;
    // A window manager may hold the window a few windows deep.
    for (int depth = 0; !onRoot && depth < 8; ++depth) {
        const std::string holder = parent;
        if (!ReadWindowInfo(server, holder, window.frame, parent, onRoot)) {
            seen = "a frame xwininfo cannot read";
            return false;
        }
    }
    const auto describe = [](const WindowPlace& place) {
        return std::to_string(place.width) + "x" + std::to_string(place.height) + " at " +
               std::to_string(place.x) + "," + std::to_string(place.y);
    };
    seen = std::string(window.framed ? "framed" : "unframed") + " window " + window.place.id +
           " of " + describe(window.place) + " in a top-level window of " + describe(window.frame);
    return true;
}

// The checks of a window's place. Full screen: the client area covers the
// screen and nothing of a frame shows (a window manager that makes windows
// full screen may still hold it in a frame of the screen's size). A window:
// the game's size, and the frame with its title bar wholly on the screen.
bool CoversTheScreen(const ServerPlace& window) {
    const WindowPlace& client = window.place;
    const WindowPlace& frame = window.frame;
    return client.x == 0 && client.y == 0 && client.width == kDesktopWidth &&
           client.height == kDesktopHeight && frame.x == 0 && frame.y == 0 &&
           frame.width == kDesktopWidth && frame.height == kDesktopHeight;
}

bool HasTheGameSize(const ServerPlace& window) {
    return window.place.width == kGameWidth && window.place.height == kGameHeight;
}

bool StandsWholeOnTheScreen(const ServerPlace& window) {
    const WindowPlace& frame = window.frame;
    return HasTheGameSize(window) && frame.x >= 0 && frame.y >= 0 &&
           frame.x + frame.width <= kDesktopWidth && frame.y + frame.height <= kDesktopHeight;
}

// One look: the game's one window passes the check and shows a picture.
template <typename Check>
bool LookAtWindow(const BareXServer& server, Check check, ServerPlace& window, std::string& seen) {
    if (!ReadGameWindow(server, window, seen) || !check(window)) {
        return false;
    }
    return ShowsAPicture(server, window.place, seen);
}

// One game on its own bare server with a fresh profile.
class GameOnBareServer {
public:
    explicit GameOnBareServer(
        BareXServer::WindowManager manager = BareXServer::WindowManager::kNone)
        : mServer(kDesktopWidth, kDesktopHeight, manager), mGame(mHome, std::chrono::minutes(4)) {}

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

    // Starts the game again with the profile and settings it left.
    void Restart() { mGame.Start({}, "stderr.txt"); }

    // Types a player's name into the name window the first start opens and
    // confirms it, again until a player's profile is written (keys typed
    // before the window takes them are lost).
    ::testing::AssertionResult EnterName(const std::string& name) {
        const auto deadline =
            std::chrono::steady_clock::now() + LumoTest::StretchedBound(kShowBound);
        while (!HasProfile()) {
            if (!mGame.IsRunning() || std::chrono::steady_clock::now() > deadline) {
                return ::testing::AssertionFailure()
                       << "no profile was written; the game's errors: " << mGame.Errors();
            }
            mServer.Run("xdotool mousemove " + std::to_string(kDesktopWidth / 2) + " " +
                        std::to_string(kDesktopHeight / 2) + " type --delay 80 '" + name + "'");
            mServer.Run("xdotool key Return");
            std::this_thread::sleep_for(kNamePause);
        }
        return ::testing::AssertionSuccess();
    }

    // Stores a place for the window as a run of the game that ended there
    // does: the client area's top-left.
    bool StoreWindowPlace(int x, int y) const {
        Lumo::Platform::SettingsStore store((mHome / "config").string());
        return store.WriteDWord(kSettingsKey, "PreferredX", static_cast<uint32_t>(x)) &&
               store.WriteDWord(kSettingsKey, "PreferredY", static_cast<uint32_t>(y));
    }

    // Forgets which player played last. The player's file keeps a screen
    // mode of its own (full screen for a player made at the first start),
    // which the main menu applies when it loads that player; with no player
    // to load, a start keeps the mode the run before was left in, whatever
    // the moment the game is stopped at.
    bool ForgetLastPlayer() const {
        Lumo::Platform::SettingsStore store((mHome / "config").string());
        return store.Delete(kSettingsKey, "LastPlayer");
    }

    bool HasProfile() const {
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(mHome / "data/Omberlu/Fenwold", error)) {
            if (entry.path().extension() == ".pfl") {
                return true;
            }
        }
        return false;
    }

    // Waits until the game shows in one window that the check accepts, and
    // the same window still does at the next look; a failure names what the
    // last look found.
    template <typename Check>
    ::testing::AssertionResult ShowsIn(const char* what, Check check, ServerPlace& window) {
        const auto deadline =
            std::chrono::steady_clock::now() + LumoTest::StretchedBound(kShowBound);
        std::string seen;
        std::string shownBefore;
        for (;;) {
            if (!mGame.IsRunning()) {
                return ::testing::AssertionFailure()
                       << "the game ended; its errors: " << mGame.Errors();
            }
            const bool shown = LookAtWindow(mServer, check, window, seen);
            if (shown && window.place.id == shownBefore) {
                return ::testing::AssertionSuccess();
            }
            shownBefore = shown ? window.place.id : "";
            if (std::chrono::steady_clock::now() > deadline) {
                return ::testing::AssertionFailure()
                       << "no " << what << " showing the game on " << mServer.Display()
                       << "; the last look found " << seen
                       << "; the game's errors: " << mGame.Errors();
            }
            std::this_thread::sleep_for(kLookPause);
        }
    }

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

    static std::string Describe(const WindowPlace& place) {
        return std::to_string(place.x) + "," + std::to_string(place.y);
    }

    // A new player on a server with the window manager: the first start's
    // full screen covers the screen with nothing of a frame showing, the
    // player types a name, and every Alt+Enter shows the game in the other
    // mode: full screen covering the screen, or the window, whole on the
    // screen, every time at the place it first took. Then the game starts
    // several times in a row in a window, each time at that place, and
    // several times in full screen, after which Alt+Enter brings the window
    // back there once more. Last, a window left with its title bar off the
    // screen opens whole on it.
    static void CoversTheScreenAndKeepsThePlace(BareXServer::WindowManager manager,
                                                const std::string& name) {
        GameOnBareServer game(manager);
        std::string error;
        ASSERT_TRUE(game.Start(error)) << error;
        ServerPlace shown;
        ASSERT_TRUE(game.ShowsIn("full screen", CoversTheScreen, shown));
        // With a player the next start keeps the mode the game was left in.
        ASSERT_TRUE(game.EnterName("Tester"));
        WindowPlace first;
        WindowPlace firstFrame;
        int kept = 0;
        for (int press = 1; press <= kPlaceSwitches; ++press) {
            SCOPED_TRACE("Alt+Enter " + std::to_string(press));
            ASSERT_TRUE(game.PressAltEnter());
            if (press % 2 == 0) {
                ASSERT_TRUE(game.ShowsIn("full screen", CoversTheScreen, shown));
            } else {
                ASSERT_TRUE(game.ShowsIn("window", StandsWholeOnTheScreen, shown));
                if (press == 1) {
                    first = shown.place;
                    firstFrame = shown.frame;
                }
                EXPECT_EQ(Describe(shown.place), Describe(first));
            }
            ++kept;
        }
        EXPECT_EQ(game.Stop(), 0);
        ASSERT_TRUE(game.ForgetLastPlayer());
        std::string starts;
        for (int start = 1; start <= kWindowedStarts; ++start) {
            SCOPED_TRACE("start in a window " + std::to_string(start));
            game.Restart();
            ASSERT_TRUE(game.ShowsIn("window", StandsWholeOnTheScreen, shown));
            EXPECT_EQ(Describe(shown.place), Describe(first));
            starts += " " + Describe(shown.place);
            if (start == kWindowedStarts) {
                ASSERT_TRUE(game.PressAltEnter());
                ASSERT_TRUE(game.ShowsIn("full screen", CoversTheScreen, shown));
            }
            EXPECT_EQ(game.Stop(), 0);
        }
        WindowPlace fromFullScreen;
        for (int start = 1; start <= kFullScreenStarts; ++start) {
            SCOPED_TRACE("start in full screen " + std::to_string(start));
            game.Restart();
            ASSERT_TRUE(game.ShowsIn("full screen", CoversTheScreen, shown));
            if (start == kFullScreenStarts) {
                // The run's first window.
                ASSERT_TRUE(game.PressAltEnter());
                ASSERT_TRUE(game.ShowsIn("window", StandsWholeOnTheScreen, shown));
                EXPECT_EQ(Describe(shown.place), Describe(first));
                fromFullScreen = shown.place;
            }
            EXPECT_EQ(game.Stop(), 0);
        }
        // A player left the window with its title bar above the screen's
        // edge (its client area's top 2 pixels below the edge, which any
        // title bar is taller than): the next start pulls the frame down to
        // the margin, title bar and all, and the start after it opens the
        // window at that place.
        ASSERT_TRUE(game.StoreWindowPlace(first.x, 2));
        game.Restart();
        ServerPlace pulledDown;
        ASSERT_TRUE(game.ShowsIn("window", HasTheGameSize, pulledDown));
        EXPECT_TRUE(StandsWholeOnTheScreen(pulledDown));
        EXPECT_EQ(pulledDown.frame.y, kWindowMargin) << "frame at " << Describe(pulledDown.frame);
        EXPECT_EQ(pulledDown.place.x, first.x);
        EXPECT_EQ(game.Stop(), 0);
        game.Restart();
        ASSERT_TRUE(game.ShowsIn("window", StandsWholeOnTheScreen, shown));
        EXPECT_EQ(Describe(shown.place), Describe(pulledDown.place));
        EXPECT_EQ(game.Stop(), 0);
        std::cout << name << ": " << kept << " of " << kPlaceSwitches
                  << " switches showed the game; full screen covering 0,0 " << kDesktopWidth << "x"
                  << kDesktopHeight << ", the window at " << Describe(first) << " in a frame of "
                  << firstFrame.width << "x" << firstFrame.height << " at " << Describe(firstFrame)
                  << " each time; starts in a window at" << starts << "; " << kFullScreenStarts
                  << " starts in full screen, the window then at " << Describe(fromFullScreen)
                  << "; left at " << first.x << ",2 it opened at " << Describe(pulledDown.place)
                  << " in a frame at " << Describe(pulledDown.frame)
                  << " and there again at the next start" << std::endl;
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

// Without a window manager.
TEST_F(XvfbScreenSwitchTest, FullScreenCoversTheScreenAndTheWindowKeepsItsPlace) {
    CoversTheScreenAndKeepsThePlace(BareXServer::WindowManager::kNone, "no window manager");
}

// Under twm, which frames every window around its client area and cannot make
// one full screen.
TEST_F(XvfbScreenSwitchTest, UnderASimpleWindowManagerFullScreenIsUnframedAndTheWindowStays) {
    if (!BareXServer::WindowManagerExists(BareXServer::WindowManager::kTwm)) {
        GTEST_SKIP() << "needs twm and xwininfo";
    }
    CoversTheScreenAndKeepsThePlace(BareXServer::WindowManager::kTwm, "twm");
}

// Under openbox, which makes windows full screen, says what frame it puts
// round a window and puts the frame where a window asks to stand.
TEST_F(XvfbScreenSwitchTest, UnderAFullScreenWindowManagerEveryStartKeepsThePlace) {
    if (!BareXServer::WindowManagerExists(BareXServer::WindowManager::kOpenbox)) {
        GTEST_SKIP() << "needs openbox, xprop and xwininfo";
    }
    CoversTheScreenAndKeepsThePlace(BareXServer::WindowManager::kOpenbox, "openbox");
}

}  // namespace
