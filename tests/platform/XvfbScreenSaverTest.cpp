// The screen-saver monitor on a real X server. The X11 part runs only when
// asked to, under an X server such as Xvfb (see test.sh):
//   FENWOLD_TEST_X11=1 xvfb-run -a -s -noreset build/bin/test_platform
//   --gtest_filter='*ScreenSaver*'
// It changes that server's screen-saver settings with xset.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ChildProcess.h"
#include "X11Tests.h"
#include "platform/window/ScreenSaverMonitor.h"
#include "platform/window/Window.h"

namespace {

using namespace Lumo::Platform;

using LumoTest::X11TestWanted;

std::unique_ptr<Window> OpenSmallWindow() {
    WindowSettings settings;
    settings.title = "FenwoldScreenSaverTest";
    settings.clientWidth = 64;
    settings.clientHeight = 48;
    std::string error;
    auto window = Window::Create(settings, &error);
    EXPECT_NE(window, nullptr) << error;
    return window;
}

TEST(ScreenSaverMonitorTest, WithoutAnXServerNoSaverIsActive) {
    if (X11TestWanted()) {
        GTEST_SKIP() << "runs on the dummy video driver";
    }
    auto window = OpenSmallWindow();
    ASSERT_NE(window, nullptr);
    auto monitor = CreateScreenSaverMonitor(*window);
    EXPECT_FALSE(monitor->ReadSettings().active);
    uint32_t idle = 0;
    EXPECT_FALSE(monitor->ReadIdleTime(idle));
    EXPECT_FALSE(monitor->IsSaverRunning());
}

TEST(XvfbScreenSaverTest, ReadsTheTimeoutTheServerWasGiven) {
    if (!X11TestWanted()) {
        GTEST_SKIP() << "needs an X server and FENWOLD_TEST_X11=1 (run under xvfb-run)";
    }
    if (LumoTest::RunCommand("command -v xset >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs xset (x11-xserver-utils)";
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    auto window = OpenSmallWindow();
    ASSERT_NE(window, nullptr);
    auto monitor = CreateScreenSaverMonitor(*window);

    ASSERT_EQ(LumoTest::RunCommand("xset s 5"), 0);
    ScreenSaverSettings settings = monitor->ReadSettings();
    EXPECT_TRUE(settings.active);
    EXPECT_EQ(settings.timeoutSeconds, 5);
    uint32_t idle = 0;
    EXPECT_TRUE(monitor->ReadIdleTime(idle));
    EXPECT_FALSE(monitor->IsSaverRunning());

    // Switched off, the server has no saver to wait for.
    ASSERT_EQ(LumoTest::RunCommand("xset s off"), 0);
    settings = monitor->ReadSettings();
    EXPECT_FALSE(settings.active);
    EXPECT_EQ(settings.timeoutSeconds, 0);
}

}  // namespace
