/*
 * Checks SingleInstance, which lets one copy of a program claim a name, and lets later copies find
 * it running and wake it. The wake-up goes through a Unix socket, instance.sock, in a private
 * folder under XDG_RUNTIME_DIR. Acquire makes the claim, and a copy told AlreadyRunning calls
 * SignalRunning. The first copy learns of each message through PollWakeUp, once per message. Each
 * test gets its own home and runtime folder from the fixture.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "ChildProcess.h"
#include "TempDir.h"
#include "platform/instance/SingleInstance.h"

namespace {

using Lumo::Platform::SingleInstance;

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        mHome.UseAsHome();
        const std::string runtime = (mHome / "runtime").string();
        // chmod follows mkdir because the umask can strip bits from the mode mkdir is given, and
        // the runtime folder must be exactly 0700.
        mkdir(runtime.c_str(), 0700);
        chmod(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }

    // Sends raw bytes to the running copy's socket, as a stranger would.
    void SendRaw(const SingleInstance& first, const std::string& bytes) {
        // Connects and sends without SignalRunning, so malformed or partial messages can be tried
        // against the socket.
        const int connection = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(connection, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = first.Folder() + "/instance.sock";
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ASSERT_EQ(send(connection, bytes.data(), bytes.size(), 0),
                  static_cast<ssize_t>(bytes.size()));
        close(connection);
    }

    LumoTest::TempDir mHome;
};

TEST_F(SingleInstanceTest, ASecondProcessWakesTheFirstAndExitsZero) {
    SingleInstance first("Fenwold");
    ASSERT_EQ(first.Acquire(), SingleInstance::Claim::First);
    EXPECT_FALSE(first.PollWakeUp());

    LumoTest::ChildProcess child;
    const pid_t childId = child.Fork();
    ASSERT_GE(childId, 0);
    // The child claims from a separate process. Exit code 2 means the claim was not refused, and 3
    // means the signal failed.
    if (childId == 0) {
        SingleInstance second("Fenwold");
        if (second.Acquire() != SingleInstance::Claim::AlreadyRunning) {
            _exit(2);
        }
        _exit(second.SignalRunning() ? 0 : 3);
    }
    EXPECT_EQ(LumoTest::ExitCodeOf(child.Wait()), 0);
    EXPECT_TRUE(first.PollWakeUp());
    // A single wake-up is reported once only.
    EXPECT_FALSE(first.PollWakeUp());
}

TEST_F(SingleInstanceTest, TheFolderAndSocketArePrivate) {
    SingleInstance first("Fen/wold");
    ASSERT_EQ(first.Acquire(), SingleInstance::Claim::First);
    // A slash in the name becomes an underscore, so the folder stays one level below the runtime
    // folder.
    EXPECT_EQ(first.Folder(), (mHome / "runtime" / "Fen_wold").string());
    struct stat info {};
    ASSERT_EQ(stat(first.Folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((first.Folder() + "/instance.sock").c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(SingleInstanceTest, OnlyTheExactWakeUpMessageCounts) {
    SingleInstance first("Fenwold");
    ASSERT_EQ(first.Acquire(), SingleInstance::Claim::First);
    const std::string message = SingleInstance::kWakeUpMessage;
    // An empty message, foreign text, one byte short, one byte extra and a doubled message are
    // each sent on their own connection, and all must be ignored.
    const std::string wrong[] = {"", "hello\n", message.substr(0, message.size() - 1),
                                 message + "x", message + message};
    for (const std::string& bytes : wrong) {
        SendRaw(first, bytes);
        EXPECT_FALSE(first.PollWakeUp()) << bytes;
    }
    SendRaw(first, message);
    EXPECT_TRUE(first.PollWakeUp());
}

TEST_F(SingleInstanceTest, AnOpenRuntimeFolderOfAnotherModeIsNotTrusted) {
    const std::string open = (mHome / "open").string();
    mkdir(open.c_str(), 0777);
    chmod(open.c_str(), 0777);
    setenv("XDG_RUNTIME_DIR", open.c_str(), 1);
    SingleInstance first("Fenwold");
    const SingleInstance::Claim claim = first.Acquire();
    // It falls back to its own private folder instead of the open one.
    if (claim == SingleInstance::Claim::First) {
        // rfind from position 0 can match only at the start, so npos means the folder lies outside
        // the open one.
        EXPECT_EQ(first.Folder().rfind(open, 0), std::string::npos);
    }
}

TEST_F(SingleInstanceTest, ThePrivateFolderMustNotBeOpenToOthers) {
    const std::string folder = (mHome / "runtime" / "Fenwold").string();
    mkdir(folder.c_str(), 0755);
    chmod(folder.c_str(), 0755);
    SingleInstance first("Fenwold");
    // A folder of that name that others can read is neither tightened nor used; the claim fails.
    EXPECT_EQ(first.Acquire(), SingleInstance::Claim::Failed);
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedRunIsReplaced) {
    {
        SingleInstance crashed("Fenwold");
        ASSERT_EQ(crashed.Acquire(), SingleInstance::Claim::First);
        // Leave the socket file behind as a crash would, by copying its name
        // over with a plain file after the lock is released.
    }
    const std::string stale = (mHome / "runtime" / "Fenwold" / "instance.sock").string();
    LumoTest::WriteFile(stale, "stale");
    SingleInstance first("Fenwold");
    // The plain file at the socket's name must be replaced, as the wake-up through the new socket
    // then shows.
    ASSERT_EQ(first.Acquire(), SingleInstance::Claim::First);
    SendRaw(first, SingleInstance::kWakeUpMessage);
    EXPECT_TRUE(first.PollWakeUp());
}

}  // namespace
