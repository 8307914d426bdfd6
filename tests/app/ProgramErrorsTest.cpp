// The built program as a new user meets it: broken files and odd switches end
// it with a message on standard error and a non-zero exit code, and a second
// copy leaves the running copy's settings alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "ProgramRunner.h"
#include "TempDir.h"
#include "app/DemoStream.h"
#include "core/Buffer.h"
#include "platform/settings/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using LumoTest::ProgramRunner;

constexpr const char* kGameKey = "Vantok\\LumoAppFramework\\FenwoldGame";

struct FatalCase {
    const char* what;
    // Prepares the home folder and answers the switches.
    std::function<std::vector<std::string>(const fs::path& home)> prepare;
    const char* message;
    bool withoutFileAccessOverride;
};

// A demo file for this program version with an empty record stream.
void WriteDemo(const fs::path& path) {
    Lumo::Buffer stream;
    stream.WriteLong(0);
    const std::vector<uint8_t> bytes = Lumo::SerializeDemoFile(1, "1.00", {}, 10, stream);
    LumoTest::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

TEST(ProgramErrorsTest, FatalErrorsSayWhatIsWrongAndExitNonZero) {
    if (!ProgramRunner::ProgramExists()) {
        GTEST_SKIP() << "fenwold is not built beside the tests";
    }
    const FatalCase cases[] = {
        {"demo path is a folder",
         [](const fs::path& home) {
             fs::create_directories(home / "demos");
             return std::vector<std::string>{"-play", "-demofile=" + (home / "demos").string()};
         },
         "Invalid demo file.", false},
        {"demo file that cannot be read",
         [](const fs::path& home) {
             WriteDemo(home / "locked.dmo");
             chmod((home / "locked.dmo").c_str(), 0);
             return std::vector<std::string>{"-play",
                                             "-demofile=" + (home / "locked.dmo").string()};
         },
         "Demo file could not be read: ", true},
        {"demo file that is not there",
         [](const fs::path& home) {
             return std::vector<std::string>{"-play", "-demofile=" + (home / "none.dmo").string()};
         },
         "Demo file not found: ", false},
        {"-changedir folder that is not there",
         [](const fs::path& home) {
             return std::vector<std::string>{"-changedir=" + (home / "nothere").string()};
         },
         "Folder given with -changedir not found: ", false},
        {"broken resource manifest",
         [](const fs::path& home) {
             LumoTest::WriteFile(home / "data-folder" / "properties" / "resources.xml",
                                 "<ResourceManifest><Resources");
             return std::vector<std::string>{"-changedir=" + (home / "data-folder").string()};
         },
         "in File 'properties\\resources.xml'", false},
        {"missing resource manifest",
         [](const fs::path& home) {
             fs::create_directories(home / "empty-folder");
             return std::vector<std::string>{"-changedir=" + (home / "empty-folder").string()};
         },
         "Resource file not found", false},
    };
    const bool canLock = ProgramRunner::CanRunWithoutFileAccessOverride();
    for (const FatalCase& fatal : cases) {
        if (fatal.withoutFileAccessOverride && !canLock) {
            ADD_FAILURE() << fatal.what << ": cannot drop the file access override here";
            continue;
        }
        LumoTest::TempDir home;
        const std::vector<std::string> switches = fatal.prepare(home.Path());
        ProgramRunner program(home);
        if (fatal.withoutFileAccessOverride) {
            program.RunWithoutFileAccessOverride();
        }
        const int status = program.Run(switches);
        ASSERT_TRUE(WIFEXITED(status)) << fatal.what << ": wait status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 1) << fatal.what;
        const std::string errors = program.Errors();
        EXPECT_NE(errors.find(fatal.message), std::string::npos) << fatal.what << ":\n" << errors;

        // The run did not end through the settings save: it stays marked as
        // one that did not finish.
        Lumo::Platform::SettingsStore store((home / "config").string());
        uint32_t inProgress = 0;
        EXPECT_TRUE(store.ReadDWord(kGameKey, "InProgress", inProgress)) << fatal.what;
        EXPECT_EQ(inProgress, 1u) << fatal.what;
    }
}

// Waits until the running copy has written its settings at the end of its
// start-up, within what a start-up needs on a slow, busy machine.
bool WaitForStartedCopy(const std::string& settingsFile) {
    const auto deadline =
        std::chrono::steady_clock::now() + LumoTest::StretchedBound(std::chrono::seconds(60));
    while (std::chrono::steady_clock::now() < deadline) {
        if (LumoTest::ReadFile(settingsFile).find("dword InProgress=1") != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST(ProgramErrorsTest, ASecondCopyLeavesTheRunningCopysSettingsUntouched) {
    if (!ProgramRunner::ProgramExists()) {
        GTEST_SKIP() << "fenwold is not built beside the tests";
    }
    LumoTest::TempDir home;
    // The first copy runs on the sample data built beside the program.
    ProgramRunner first(home);
    first.Start({}, "first.txt");
    const std::string settings =
        Lumo::Platform::SettingsStore((home / "config").string()).FileFor(kGameKey, "InProgress");
    ASSERT_TRUE(WaitForStartedCopy(settings)) << first.Errors("first.txt");
    ASSERT_TRUE(first.IsRunning()) << first.Errors("first.txt");
    const std::string bytesBefore = LumoTest::ReadFile(settings);
    struct stat before {};
    ASSERT_EQ(stat(settings.c_str(), &before), 0);

    ProgramRunner second(home);
    const int status = second.Run({}, "second.txt");
    ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << second.Errors("second.txt");
    EXPECT_TRUE(first.IsRunning());

    // Same bytes, and the same file: not even rewritten with equal contents.
    struct stat after {};
    ASSERT_EQ(stat(settings.c_str(), &after), 0);
    EXPECT_EQ(LumoTest::ReadFile(settings), bytesBefore);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(first.Stop() & 0x7F, 0) << "the first copy ends in an orderly way";
}

}  // namespace
