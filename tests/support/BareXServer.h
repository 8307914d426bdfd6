#pragma once

#include <string>

#include "ChildProcess.h"
#include "XwdPicture.h"

namespace LumoTest {

// A virtual X server of a test's own, as bare as a player's can be: no
// window manager, and, as an X server started without options does, it
// resets itself whenever its last client leaves. The test talks to it only
// through short-lived X tools (xdotool, xwd), so between two looks the
// program under test is its only client.
class BareXServer {
public:
    BareXServer(int width, int height);
    BareXServer(const BareXServer&) = delete;
    BareXServer& operator=(const BareXServer&) = delete;

    // Whether Xvfb and the tools the test uses are installed.
    static bool ToolsExist();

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
    int mWidth;
    int mHeight;
    ChildProcess mServer;
    std::string mDisplay;
    std::string mError;
};

}  // namespace LumoTest
