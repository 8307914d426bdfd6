// The test programs' bounded child processes (tests/support/ChildProcess.h):
// what a test starts never outlives the bound, and nothing it started in turn
// is left behind.
#include <gtest/gtest.h>

#include <gtest/gtest-spi.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "ChildProcess.h"

namespace {

TEST(ChildProcessTest, ACommandGivesItsOutputAndExitCode) {
    std::string output;
    // RunCommand gives a wait status, which ExitCodeOf turns into the shell's exit code, and fills
    // output with what the command wrote to standard output.
    EXPECT_EQ(LumoTest::ExitCodeOf(LumoTest::RunCommand("echo apples; exit 4", &output)), 4);
    EXPECT_EQ(output, "apples\n");
}

TEST(ChildProcessTest, TheBoundFailsTheTestAndEndsWhatTheChildStarted) {
    std::string output;
    int status = 0;
    const std::chrono::milliseconds bound(300);
    // The failure message names the stretched bound, not the raw 300 ms, so the expected text is
    // built from StretchedBound in the same way.
    const std::string message = "was still running after " +
                                std::to_string(LumoTest::StretchedBound(bound).count()) + " ms";
    EXPECT_NONFATAL_FAILURE(
        status = LumoTest::RunCommand("sleep 60 & echo $!; sleep 60", &output, bound), message);
    EXPECT_TRUE(WIFSIGNALED(status));
    ASSERT_FALSE(output.empty());
    // The first output line is the background sleep's id, and it must be gone too, not only the
    // shell.
    EXPECT_TRUE(LumoTest::ProcessGone(std::stoi(output.substr(0, output.find('\n')))));
}

TEST(ChildProcessTest, WhatAnEndedChildLeftRunningIsEnded) {
    std::string output;
    // The shell exits with 0 at once, leaving its background sleep running, and the sleep must
    // still be ended.
    EXPECT_EQ(LumoTest::RunCommand("sleep 60 >/dev/null & echo $!", &output), 0);
    ASSERT_FALSE(output.empty());
    EXPECT_TRUE(LumoTest::ProcessGone(std::stoi(output.substr(0, output.find('\n')))));
}

TEST(ChildProcessTest, AChildStillRunningWhenTheTestLeavesIsEnded) {
    pid_t id = 0;
    {
        LumoTest::ChildProcess child;
        id = child.Fork();
        if (id == 0) {
            // The child waits here until it is signalled, so it is still running when the scope
            // ends and child is destroyed.
            pause();
            _exit(0);
        }
        ASSERT_GT(id, 0);
        EXPECT_TRUE(child.IsRunning());
    }
    EXPECT_TRUE(LumoTest::ProcessGone(id));
}

}  // namespace
