// Copies kept beside a replaced file (a damaged settings file's ".corrupt")
// appear whole under their name or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "TempDir.h"
#include "platform/files/AtomicFile.h"

namespace {

namespace fs = std::filesystem;
using Lumo::Platform::CopyFileAtomically;

TEST(AtomicCopy, CopiesEveryByteAndReplacesAnOlderCopy) {
    LumoTest::TempDir temp;
    std::string bytes(100000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    LumoTest::WriteFile(temp / "a.settings", bytes);
    LumoTest::WriteFile(temp / "a.settings.corrupt", "an older copy");
    ASSERT_TRUE(
        CopyFileAtomically((temp / "a.settings").string(), (temp / "a.settings.corrupt").string()));
    EXPECT_EQ(LumoTest::ReadFile(temp / "a.settings.corrupt"), bytes);
    EXPECT_EQ(LumoTest::EntriesIn(temp.Path()), 2u);
    EXPECT_FALSE(CopyFileAtomically((temp / "missing").string(), (temp / "copy").string()));
    EXPECT_FALSE(fs::exists(temp / "copy"));
}

// A copy cut short (the child's files may not grow past 4 KiB) leaves the
// older copy as it was and no temporary file.
TEST(AtomicCopy, ACopyCutShortLeavesTheOlderCopy) {
    LumoTest::TempDir temp;
    LumoTest::WriteFile(temp / "big", std::string(100000, 'x'));
    LumoTest::WriteFile(temp / "big.corrupt", "an older copy");
    LumoTest::ChildProcess child;
    if (child.Fork() == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(CopyFileAtomically((temp / "big").string(), (temp / "big.corrupt").string()) ? 0 : 3);
    }
    EXPECT_EQ(LumoTest::ExitCodeOf(child.Wait()), 3);
    EXPECT_EQ(LumoTest::ReadFile(temp / "big.corrupt"), "an older copy");
    EXPECT_EQ(LumoTest::EntriesIn(temp.Path()), 2u);
}

}  // namespace
