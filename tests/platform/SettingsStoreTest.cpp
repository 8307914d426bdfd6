#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "ChildProcess.h"
#include "TempDir.h"
#include "platform/files/AtomicFile.h"
#include "platform/settings/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using Lumo::Platform::SettingsStore;
using Lumo::Platform::SettingType;
using Lumo::Platform::SettingValue;

const std::string kKey = "Vantok\\LumoAppFramework\\FenwoldGame";

// Runs body in a child process and answers how it ended.
template <typename Body>
int RunInChild(Body body) {
    LumoTest::ChildProcess child;
    if (child.Fork() == 0) {
        body();
        _exit(0);
    }
    return child.Wait();
}

TEST(SettingsStore, ValuesOfEveryTypeSurviveAProcessRestart) {
    LumoTest::TempDir temp;
    std::string root = (temp / "config").string();
    int status = RunInChild([&] {
        SettingsStore store(root);
        bool ok = store.WriteDWord(kKey, "MusicVolume", 85) &&
                  store.WriteString(kKey, "LastPlayer", "Anna Berg = 100%\n\xe9") &&
                  store.WriteDWord(kKey, "Muted", 1) &&
                  store.WriteBinary(kKey, "Blob", {0x00, 0xFF, 0x10}) &&
                  store.WriteString(kKey, "Empty", "");
        _exit(ok ? 0 : 1);
    });
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    SettingsStore store(root);
    uint32_t number = 0;
    EXPECT_TRUE(store.ReadDWord(kKey, "MusicVolume", number));
    EXPECT_EQ(number, 85u);
    EXPECT_TRUE(store.ReadDWord(kKey, "muted", number));  // names ignore case
    EXPECT_EQ(number, 1u);
    std::string text;
    EXPECT_TRUE(store.ReadString(kKey, "LastPlayer", text));
    EXPECT_EQ(text, "Anna Berg = 100%\n\xe9");
    EXPECT_TRUE(store.ReadString(kKey, "Empty", text));
    EXPECT_EQ(text, "");
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(store.ReadBinary(kKey, "Blob", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0xFF, 0x10}));
    SettingValue raw;
    EXPECT_TRUE(store.Read(kKey, "MusicVolume", raw));
    EXPECT_EQ(raw.type, SettingType::DWord);
    EXPECT_EQ(raw.data, (std::vector<uint8_t>{85, 0, 0, 0}));
}

TEST(SettingsStore, ValueNameWithBackslashAddressesASubKey) {
    LumoTest::TempDir temp;
    SettingsStore store(temp.Path().string());
    ASSERT_TRUE(store.WriteString(kKey, "Test3D\\RuntimeError", "DrawPrimitive (Tri) 1: x"));
    EXPECT_EQ(store.FileFor(kKey, "Test3D\\RuntimeError"),
              temp.Path().string() + "/Vantok/LumoAppFramework/FenwoldGame/Test3D.settings");
    EXPECT_TRUE(fs::exists(temp / "Vantok/LumoAppFramework/FenwoldGame/Test3D.settings"));
    EXPECT_FALSE(fs::exists(temp / "Vantok/LumoAppFramework/FenwoldGame.settings"));

    std::string text;
    EXPECT_TRUE(store.ReadString(kKey + "\\Test3D", "RuntimeError", text));
    EXPECT_EQ(text, "DrawPrimitive (Tri) 1: x");
    EXPECT_FALSE(store.ReadString(kKey, "RuntimeError", text));
    // Two backslashes split at the last one; a trailing "\" on the key is ignored.
    EXPECT_EQ(store.FileFor(kKey + "\\", "A\\B\\C"),
              temp.Path().string() + "/Vantok/LumoAppFramework/FenwoldGame/A/B.settings");
}

TEST(SettingsStore, WrongTypeIsRefused) {
    LumoTest::TempDir temp;
    SettingsStore store(temp.Path().string());
    ASSERT_TRUE(store.WriteString(kKey, "LastPlayer", "12"));
    uint32_t number = 7;
    EXPECT_FALSE(store.ReadDWord(kKey, "LastPlayer", number));
    EXPECT_EQ(number, 7u);
    ASSERT_TRUE(store.WriteDWord(kKey, "Count", 3));
    std::string text = "kept";
    EXPECT_FALSE(store.ReadString(kKey, "Count", text));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(store.Write(kKey, "Short", SettingType::DWord, "ab", 2));
}

