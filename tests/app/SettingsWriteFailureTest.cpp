// A settings write that the store could not make answers false to the game,
// and a demo carries that answer, not an invented success.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "AppTestSupport.h"
#include "TempDir.h"
#include "platform/settings/SettingsStore.h"

namespace {

constexpr const char* kWriteFailureKey = "Test\\WriteFailure";

class SettingsWriteFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        mHome.UseAsHome();
        // The configuration folder is a plain file: no key file can be made
        // below it, whoever runs the test.
        std::filesystem::remove_all(mHome / "config");
        LumoTest::WriteFile(mHome / "config", "not a folder");
    }
    void UseWritableConfig() {
        std::filesystem::remove(mHome / "config");
        std::filesystem::create_directories(mHome / "writable");
        setenv("XDG_CONFIG_HOME", (mHome / "writable").c_str(), 1);
    }

    LumoTest::TempDir mHome;
};

TEST_F(SettingsWriteFailureTest, EveryKindOfWriteAnswersFalse) {
    LumoTest::TestApp app;
    app.mRegKey = kWriteFailureKey;
    EXPECT_FALSE(app.StoreSettingInt(85, "MusicVolume"));
    EXPECT_FALSE(app.StoreSettingString("Anna", "LastPlayer"));
    EXPECT_FALSE(app.StoreSettingFlag("Muted", true));
    EXPECT_FALSE(app.StoreSettingString("text", "Test3D\\RuntimeError"));
    int value = -1;
    EXPECT_FALSE(app.FetchSettingInt("MusicVolume", value));
    EXPECT_EQ(value, -1);
}

TEST_F(SettingsWriteFailureTest, ADemoReplaysTheFailedAnswerAndLeavesTheStoreAlone) {
    const std::string demoPath = (mHome / "failure.dmo").string();
    {
        LumoTest::TestApp app;
        app.mRegKey = kWriteFailureKey;
        app.mProductVersion = "1.00";
        app.mDemoFilePath = demoPath;
        app.mRecordingDemo = true;
        app.mUpdateCount = 1;
        EXPECT_FALSE(app.StoreSettingInt(85, "MusicVolume"));
        app.mUpdateCount = 2;
        app.WriteDemoFile();
        app.mRecordingDemo = false;
    }

    // The replay runs where the store works; the recorded answer still rules.
    UseWritableConfig();
    LumoTest::TestApp app;
    app.mRegKey = kWriteFailureKey;
    app.mProductVersion = "1.00";
    app.mDemoFilePath = demoPath;
    app.mPlayingDemo = true;
    std::string error;
    ASSERT_TRUE(app.ReadDemoFile(error)) << error;
    app.mUpdateCount = 1;
    EXPECT_FALSE(app.StoreSettingInt(85, "MusicVolume"));
    app.mPlayingDemo = false;

    Lumo::Platform::SettingsStore store((mHome / "writable").string());
    uint32_t stored = 0;
    EXPECT_FALSE(store.ReadDWord(kWriteFailureKey, "MusicVolume", stored));
}

}  // namespace
