// A system box waits in a helper process while the thread that shows it
// waits for the helper, as the windowing library's X11 box does. Here a
// program (a child process of the test) shows such a box, whose helper only
// waits, and is sent a termination signal: the box must end and the signal
// take its course, whatever the machine's pace (every wait is bounded by
// what a slow machine needs, nothing is timed).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>

#include "ChildProcess.h"
#include "platform/dialogs/BoxTermination.h"

namespace {

using Lumo::Platform::BoxTerminationGuard;

constexpr std::chrono::seconds kBound(60);

// What the program found once its box returned, sent to the test as one byte.
enum ProgramReport : char {
    kAsExpected = 'k',
    kNoTermination = 'n',
    kHelperNotKilled = 'h',
    kHandlerNotRun = 'r',
};

std::atomic<int> gHandlerRuns{0};

void CountingHandler(int) {
    gHandlerRuns.fetch_add(1);
}

struct Case {
    const char* name;
    // The program has a handler of its own (as the windowing library
    // installs); otherwise the signal's action is the default.
    bool programHandles;
    // The signal comes before the box's helper starts (raised by the program
    // itself); otherwise the test sends it while the helper waits.
    bool signalFirst;
    // The signal the test sends: SIGTERM, or SIGKILL to the program alone.
    int signalSent;
};

// The program: shows the box under a guard and reports what it found.
[[noreturn]] void RunProgram(const Case& c, int channel) {
    struct sigaction action {};
    action.sa_handler = c.programHandles ? CountingHandler : SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    char report = kAsExpected;
    {
        BoxTerminationGuard guard;
        if (c.signalFirst) {
            raise(SIGTERM);
        }
        const pid_t helper = fork();
        if (helper == 0) {
            // The box's helper: it waits for an answer nobody gives. Where
            // the program is killed, it leaves the program's process group,
            // so that only its own end with the program can end it (the
            // test's clean-up of the group would otherwise).
            if (c.signalSent == SIGKILL) {
                setpgid(0, 0);
            }
            const pid_t self = getpid();
            if (write(channel, &self, sizeof self) != sizeof self) {
                _exit(2);
            }
            for (;;) {
                pause();
            }
        }
        int status = 0;
        while (waitpid(helper, &status, 0) < 0 && errno == EINTR) {
        }
        if (!BoxTerminationGuard::TerminationCame()) {
            report = kNoTermination;
        } else if (!c.signalFirst && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            report = kHelperNotKilled;
        } else if (c.programHandles && gHandlerRuns.load() != 1) {
            report = kHandlerNotRun;
        }
        if (write(channel, &report, 1) != 1) {
            _exit(2);
        }
    }
    _exit(0);
}

// Reads exactly size bytes within the stretched bound; false at the end of
// the channel or when the bound passed.
bool ReadWithin(int channel, void* into, size_t size) {
    const auto deadline = std::chrono::steady_clock::now() + LumoTest::StretchedBound(kBound);
    size_t got = 0;
    while (got < size) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{channel, POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        const ssize_t read_now = read(channel, static_cast<char*>(into) + got, size - got);
        if (read_now <= 0) {
            return false;
        }
        got += static_cast<size_t>(read_now);
    }
    return true;
}

TEST(BoxTerminationTest, ATerminationSignalEndsAWaitingBoxAndThenTakesItsCourse) {
    const Case cases[] = {
        // The program goes on and ends its run itself, as on any termination.
        {"a handler in place, the signal while the box waits", true, false, SIGTERM},
        {"a handler in place, the signal before the box's helper starts", true, true, SIGTERM},
        // The signal ends the program, once the box has returned.
        {"the default action, the signal while the box waits", false, false, SIGTERM},
        // Nothing runs in a killed program: its box's helper ends with it.
        {"the program killed while the box waits", true, false, SIGKILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        LumoTest::ChildProcess program(kBound);
        const pid_t id = program.Fork();
        if (id == 0) {
            close(channel[0]);
            RunProgram(c, channel[1]);
        }
        close(channel[1]);
        ASSERT_GT(id, 0);
        pid_t helper = 0;
        if (!c.signalFirst) {
            ASSERT_TRUE(ReadWithin(channel[0], &helper, sizeof helper)) << "the box never waited";
            kill(id, c.signalSent);
        }
        char report = 0;
        const bool reported = ReadWithin(channel[0], &report, 1);
        const int status = program.Wait();
        EXPECT_FALSE(program.TimedOut()) << "the program went on waiting for its box";
        if (c.signalSent == SIGKILL) {
            EXPECT_FALSE(reported);
        } else {
            ASSERT_TRUE(reported) << "the box did not return";
            EXPECT_EQ(report, kAsExpected);
        }
        if (c.programHandles && c.signalSent == SIGTERM) {
            EXPECT_EQ(LumoTest::ExitCodeOf(status), 0);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << "wait status " << status;
            EXPECT_EQ(WTERMSIG(status), c.signalSent);
        }
        if (helper > 0) {
            const bool gone = LumoTest::ProcessGone(helper, kBound);
            EXPECT_TRUE(gone) << "the box's helper outlived the program";
            if (!gone) {
                kill(helper, SIGKILL);
            }
        }
        close(channel[0]);
    }
}

}  // namespace
