// The first crash report is written from a signal handler; it must replace
// the previous report whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "TempDir.h"
#include "platform/crash/FatalFaults.h"

namespace {

using Lumo::Platform::WriteFileSignalSafe;

TEST(SignalSafeFileTest, ANewReportReplacesTheOldOneAndLeavesNoTemporaryFile) {
    LumoTest::TempDir dir;
    const std::string path = (dir / "crash.txt").string();
    LumoTest::WriteFile(path, "the previous report, longer than the new one");
    const std::string report = "Exception: Access Violation\r\n";
    ASSERT_TRUE(WriteFileSignalSafe(path.c_str(), report.data(), report.size()));
    EXPECT_EQ(LumoTest::ReadFile(path), report);
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
}

// A write cut short (here: the file may not grow past 4 KiB) leaves the
// previous report as it was, and no partial file beside it.
TEST(SignalSafeFileTest, AWriteCutShortLeavesThePreviousReportWhole) {
    LumoTest::TempDir dir;
    const std::string path = (dir / "crash.txt").string();
    const std::string previous = "the previous report";
    LumoTest::WriteFile(path, previous);
    LumoTest::ChildProcess child;
    if (child.Fork() == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(100000, 'x');
        _exit(WriteFileSignalSafe(path.c_str(), big.data(), big.size()) ? 0 : 3);
    }
    EXPECT_EQ(LumoTest::ExitCodeOf(child.Wait()), 3);
    EXPECT_EQ(LumoTest::ReadFile(path), previous);
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
}

}  // namespace