TEST(SettingsStore, MissingValuesAndDeletes) {
    LumoTest::TempDir temp;
    SettingsStore store(temp.Path().string());
    uint32_t number = 0;
    EXPECT_FALSE(store.ReadDWord(kKey, "Is3D", number));
    ASSERT_TRUE(store.WriteDWord(kKey, "Is3D", 1));
    ASSERT_TRUE(store.WriteDWord(kKey, "Other", 2));
    EXPECT_TRUE(store.Delete(kKey, "IS3D"));
    EXPECT_FALSE(store.ReadDWord(kKey, "Is3D", number));
    EXPECT_TRUE(store.ReadDWord(kKey, "Other", number));
    EXPECT_FALSE(store.Delete(kKey, "Is3D"));
    EXPECT_FALSE(store.Delete("Nobody\\Here", "Is3D"));
}

TEST(SettingsStore, RefusesKeysThatWouldLeaveTheRoot) {
    LumoTest::TempDir temp;
    SettingsStore store((temp / "root").string());
    for (const char* key : {"", "..\\evil", "a\\..\\..\\b", "a/b", "a\\\\b", "."})
        EXPECT_FALSE(store.WriteDWord(key, "V", 1)) << key;
    EXPECT_FALSE(store.WriteDWord(kKey, "..\\V", 1));
    EXPECT_FALSE(fs::exists(temp / "evil.settings"));
}

TEST(SettingsStore, AnUnwritableStoreAnswersFalse) {
    LumoTest::TempDir temp;
    // The root is a plain file, so no key file can be created below it; this
    // holds even for a privileged user, unlike a read-only folder.
    LumoTest::WriteFile(temp / "root", "not a folder");
    SettingsStore store((temp / "root").string());
    EXPECT_FALSE(store.WriteDWord(kKey, "MusicVolume", 85));

    // A key file that is a folder cannot be replaced either.
    SettingsStore other((temp / "other").string());
    fs::create_directories(temp / "other" / "Key.settings");
    EXPECT_FALSE(other.WriteDWord("Key", "V", 1));
}

