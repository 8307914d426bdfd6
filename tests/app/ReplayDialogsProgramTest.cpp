// A replay's two dialogs in the real program on a desktop (an X server): a
// termination signal (a kill, a logout) while one of them waits for the
// player ends the run as it does anywhere else, with the code of an orderly
// end, instead of leaving the program waiting for an answer nobody gives.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "MappedWindows.h"
#include "ProgramRunner.h"
#include "TempDir.h"
#include "X11Tests.h"

namespace {

using LumoTest::ExitCodeOf;
using LumoTest::ProgramRunner;
using LumoTest::RunCommand;

// The program's main window, by its caption.
constexpr char kMainWindow[] = "^Fenwold";
// What a slow machine may need for the program to show the window that
// lasts: its first start makes its window again when it switches to full
// screen, and so does a replay of that start.
constexpr auto kWindowBound = std::chrono::seconds(60);
// How long one mapped window must stay the same to be taken for the one
// that lasts.
constexpr auto kWindowSettle = std::chrono::seconds(2);
// How long the recording runs once its lasting window shows.
constexpr auto kRecordedSpan = std::chrono::seconds(3);
// How long the player keeps typing the key before the dialog counts as
// never shown, and how long a typed key may take to show the dialog.
constexpr auto kOpenBound = std::chrono::seconds(60);
constexpr auto kDialogBound = std::chrono::seconds(3);
// Each run's bound: the waits above, with room to spare.
constexpr auto kRunBound = std::chrono::minutes(3);

// Types the key into the program's main window, looked up again for every
// try, until a window of the process with the caption shows: the program
// takes typed keys once its replay runs, a little after its window shows,
// and the window it first shows may be replaced. False when none showed
// within the bound or the program ended.
bool OpenWithKey(ProgramRunner& player, pid_t process, const std::string& key,
                 const std::string& caption) {
    const auto deadline = std::chrono::steady_clock::now() + LumoTest::StretchedBound(kOpenBound);
    while (player.IsRunning() && std::chrono::steady_clock::now() < deadline) {
        LumoTest::ActOnMappedWindow(process, kMainWindow,
                                    "windowfocus --sync %1 key --window %1 " + key);
        if (LumoTest::WaitForMappedWindow(process, caption, kDialogBound)) {
            return true;
        }
    }
    return false;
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
        // written as at any orderly end. The replay's dialog may open after
        // the recording's last record: a replay goes on past its demo.
        ProgramRunner recorder(home, kRunBound);
        recorder.SetEnvironment("SDL_VIDEODRIVER", "x11");
        const pid_t recording = recorder.Start({"-record", "-demofile=" + demo}, "record.txt");
        std::string seen;
        ASSERT_FALSE(LumoTest::WaitForLastingWindow(recording, kMainWindow, kWindowSettle,
                                                    kWindowBound, &seen)
                         .empty())
            << "the last look found " << seen
            << "; the program said: " << recorder.Errors("record.txt");
        std::this_thread::sleep_for(LumoTest::StretchedBound(kRecordedSpan));
        ASSERT_EQ(ExitCodeOf(recorder.Stop()), 0) << recorder.Errors("record.txt");
    }

    struct Dialog {
        const char* key;
        const char* caption;
    };
    for (const Dialog& dialog : {Dialog{"l", "^Marker List$"}, Dialog{"j", "^Jump To Time$"}}) {
        SCOPED_TRACE(dialog.caption);
        ProgramRunner player(home, kRunBound);
        player.SetEnvironment("SDL_VIDEODRIVER", "x11");
        const pid_t playing = player.Start({"-play", "-demofile=" + demo}, "play.txt");
        ASSERT_TRUE(OpenWithKey(player, playing, dialog.key, dialog.caption))
            << "the dialog never showed; the main window's mapped copies: "
            << LumoTest::MappedWindows(playing, kMainWindow).size()
            << "; the program said: " << player.Errors("play.txt");
        // The program's own bound fails the test when the signal leaves it
        // waiting.
        const int status = player.Stop();
        EXPECT_EQ(ExitCodeOf(status), 0) << player.Errors("play.txt");
    }
}

}  // namespace
