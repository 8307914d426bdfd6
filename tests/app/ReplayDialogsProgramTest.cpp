// A replay's two dialogs in the real program on a desktop (an X server): a
// termination signal (a kill, a logout) while one of them waits for the
// player ends the run as it does anywhere else, with the code of an orderly
// end, instead of leaving the program waiting for an answer nobody gives.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>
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
// How long the recording runs once its window shows.
constexpr std::chrono::milliseconds kRecordedSpan = std::chrono::seconds(10);

// The id of the first window of the process whose caption matches the
// pattern, once one shows; empty when none does within the wait. Other
// programs' windows on the same display do not count.
std::string WaitForWindow(pid_t process, const std::string& pattern) {
    std::string id;
    RunCommand("timeout " + std::to_string(kWindowWaitSeconds) +
                   " xdotool search --all --sync --pid " + std::to_string(process) + " --name '" +
                   pattern + "' | head -n 1",
               &id, std::chrono::seconds(kWindowWaitSeconds + 10));
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) {
        id.pop_back();
    }
    return id;
}

// Types the key into the window until a window of the process with the
// caption shows: the program takes typed keys once its replay runs, a little
// after its window shows. False when none showed within the tries.
bool OpenWithKey(pid_t process, const std::string& window, const std::string& key,
                 const std::string& caption) {
    const std::string script =
        "for try in $(seq 20); do xdotool windowfocus --sync " + window + " key --window " +
        window + " " + key + "; timeout 1 xdotool search --all --sync --pid " +
        std::to_string(process) + " --name '" + caption + "' >/dev/null && exit 0; done; exit 1";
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
        // A recording of the program's first seconds, ended by a kill and
        // written as at any orderly end. A replay needs the records of every
        // update it runs: this one runs a second or so before its dialog
        // opens, and the recording gives it ten.
        ProgramRunner recorder(home);
        recorder.SetEnvironment("SDL_VIDEODRIVER", "x11");
        const pid_t recording = recorder.Start({"-record", "-demofile=" + demo}, "record.txt");
        ASSERT_FALSE(WaitForWindow(recording, "^Fenwold").empty()) << recorder.Errors("record.txt");
        std::this_thread::sleep_for(LumoTest::StretchedBound(kRecordedSpan));
        ASSERT_EQ(ExitCodeOf(recorder.Stop()), 0) << recorder.Errors("record.txt");
    }

    struct Dialog {
        const char* key;
        const char* caption;
    };
    for (const Dialog& dialog : {Dialog{"l", "^Marker List$"}, Dialog{"j", "^Jump To Time$"}}) {
        SCOPED_TRACE(dialog.caption);
        ProgramRunner player(home);
        player.SetEnvironment("SDL_VIDEODRIVER", "x11");
        const pid_t playing = player.Start({"-play", "-demofile=" + demo}, "play.txt");
        const std::string window = WaitForWindow(playing, "^Fenwold");
        ASSERT_FALSE(window.empty()) << player.Errors("play.txt");
        ASSERT_TRUE(OpenWithKey(playing, window, dialog.key, dialog.caption))
            << "the dialog never showed; the program said: " << player.Errors("play.txt");
        // The program's own bound fails the test when the signal leaves it
        // waiting.
        const int status = player.Stop();
        EXPECT_EQ(ExitCodeOf(status), 0) << player.Errors("play.txt");
    }
}

}  // namespace
