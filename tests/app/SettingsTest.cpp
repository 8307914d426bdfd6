/*
 * Tests that the application writes its settings to the settings store under the test key and
 * reads them back from it. SetUp points the home at a temporary folder before each test. Stored
 * reads a raw DWORD from the store without going through the application, so a test can compare
 * what the app wrote with what it later loads. The cases cover volume scaling, the InProgress
 * marker, a restart round trip, which mutes are kept, defaults on bad values, sub-keys, the
 * empty-key switch-off and a repeated Quit.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "AppTestSupport.h"
#include "TempDir.h"
#include "platform/files/UserFolders.h"
#include "platform/settings/SettingsStore.h"

namespace {

constexpr const char* kSettingsKey = "Vantok\\LumoAppFramework\\SettingsTest";

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { mHome.UseAsHome(); }

    uint32_t Stored(const std::string& name) {
        Lumo::Platform::SettingsStore store(Lumo::Platform::ConfigFolder());
        // An all-ones start value makes a failed read show up as a wrong number as well as through
        // the expectation.
        uint32_t value = 0xFFFFFFFF;
        EXPECT_TRUE(store.ReadDWord(kSettingsKey, name, value)) << name;
        return value;
    }

    LumoTest::TempDir mHome;
};

class SettingsKeyedApp : public LumoTest::TestApp {
public:
    // A plain TestApp keeps an empty key, which switches settings off (see
    // EmptyRegistryKeySwitchesSettingsOff), so every test that needs the store uses this subclass.
    SettingsKeyedApp() { mRegKey = kSettingsKey; }
};

TEST_F(SettingsTest, VolumesAreStoredInWholeHundredths) {
    {
        SettingsKeyedApp app;
        // 0.857 must be stored as 85, not 86, so the stored hundredths are cut off rather than
        // rounded; reading back gives 85 / 100 = 0.85.
        app.mMusicVolume = 0.857;
        // 0.2f as a float is slightly above 0.2, so it also yields 20 hundredths.
        app.mSfxVolume = 0.2f;
        app.SaveSettings();
    }
    EXPECT_EQ(Stored("MusicVolume"), 85u);
    EXPECT_EQ(Stored("SfxVolume"), 20u);
    SettingsKeyedApp next;
    next.LoadSettings();
    EXPECT_DOUBLE_EQ(next.mMusicVolume, 0.85);
    EXPECT_DOUBLE_EQ(next.mSfxVolume, 0.20);
}

TEST_F(SettingsTest, InProgressIsOneWhileRunningAndZeroAfterACleanExit) {
    SettingsKeyedApp app;
    app.StartUp();
    EXPECT_EQ(Stored("InProgress"), 1u);
    app.Quit();
    EXPECT_EQ(Stored("InProgress"), 0u);
}

TEST_F(SettingsTest, InProgressStaysOneAfterARunThatDidNotSave) {
    {
        SettingsKeyedApp app;
        // LoadSettings alone already stores InProgress as 1, which marks the run as unfinished
        // until something saves.
        app.LoadSettings();
        app.mSettingsLoaded = false;  // as if the process had died: nothing saves
    }
    EXPECT_EQ(Stored("InProgress"), 1u);
}

TEST_F(SettingsTest, SettingsSurviveARestart) {
    {
        SettingsKeyedApp app;
        app.StartUp();
        app.mMusicVolume = 0.3;
        app.mSfxVolume = 0.6;
        app.mIsWindowed = false;
        app.mPreferredX = 120;
        app.mPreferredY = -1;
        app.mCustomCursors = true;
        app.mWaitForVSync = true;
        // A user mute is stored and comes back as a mute count of 1; nothing here saves or quits,
        // so the values reach the store only when the app is destroyed at the end of the block.
        app.Mute(false);
    }
    SettingsKeyedApp app;
    app.LoadSettings();
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.3);
    EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.6);
    EXPECT_FALSE(app.mIsWindowed);
    EXPECT_EQ(app.mPreferredX, 120);
    EXPECT_EQ(app.mPreferredY, -1);
    EXPECT_TRUE(app.mCustomCursors);
    EXPECT_TRUE(app.mWaitForVSync);
    EXPECT_EQ(app.mMuteCount, 1);
    EXPECT_TRUE(app.IsMuted());
}

TEST_F(SettingsTest, OnlyMutesByTheUserAreStored) {
    struct Case {
        int userMutes;
        int automaticMutes;
        uint32_t stored;
    };
    // Traced: one user mute plus one automatic mute stores 1; two automatic mutes alone store 0,
    // so only user mutes count.
    for (const Case& c : {Case{1, 1, 1}, Case{0, 2, 0}, Case{0, 0, 0}}) {
        SettingsKeyedApp app;
        for (int i = 0; i < c.userMutes; ++i) {
            app.Mute(false);
        }
        for (int i = 0; i < c.automaticMutes; ++i) {
            app.Mute(true);
        }
        app.SaveSettings();
        EXPECT_EQ(Stored("Muted"), c.stored) << c.userMutes << "," << c.automaticMutes;
    }
}

TEST_F(SettingsTest, MissingOrMistypedValuesLeaveTheDefaults) {
    SettingsKeyedApp writer;
    // A string where a DWORD is expected: loading ignores it and keeps the 0.85 default, and
    // FetchSettingInt fails without touching its output (the value stays 7).
    ASSERT_TRUE(writer.StoreSettingString("loud", "MusicVolume"));
    SettingsKeyedApp app;
    app.LoadSettings();
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.85);
    EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.85);
    EXPECT_TRUE(app.mIsWindowed);
    EXPECT_EQ(app.mPreferredX, -1);
    int value = 7;
    EXPECT_FALSE(app.FetchSettingInt("MusicVolume", value));
    EXPECT_EQ(value, 7);
}

TEST_F(SettingsTest, TypedValuesAndSubKeysRoundTrip) {
    SettingsKeyedApp app;
    EXPECT_TRUE(app.StoreSettingString("Anna Berg", "LastPlayer"));
    EXPECT_TRUE(app.StoreSettingFlag("WidescreenAware", true));
    // A backslash in the name addresses a sub-key, so the same name at the top level is not found.
    EXPECT_TRUE(app.StoreSettingString("DrawPrimitive failed", "Test3D\\RuntimeError"));
    std::string text;
    bool flag = false;
    EXPECT_TRUE(app.FetchSettingString("LastPlayer", text));
    EXPECT_EQ(text, "Anna Berg");
    EXPECT_TRUE(app.FetchSettingFlag("WidescreenAware", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(app.FetchSettingString("Test3D\\RuntimeError", text));
    EXPECT_EQ(text, "DrawPrimitive failed");
    EXPECT_FALSE(app.FetchSettingString("RuntimeError", text));
    app.DeleteSettingValue(L"LastPlayer");
    EXPECT_FALSE(app.FetchSettingString("LastPlayer", text));
}

TEST_F(SettingsTest, EmptyRegistryKeySwitchesSettingsOff) {
    LumoTest::TestApp app;
    EXPECT_FALSE(app.StoreSettingInt(3, "Anything"));
    int value = 0;
    EXPECT_FALSE(app.FetchSettingInt("Anything", value));
    app.LoadSettings();
    // With settings switched off, loading still counts as done.
    EXPECT_TRUE(app.mSettingsLoaded);
}

TEST_F(SettingsTest, TextTableEntryReplacesTheRegistryKey) {
    SettingsKeyedApp app;
    // A RegistryKey text entry replaces mRegKey when settings are loaded.
    app.SetMessageText("RegistryKey", L"Vantok\\Other");
    app.LoadSettings();
    EXPECT_EQ(app.mRegKey, "Vantok\\Other");
}

TEST_F(SettingsTest, SecondQuitDoesNothing) {
    SettingsKeyedApp app;
    app.StartUp();
    app.Quit();
    // Clearing the events leaves only those of the second Quit to check.
    app.mEvents.clear();
    app.Quit();
    EXPECT_TRUE(app.mEvents.empty());
}

TEST(VolumeTest, MuteCountsAndVolumesApplyToTheManagers) {
    LumoTest::TempDir home;
    home.UseAsHome();
    LumoTest::TestApp app;
    app.StartUp();
    // Count trace: a user mute gives 1 and an automatic mute 2; the user unmute brings it to 1
    // (still muted) and the automatic unmute to 0; an extra unmute keeps it at 0, not -1.
    app.Mute(false);
    app.Mute(true);
    app.Unmute(false);
    EXPECT_TRUE(app.IsMuted());
    app.Unmute(true);
    EXPECT_FALSE(app.IsMuted());
    app.Unmute(false);  // nothing left to lift
    EXPECT_EQ(app.mMuteCount, 0);
    app.SetMixerVolume(0.4);
    EXPECT_DOUBLE_EQ(app.GetMixerVolume(), 0.4);
    // Setting the mixer volume also changes the reported sound-effect volume.
    EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.4);
    app.Quit();
}

}  // namespace
