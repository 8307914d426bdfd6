// Settings in bad weather: a damaged file keeps what can be read, a store
// that cannot be written says so once, and a burst of settings changes
// costs one file write.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "AppTestSupport.h"
#include "ChildProcess.h"
#include "TempDir.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/UserFolders.h"
#include "platform/settings/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kKey = "Vantok\\LumoAppFramework\\RobustnessTest";
constexpr const char* kWarning = "Warning: settings cannot be saved";

class KeyedApp : public LumoTest::TestApp {
public:
    KeyedApp() { mRegKey = kKey; }
};

std::string SettingsFile() {
    return Lumo::Platform::SettingsStore(Lumo::Platform::ConfigFolder()).FileFor(kKey, "V");
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Takes away the capabilities that let root write into any folder, for this
// process only (it is a forked child).
bool DropFileAccessOverride() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        data[capability / 32].effective &= ~(1u << (capability % 32));
    }
    return syscall(SYS_capset, &header, data) == 0;
}

// Runs a whole application life (start-up, a few updates, a change of
// volume, quit) in a child whose standard error goes to errorsFile.
// Answers the child's exit code: 0 done, 3 the override could not be dropped.
int RunLifeInChild(const std::string& errorsFile, bool withoutOverride) {
    LumoTest::ChildProcess child;
    if (child.Fork() == 0) {
        const int fd = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDERR_FILENO);
        if (withoutOverride && geteuid() == 0 && !DropFileAccessOverride()) {
            _exit(3);
        }
        {
            KeyedApp app;
            app.StartUp();
            for (int update = 0; update < 5; ++update) {
                app.SetMusicVolume(0.1 * update);
                app.StoreSettingInt(update, "LastUpdate");
                app.PerformUpdate();
            }
            app.Quit();
        }
        _exit(0);
    }
    const int status = child.Wait();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class SettingsRobustnessTest : public ::testing::Test {
protected:
    void SetUp() override { mHome.UseAsHome(); }
    LumoTest::TempDir mHome;
};

TEST_F(SettingsRobustnessTest, ADamagedMiddleLineCostsOnlyThatLine) {
    const std::string file = SettingsFile();
    const std::string damaged =
        "FenwoldSettings 1\n"
        "dword MusicVolume=85\n"
        "dword SfxVolume=3\x01\x02\n"
        "string LastPlayer=Anna\n"
        "dword ScreenMode=1\n";
    LumoTest::WriteFile(file, damaged);

    ::testing::internal::CaptureStderr();
    {
        KeyedApp app;
        app.StartUp();
        EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.85);
        EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.85);  // the dropped line: the default
        EXPECT_FALSE(app.mIsWindowed);
        std::string player;
        EXPECT_TRUE(app.FetchSettingString("LastPlayer", player));
        EXPECT_EQ(player, "Anna");
        app.Quit();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("dropped unreadable line 3"), std::string::npos) << said;
    EXPECT_EQ(LumoTest::ReadFile(file + ".corrupt"), damaged);

    KeyedApp next;
    next.LoadSettings();
    std::string player;
    EXPECT_TRUE(next.FetchSettingString("LastPlayer", player));
    EXPECT_EQ(player, "Anna");
    EXPECT_DOUBLE_EQ(next.mMusicVolume, 0.85);
}

TEST_F(SettingsRobustnessTest, SettingsThatCannotBeSavedAreReportedOnce) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        bool withoutOverride;
    };
    const fs::path config = mHome / "config";
    const Case cases[] = {
        {"read-only settings folder",
         [&] {
             fs::create_directories(fs::path(SettingsFile()).parent_path());
             fs::permissions(fs::path(SettingsFile()).parent_path(),
                             fs::perms::owner_read | fs::perms::owner_exec);
         },
         true},
        {"settings file is a folder", [&] { fs::create_directories(SettingsFile()); }, false},
    };
    for (const Case& c : cases) {
        fs::permissions(config, fs::perms::owner_all);
        for (const auto& entry : fs::recursive_directory_iterator(config)) {
            fs::permissions(entry.path(), fs::perms::owner_all);
        }
        fs::remove_all(config);
        fs::create_directories(config);
        c.spoil();
        const std::string errors = (mHome / "errors.txt").string();
        const int code = RunLifeInChild(errors, c.withoutOverride);
        if (code == 3) {
            ADD_FAILURE() << c.what << ": cannot drop the file access override here";
            continue;
        }
        EXPECT_EQ(code, 0) << c.what;
        const std::string said = LumoTest::ReadFile(errors);
        EXPECT_EQ(Count(said, kWarning), 1u) << c.what << ":\n" << said;
        EXPECT_NE(said.find(SettingsFile()), std::string::npos) << c.what << ":\n" << said;
    }
    fs::permissions(fs::path(SettingsFile()).parent_path(), fs::perms::owner_all);
}

// Counts the files renamed into place, per path.
std::map<std::string, int> gRenames;
void CountRename(const std::string& path) {
    ++gRenames[path];
}

TEST_F(SettingsRobustnessTest, EachSettingsFileIsWrittenOncePerBurst) {
    gRenames.clear();
    Lumo::Platform::SetAtomicWriteObserver(CountRename);
    const std::string file = SettingsFile();
    {
        KeyedApp app;
        app.StartUp();  // nine reads and "InProgress"
        EXPECT_EQ(gRenames[file], 1);
        for (int i = 0; i < 10; ++i) {
            app.StoreSettingInt(i, "Counter");
            app.StoreSettingString("Anna", "LastPlayer");
        }
        app.PerformUpdate();
        EXPECT_EQ(gRenames[file], 2);
        app.PerformUpdate();  // nothing changed: nothing written
        EXPECT_EQ(gRenames[file], 2);
        app.Quit();  // every framework value saved
        EXPECT_EQ(gRenames[file], 3);
        app.SaveSettings();  // the same values again: nothing to write
        app.FlushSettings();
        EXPECT_EQ(gRenames[file], 3);
    }
    Lumo::Platform::SetAtomicWriteObserver(nullptr);
    EXPECT_EQ(gRenames[file], 3);
    EXPECT_EQ(gRenames.size(), 1u);
    KeyedApp next;
    int counter = 0;
    EXPECT_TRUE(next.FetchSettingInt("Counter", counter));
    EXPECT_EQ(counter, 9);
}

// A crash report comes after the settings changed since the last update
// have reached the disk.
TEST_F(SettingsRobustnessTest, TheCrashReportHookSavesPendingSettingsFirst) {
    KeyedApp app;
    app.StartUp();
    app.StoreSettingString("Anna", "LastPlayer");
    EXPECT_EQ(LumoTest::ReadFile(SettingsFile()).find("LastPlayer"), std::string::npos);
    app.HideForCrashReport();
    EXPECT_NE(LumoTest::ReadFile(SettingsFile()).find("string LastPlayer=Anna"), std::string::npos);
}

}  // namespace
