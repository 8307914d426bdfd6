#pragma once

#include <string>

#include "ChildProcess.h"
#include "TempDir.h"
#include "XwdPicture.h"

namespace LumoTest {

// A virtual X server of a test's own, as bare as a player's can be: no
// window manager, and, as an X server started without options does, it
// resets itself whenever its last client leaves. The test talks to it only
// through short-lived X tools (xdotool, xwd), so between two looks the
// program under test is its only client. Asked for, it runs a window manager
// instead: a simple one (twm, with the frames and title bars of Debian's own
// set-up and a font every X server has) that frames every window and knows
// nothing of full screen, or one as common desktops have (openbox, with
// Debian's own set-up) that makes windows full screen, says what frame it
// puts round a window, before the window shows too, and puts the frame where
// a window asks to stand unless the window asks otherwise.
class BareXServer {
public:
    enum class WindowManager { kNone, kTwm, kOpenbox };

    BareXServer(int width, int height, WindowManager manager = WindowManager::kNone);
    BareXServer(const BareXServer&) = delete;
    BareXServer& operator=(const BareXServer&) = delete;

    // Whether Xvfb and the tools the test uses are installed.
    static bool ToolsExist();
    // Whether the window manager and the tool that reads window places
    // (xwininfo) are.
    static bool WindowManagerExists(WindowManager manager);

    // False when the server did not start; Error() then says why.
    bool Started() const { return !mDisplay.empty(); }
    const std::string& Error() const { return mError; }
    // The DISPLAY value of this server (":12").
    const std::string& Display() const { return mDisplay; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // Runs a shell command with DISPLAY set to this server; its wait status.
    int Run(const std::string& command, std::string* output = nullptr) const;
    // What the whole screen shows now.
    bool Screenshot(XwdPicture& picture) const;

private:
    // Starts the window manager and waits until it manages the screen.
    bool StartWindowManager(WindowManager manager);

    int mWidth;
    int mHeight;
    ChildProcess mServer;
    // Goes before the server does.
    ChildProcess mWindowManager;
    TempDir mFolder;
    std::string mDisplay;
    std::string mError;
};

}  // namespace LumoTest
