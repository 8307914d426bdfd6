// The test programs' bounded child processes (tests/support/ChildProcess.h):
// what a test starts never outlives the bound, and nothing it started in turn
// is left behind.
#include <gtest/gtest.h>

#include <gtest/gtest-spi.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "ChildProcess.h"

namespace {

// Whether the process is gone (or only a zombie waiting for its reaper)
// within a bound a busy machine's kernel needs to end a killed process.
bool ProcessGone(const std::string& pid) {
    const auto deadline =
        std::chrono::steady_clock::now() + LumoTest::StretchedBound(std::chrono::seconds(30));
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string line;
        if (!std::getline(stat, line)) {
            return true;
        }
        const size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ChildProcessTest, ACommandGivesItsOutputAndExitCode) {
    std::string output;
    EXPECT_EQ(LumoTest::ExitCodeOf(LumoTest::RunCommand("echo apples; exit 4", &output)), 4);
    EXPECT_EQ(output, "apples\n");
}

TEST(ChildProcessTest, TheBoundFailsTheTestAndEndsWhatTheChildStarted) {
    std::string output;
    int status = 0;
    const std::chrono::milliseconds bound(300);
    const std::string message = "was still running after " +
                                std::to_string(LumoTest::StretchedBound(bound).count()) + " ms";
    EXPECT_NONFATAL_FAILURE(
        status = LumoTest::RunCommand("sleep 60 & echo $!; sleep 60", &output, bound), message);
    EXPECT_TRUE(WIFSIGNALED(status));
    ASSERT_FALSE(output.empty());
    EXPECT_TRUE(ProcessGone(output.substr(0, output.find('\n'))));
}

TEST(ChildProcessTest, WhatAnEndedChildLeftRunningIsEnded) {
    std::string output;
    EXPECT_EQ(LumoTest::RunCommand("sleep 60 >/dev/null & echo $!", &output), 0);
    ASSERT_FALSE(output.empty());
    EXPECT_TRUE(ProcessGone(output.substr(0, output.find('\n'))));
}

TEST(ChildProcessTest, AChildStillRunningWhenTheTestLeavesIsEnded) {
    pid_t id = 0;
    {
        LumoTest::ChildProcess child;
        id = child.Fork();
        if (id == 0) {
            pause();
            _exit(0);
        }
        ASSERT_GT(id, 0);
        EXPECT_TRUE(child.IsRunning());
    }
    EXPECT_TRUE(ProcessGone(std::to_string(id)));
}

}  // namespace
