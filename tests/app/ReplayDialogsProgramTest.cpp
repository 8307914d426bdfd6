// A replay's two dialogs in the real program on a desktop (an X server): a
// termination signal (a kill, a logout) while one of them waits for the
// player ends the run as it does anywhere else, with the code of an orderly
// end, instead of leaving the program waiting for an answer nobody gives.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ProgramRunner.h"
#include "TempDir.h"
#include "X11Tests.h"

namespace {

using LumoTest::ExitCodeOf;
using LumoTest::ProgramRunner;
using LumoTest::RunCommand;

// How long a window may take to show, the program's start included.
constexpr int kWindowWaitSeconds = 30;

// The id of the first window whose caption matches the pattern, once one
// shows; empty when none does within the wait.
std::string WaitForWindow(const std::string& pattern) {
    std::string id;
    RunCommand("timeout " + std::to_string(kWindowWaitSeconds) + " xdotool search --sync --name '" +
                   pattern + "' | head -n 1",
               &id, std::chrono::seconds(kWindowWaitSeconds + 10));
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) {
        id.pop_back();
    }
    return id;
}

// Types the key into the window until a window of the caption shows: the
// program takes typed keys once its replay runs, a little after its window
// shows. False when none showed within the tries.
bool OpenWithKey(const std::string& window, const std::string& key, const std::string& caption) {
    const std::string script = "for try in $(seq 20); do xdotool windowfocus --sync " + window +
                               " key --window " + window + " " + key +
                               "; timeout 1 xdotool search --sync --name '" + caption +
                               "' >/dev/null && exit 0; done; exit 1";
    return RunCommand(script, nullptr, std::chrono::seconds(90)) == 0;
}

TEST(ReplayDialogsProgramTest, ATerminationSignalWhileADialogWaitsEndsTheRun) {
    if (!LumoTest::X11TestWanted()) {
        GTEST_SKIP() << "needs an X server and FENWOLD_TEST_X11=1 (run under xvfb-run)";
    }
    if (!ProgramRunner::ProgramExists()) {
        GTEST_SKIP() << "the program is not built";
    }
    ASSERT_EQ(RunCommand("command -v xdotool >/dev/null"), 0) << "xdotool is needed";
    LumoTest::TempDir home;
    const std::string demo = (home / "run.dmo").string();
    {
        // A short recording: its window shows, then a kill ends it and the
        // demo is written as at any orderly end.
        ProgramRunner recorder(home);
        recorder.ShowOnTheDisplay();
        recorder.Start({"-record", "-demofile=" + demo}, "record.txt");
        ASSERT_FALSE(WaitForWindow("^Fenwold").empty()) << recorder.Errors("record.txt");
        ASSERT_EQ(ExitCodeOf(recorder.Stop()), 0) << recorder.Errors("record.txt");
    }

    struct Dialog {
        const char* key;
        const char* caption;
    };
    for (const Dialog& dialog : {Dialog{"l", "^Marker List$"}, Dialog{"j", "^Jump To Time$"}}) {
        SCOPED_TRACE(dialog.caption);
        ProgramRunner player(home);
        player.ShowOnTheDisplay();
        player.Start({"-play", "-demofile=" + demo}, "play.txt");
        const std::string window = WaitForWindow("^Fenwold");
        ASSERT_FALSE(window.empty()) << player.Errors("play.txt");
        ASSERT_TRUE(OpenWithKey(window, dialog.key, dialog.caption)) << player.Errors("play.txt");
        // The program's own bound fails the test when the signal leaves it
        // waiting.
        const int status = player.Stop();
        EXPECT_EQ(ExitCodeOf(status), 0) << player.Errors("play.txt");
    }
}

}  // namespace