TEST(SettingsStore, ATornWriteLeavesThePreviousFileIntact) {
    LumoTest::TempDir temp;
    std::string root = temp.Path().string();
    SettingsStore store(root);
    ASSERT_TRUE(store.WriteDWord(kKey, "MusicVolume", 85));
    std::string file = store.FileFor(kKey, "MusicVolume");
    std::string before = LumoTest::ReadFile(file);

    // The child's files may not grow past 4 KiB: the write of a large value is
    // cut off part way and the kernel kills the writer with SIGXFSZ, as a
    // crash or power cut in the middle of writing would.
    int status = RunInChild([&] {
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        SettingsStore writer(root);
        writer.WriteBinary(kKey, "Big", std::vector<uint8_t>(100000, 0xAB));
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

    EXPECT_EQ(LumoTest::ReadFile(file), before);
    uint32_t number = 0;
    EXPECT_TRUE(store.ReadDWord(kKey, "MusicVolume", number));
    EXPECT_EQ(number, 85u);
    // The leftover temporary file does not stand in the way of the next write.
    EXPECT_TRUE(store.WriteDWord(kKey, "SfxVolume", 20));
    EXPECT_TRUE(store.ReadDWord(kKey, "MusicVolume", number));
}

TEST(SettingsStore, AFileThatIsNotASettingsFileReadsEmptyAndIsKeptWhenReplaced) {
    LumoTest::TempDir temp;
    SettingsStore store(temp.Path().string());
    std::string file = store.FileFor(kKey, "V");
    const std::string garbage = "FenwoldSettings 9\ndword MusicVolume=85\n\x01\x02 what\n";
    LumoTest::WriteFile(file, garbage);

    uint32_t number = 0;
    EXPECT_FALSE(store.ReadDWord(kKey, "MusicVolume", number));
    EXPECT_EQ(LumoTest::ReadFile(file), garbage);  // reading changes nothing
    EXPECT_FALSE(store.Delete(kKey, "MusicVolume"));
    EXPECT_EQ(LumoTest::ReadFile(file), garbage);

    ASSERT_TRUE(store.WriteDWord(kKey, "V", 5));
    EXPECT_EQ(LumoTest::ReadFile(file + ".corrupt"), garbage);
    EXPECT_TRUE(store.ReadDWord(kKey, "V", number));
    EXPECT_EQ(number, 5u);
}

// One damaged line costs that line only: the values around it still read,
// the next write keeps the damaged file as ".corrupt" and names the line.
TEST(SettingsStore, ADamagedLineIsDroppedAndEveryOtherValueKept) {
    LumoTest::TempDir temp;
    SettingsStore store(temp.Path().string());
    std::string file = store.FileFor(kKey, "V");
    const std::string damaged =
        "FenwoldSettings 1\ndword MusicVolume=85\n\x01\x02 what\nstring LastPlayer=Anna\n";
    LumoTest::WriteFile(file, damaged);

    uint32_t number = 0;
    std::string text;
    EXPECT_TRUE(store.ReadDWord(kKey, "MusicVolume", number));
    EXPECT_EQ(number, 85u);
    EXPECT_TRUE(store.ReadString(kKey, "LastPlayer", text));
    EXPECT_EQ(text, "Anna");
    EXPECT_EQ(LumoTest::ReadFile(file), damaged);

    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(store.WriteDWord(kKey, "SfxVolume", 20));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("dropped unreadable line 3"), std::string::npos) << said;
    EXPECT_NE(said.find(file + ".corrupt"), std::string::npos) << said;
    EXPECT_EQ(LumoTest::ReadFile(file + ".corrupt"), damaged);

    SettingsStore reread(temp.Path().string());
    EXPECT_TRUE(reread.ReadDWord(kKey, "MusicVolume", number));
    EXPECT_EQ(number, 85u);
    EXPECT_TRUE(reread.ReadString(kKey, "LastPlayer", text));
    EXPECT_TRUE(reread.ReadDWord(kKey, "SfxVolume", number));
    EXPECT_EQ(LumoTest::ReadFile(file).find("what"), std::string::npos);
}

// Deferred writes reach the disk only at the flush, once per file however
// many values changed, and every store of the process reads them meanwhile.
TEST(SettingsStore, DeferredWritesReachTheDiskOnceAtTheFlush) {
    LumoTest::TempDir temp;
    SettingsStore store(temp.Path().string());
    store.SetDeferredWrites(true);
    static std::vector<std::string> renamed;
    renamed.clear();
    Lumo::Platform::SetAtomicWriteObserver(
        [](const std::string& path) { renamed.push_back(path); });
    for (uint32_t i = 0; i < 20; ++i) {
        ASSERT_TRUE(store.WriteDWord(kKey, "V" + std::to_string(i), i));
    }
    ASSERT_TRUE(store.WriteString(kKey, "Sub\\Text", "x"));
    const std::string file = store.FileFor(kKey, "V");
    EXPECT_FALSE(fs::exists(file));
    uint32_t number = 0;
    SettingsStore other(temp.Path().string());
    EXPECT_TRUE(other.ReadDWord(kKey, "V7", number));
    EXPECT_EQ(number, 7u);

    std::string failed;
    EXPECT_TRUE(SettingsStore::FlushPendingWrites(failed));
    Lumo::Platform::SetAtomicWriteObserver(nullptr);
    EXPECT_EQ(std::count(renamed.begin(), renamed.end(), file), 1);
    EXPECT_EQ(renamed.size(), 2u);  // the key file and its sub-key file
    EXPECT_NE(LumoTest::ReadFile(file).find("dword V19=19"), std::string::npos);
    EXPECT_TRUE(SettingsStore::FlushPendingWrites(failed));  // nothing left to write
}

// A deferred write into a key file that is a folder fails at once, like an
// immediate one, and leaves nothing pending.
TEST(SettingsStore, DeferredWritesThatCannotBeSavedAnswerFalse) {
    LumoTest::TempDir temp;
    SettingsStore store(temp.Path().string());
    store.SetDeferredWrites(true);
    fs::create_directories(store.FileFor("Key", "V"));
    EXPECT_FALSE(store.WriteDWord("Key", "V", 1));
    std::string failed;
    EXPECT_TRUE(SettingsStore::FlushPendingWrites(failed));
}

TEST(SettingsStore, MalformedFilesNeverCrashAndReadAsEmpty) {
    LumoTest::TempDir temp;
    SettingsStore store(temp.Path().string());
    std::string file = store.FileFor(kKey, "V");
    const char* samples[] = {
        "",
        "FenwoldSettings 2\n",
        "FenwoldSettings 1\ndword V=\n",
        "FenwoldSettings 1\ndword V=99999999999\n",
        "FenwoldSettings 1\nstring V=%4\n",
        "FenwoldSettings 1\nbinary V=abc\n",
        "FenwoldSettings 1\nfloat V=1\n",
        "FenwoldSettings 1\nstring V\n",
    };
    for (const char* sample : samples) {
        LumoTest::WriteFile(file, sample);
        SettingValue value;
        EXPECT_FALSE(store.Read(kKey, "V", value)) << sample;
    }
}

}  // namespace
