// Opens a real X11 window. Runs only when asked to, under an X server such as
// Xvfb:  FENWOLD_TEST_X11=1 xvfb-run -a build/bin/test_platform --gtest_filter='XvfbWindowTest.*'
// Everywhere else it is skipped.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "MappedWindows.h"
#include "TempDir.h"
#include "X11Tests.h"
#include "platform/window/EventQueue.h"
#include "platform/window/Window.h"

namespace {

using namespace Lumo::Platform;

using LumoTest::X11TestWanted;

// Width and height from a PNG file's header.
bool ReadPngSize(const std::string& path, uint32_t& width, uint32_t& height) {
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof(header))) {
        return false;
    }
    width = (uint32_t{header[16]} << 24) | (uint32_t{header[17]} << 16) |
            (uint32_t{header[18]} << 8) | header[19];
    height = (uint32_t{header[20]} << 24) | (uint32_t{header[21]} << 16) |
             (uint32_t{header[22]} << 8) | header[23];
    return true;
}

TEST(XvfbWindowTest, ARealWindowShowsTheWholePicture) {
    if (!X11TestWanted()) {
        GTEST_SKIP() << "needs an X server and FENWOLD_TEST_X11=1 (run under xvfb-run)";
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    WindowSettings settings;
    settings.title = "FenwoldXvfbTest";
    settings.clientWidth = 800;
    settings.clientHeight = 600;
    std::string error;
    auto window = Window::Create(settings, &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_EQ(VideoDriverName(), "x11");
    window->Show(true);

    // A picture whose corners differ, so a cut-off or shifted copy shows.
    std::vector<uint32_t> picture(800 * 600, 0xFF204060u);
    picture[0] = 0xFFFF0000u;
    picture[799] = 0xFF00FF00u;
    picture[599 * 800] = 0xFF0000FFu;
    picture[599 * 800 + 799] = 0xFFFFFFFFu;
    for (int frame = 0; frame < 20; ++frame) {
        WindowMessage message;
        while (PeekWindowMessage(message)) {
        }
        ASSERT_TRUE(window->Present(picture.data(), 800));
    }

    std::vector<uint32_t> shown;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(window->ReadBack(shown, width, height));
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    EXPECT_EQ(shown[0] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shown[799] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(shown[599 * 800] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(shown[599 * 800 + 799] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(shown[300 * 800 + 400] & 0xFFFFFF, 0x204060u);

    // The X server itself holds the same picture, pixel for pixel.
    std::vector<uint32_t> onServer;
    ASSERT_TRUE(window->ReadFromServer(onServer, width, height));
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    for (size_t i = 0; i < picture.size(); ++i) {
        ASSERT_EQ(onServer[i], picture[i]) << "pixel " << i % 800 << "," << i / 800;
    }

    // A screenshot taken by the X server itself, where the tool exists.
    if (LumoTest::RunCommand("command -v import >/dev/null 2>&1") == 0) {
        const std::vector<std::string> mapped =
            LumoTest::MappedWindows(getpid(), "^" + settings.title + "$");
        ASSERT_EQ(mapped.size(), 1u);
        LumoTest::TempDir folder;
        const std::string shot = (folder / "window.png").string();
        const std::string command = "import -window " + mapped[0] + " " + shot + " 2>/dev/null";
        ASSERT_EQ(LumoTest::RunCommand(command), 0);
        uint32_t shotWidth = 0;
        uint32_t shotHeight = 0;
        ASSERT_TRUE(ReadPngSize(shot, shotWidth, shotHeight));
        EXPECT_EQ(shotWidth, 800u);
        EXPECT_EQ(shotHeight, 600u);
    }
}

// The server's id of this process's mapped window with that title; empty
// when there is none, or more than one.
std::string MappedWindowId(const std::string& title) {
    const std::vector<std::string> mapped = LumoTest::MappedWindows(getpid(), "^" + title + "$");
    return mapped.size() == 1 ? mapped[0] : "";
}

// The size of this process's mapped window with that title, as the server has
// it, from xwininfo; false without the tool.
bool ServerWindowSize(const std::string& title, int& width, int& height) {
    if (LumoTest::RunCommand("command -v xwininfo >/dev/null 2>&1") != 0) {
        return false;
    }
    const std::string id = MappedWindowId(title);
    EXPECT_FALSE(id.empty()) << "no mapped window \"" << title << "\"";
    std::string output;
    if (id.empty() || LumoTest::RunCommand("xwininfo -id " + id + " 2>/dev/null", &output) != 0) {
        return false;
    }
    width = height = -1;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::sscanf(line.c_str(), "  Width: %d", &width);
        std::sscanf(line.c_str(), "  Height: %d", &height);
    }
    return width > 0 && height > 0;
}

// A bare X server has no window manager to grant full screen: the window must
// cover the desktop by itself, or SDL draws the desktop-sized picture into a
// smaller window and the player sees a cut, shifted piece of it.
TEST(XvfbWindowTest, AFullScreenWindowCoversTheDesktopWithoutAWindowManager) {
    if (!X11TestWanted()) {
        GTEST_SKIP() << "needs an X server and FENWOLD_TEST_X11=1 (run under xvfb-run)";
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    WindowSettings settings;
    settings.title = "FenwoldXvfbFullScreen";
    settings.clientWidth = 640;
    settings.clientHeight = 480;
    settings.fullScreen = true;
    std::string error;
    auto window = Window::Create(settings, &error);
    ASSERT_NE(window, nullptr) << error;
    window->Show(true);
    const IntRect desktop = GetDesktopBounds();
    ASSERT_GT(desktop.width, 0);

    std::vector<uint32_t> picture(640 * 480, 0xFF204060u);
    for (int frame = 0; frame < 20; ++frame) {
        WindowMessage message;
        while (PeekWindowMessage(message)) {
        }
        ASSERT_TRUE(window->Present(picture.data(), 640));
    }
    int width = 0;
    int height = 0;
    if (ServerWindowSize(settings.title, width, height)) {
        EXPECT_EQ(width, desktop.width);
        EXPECT_EQ(height, desktop.height);
    }
    // The picture is fitted into the middle of the desktop, black around it.
    std::vector<uint32_t> shown;
    ASSERT_TRUE(window->ReadBack(shown, width, height));
    ASSERT_EQ(width, desktop.width);
    ASSERT_EQ(height, desktop.height);
    const IntRect area = window->PresentationRect();
    const auto at = [&](int x, int y) {
        return shown[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
    };
    EXPECT_EQ(at(area.x + 1, area.y + 1), 0x204060u);
    EXPECT_EQ(at(area.x + area.width - 2, area.y + area.height - 2), 0x204060u);
    EXPECT_EQ(at(area.x + area.width / 2, area.y + area.height / 2), 0x204060u);
}

}  // namespace

namespace {

// A dialog made with an owner is its transient window: the window manager
// keeps it above the owner and treats both as one program window.
TEST(XvfbWindowTest, ADialogWindowIsTransientForItsOwner) {
    if (!X11TestWanted()) {
        GTEST_SKIP() << "needs an X server and FENWOLD_TEST_X11=1 (run under xvfb-run)";
    }
    ASSERT_EQ(LumoTest::RunCommand("command -v xprop >/dev/null && command -v xwininfo >/dev/null"),
              0)
        << "xprop and xwininfo are needed";
    WindowSettings settings;
    settings.title = "Owner Window";
    std::string error;
    auto owner = Window::Create(settings, &error);
    ASSERT_NE(owner, nullptr) << error;
    settings.title = "Dialog Window";
    settings.clientWidth = 300;
    settings.clientHeight = 81;
    settings.owner = owner->Handle();
    auto dialog = Window::Create(settings, &error);
    ASSERT_NE(dialog, nullptr) << error;
    settings.title = "Free Window";
    settings.owner = 0;
    auto free = Window::Create(settings, &error);
    ASSERT_NE(free, nullptr) << error;
    owner->Show(false);
    dialog->Show(true);
    free->Show(false);
    WindowMessage message;
    while (PeekWindowMessage(message)) {
    }

    const std::string ownerId = MappedWindowId("Owner Window");
    const std::string dialogId = MappedWindowId("Dialog Window");
    const std::string freeId = MappedWindowId("Free Window");
    ASSERT_FALSE(ownerId.empty());
    ASSERT_FALSE(dialogId.empty());
    ASSERT_FALSE(freeId.empty());
    // xdotool names windows in decimal, xprop in hexadecimal.
    char ownerHex[32];
    std::snprintf(ownerHex, sizeof ownerHex, "0x%lx", std::stoul(ownerId));
    std::string hint;
    ASSERT_EQ(LumoTest::RunCommand("xprop -id " + dialogId + " WM_TRANSIENT_FOR", &hint), 0);
    EXPECT_NE(hint.find(std::string("window id # ") + ownerHex), std::string::npos) << hint;
    // A window without an owner is not the owner's (SDL may name the root).
    ASSERT_EQ(LumoTest::RunCommand("xprop -id " + freeId + " WM_TRANSIENT_FOR", &hint), 0);
    EXPECT_EQ(hint.find(std::string("window id # ") + ownerHex), std::string::npos) << hint;
}

// A dialog takes the keyboard when it shows; once it is hidden the owner
// has it again, also without a window manager to hand it back.
TEST(XvfbWindowTest, AHiddenDialogHandsTheKeyboardBackToItsOwner) {
    if (!X11TestWanted()) {
        GTEST_SKIP() << "needs an X server and FENWOLD_TEST_X11=1 (run under xvfb-run)";
    }
    WindowSettings settings;
    settings.title = "Focus Owner";
    std::string error;
    auto owner = Window::Create(settings, &error);
    ASSERT_NE(owner, nullptr) << error;
    settings.title = "Focus Dialog";
    settings.clientWidth = 300;
    settings.clientHeight = 81;
    settings.owner = owner->Handle();
    auto dialog = Window::Create(settings, &error);
    ASSERT_NE(dialog, nullptr) << error;
    // Reads the server's focus messages until the window has the keyboard,
    // or gives up after a bound far above an X server's round trip on a slow
    // machine.
    const auto gainsFocus = [](Window& window) {
        const auto deadline =
            std::chrono::steady_clock::now() + LumoTest::StretchedBound(std::chrono::seconds(30));
        WindowMessage message;
        while (!window.HasInputFocus() && std::chrono::steady_clock::now() < deadline) {
            while (PeekWindowMessage(message)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return window.HasInputFocus();
    };

    owner->Show(true);
    ASSERT_TRUE(gainsFocus(*owner));
    dialog->Show(true);
    ASSERT_TRUE(gainsFocus(*dialog));
    EXPECT_FALSE(owner->HasInputFocus());
    dialog->Hide();
    EXPECT_TRUE(gainsFocus(*owner));
}

}  // namespace
