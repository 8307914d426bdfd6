#include "BareXServer.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "TempDir.h"

namespace LumoTest {

namespace {

// The server lives as long as its test; the bound only ends a forgotten one.
constexpr auto kServerBound = std::chrono::minutes(15);
// What a server's start needs on a slow machine, six started at once.
constexpr int kStartTimeoutMs = 60000;
constexpr auto kLookPause = std::chrono::milliseconds(100);

// Debian's own twm set-up as far as it shapes windows (every window framed
// with a title bar, dialogs too), with the font every X server has.
constexpr const char* kTwmSetup =
    "NoGrabServer\n"
    "DecorateTransients\n"
    "TitleFont \"fixed\"\n"
    "ResizeFont \"fixed\"\n"
    "MenuFont \"fixed\"\n"
    "IconFont \"fixed\"\n"
    "IconManagerFont \"fixed\"\n";

}  // namespace

BareXServer::BareXServer(int width, int height, WindowManager manager)
    : mWidth(width), mHeight(height), mServer(kServerBound), mWindowManager(kServerBound) {
    int numberPipe[2] = {-1, -1};
    if (pipe(numberPipe) != 0) {
        mError = "no pipe for the display number";
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t child = mServer.Fork();
    if (child == 0) {
        close(numberPipe[0]);
        // Xvfb picks a free display number itself and writes it here, so
        // servers started at once never race for one.
        const std::string fd = std::to_string(numberPipe[1]);
        freopen("/dev/null", "w", stderr);
        freopen("/dev/null", "w", stdout);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(numberPipe[1]);
    if (child < 0) {
        close(numberPipe[0]);
        mError = "no process for Xvfb";
        return;
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() +
                          StretchedBound(std::chrono::milliseconds(kStartTimeoutMs));
    while (number.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{numberPipe[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char bytes[16];
        const ssize_t got = read(numberPipe[0], bytes, sizeof(bytes));
        if (got <= 0) {
            break;
        }
        number.append(bytes, static_cast<size_t>(got));
    }
    close(numberPipe[0]);
    if (number.find('\n') == std::string::npos) {
        mError = "Xvfb gave no display number";
        return;
    }
    mDisplay = ":" + number.substr(0, number.find('\n'));
    if (manager != WindowManager::kNone && !StartWindowManager(manager)) {
        mDisplay.clear();
    }
}

bool BareXServer::StartWindowManager(WindowManager manager) {
    const bool twm = manager == WindowManager::kTwm;
    const std::string setup = (mFolder / "twmrc").string();
    if (twm) {
        WriteFile(setup, kTwmSetup);
    }
    // openbox takes its server from the environment, and its set-up is the
    // system's own (Debian's), whatever the home of the user running the
    // test holds.
    const std::string display = "DISPLAY=" + mDisplay;
    const std::string configHome = "XDG_CONFIG_HOME=" + mFolder.Path().string();
    const pid_t child = mWindowManager.Fork();
    if (child == 0) {
        freopen("/dev/null", "w", stderr);
        freopen("/dev/null", "w", stdout);
        if (twm) {
            execlp("twm", "twm", "-display", mDisplay.c_str(), "-f", setup.c_str(),
                   static_cast<char*>(nullptr));
        } else {
            execlp("env", "env", display.c_str(), configHome.c_str(), "openbox", "--sm-disable",
                   static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    if (child < 0) {
        mError = "no process for the window manager";
        return false;
    }
    // twm manages the screen once its icon manager is there; openbox once it
    // names its check window on the root.
    const std::string managing =
        twm ? "xdotool search --name '^TWM Icon Manager$' >/dev/null 2>&1"
            : "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'";
    const auto deadline = std::chrono::steady_clock::now() +
                          StretchedBound(std::chrono::milliseconds(kStartTimeoutMs));
    while (Run(managing) != 0) {
        if (!mWindowManager.IsRunning() || std::chrono::steady_clock::now() > deadline) {
            mError = std::string(twm ? "twm" : "openbox") + " did not start on " + mDisplay;
            return false;
        }
        std::this_thread::sleep_for(kLookPause);
    }
    return true;
}

bool BareXServer::ToolsExist() {
    return RunCommand("{ command -v Xvfb && command -v xdotool && command -v xwd; } >/dev/null") ==
           0;
}

bool BareXServer::WindowManagerExists(WindowManager manager) {
    const std::string program =
        manager == WindowManager::kOpenbox ? "openbox && command -v xprop" : "twm";
    return RunCommand("{ command -v " + program + " && command -v xwininfo; } >/dev/null") == 0;
}

int BareXServer::Run(const std::string& command, std::string* output) const {
    return RunCommand("DISPLAY=" + mDisplay + " " + command, output);
}

bool BareXServer::Screenshot(XwdPicture& picture) const {
    // A window made or destroyed while the screen is read fails the read; the
    // next one works.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string dump;
        if (Run("xwd -root -silent 2>/dev/null", &dump) == 0 && ReadXwd(dump, picture)) {
            return true;
        }
    }
    return false;
}

}  // namespace LumoTest
