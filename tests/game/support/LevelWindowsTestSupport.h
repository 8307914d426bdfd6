/*
 * Provides fakes and a fixture for testing the level windows. FakePlayScreen is at once the window
 * host, the level-window host and the play-screen services: requests that matter become strings in
 * mLog, brightness is a stored value, and the interface queue advances only when RunInterfaceQueue
 * is called. FakeSoundManager hands the same FakeSoundInstance out for every sound id, so a test
 * can read whether anything is playing and how often everything was stopped. LevelWindowsFixture
 * wires these into the game after the base fixture's setup, and its TearDown unwinds every catalog
 * global and profile setting it changed.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../../world/support/LevelMgrTestSupport.h"
#include "GameWindowsTestSupport.h"
#include "ProfileTestSupport.h"
#include "assets/SoundInstance.h"
#include "assets/SoundManager.h"
#include "core/PathUtils.h"
#include "game/config/ConfigMgr.h"
#include "game/config/TextMgr.h"
#include "game/levelwindows/LevelWindowHost.h"
#include "game/levelwindows/NewUpgradeDialog.h"
#include "game/profile/PlayerProfile.h"
#include "game/shop/ShopScreen.h"
#include "render/MemoryImage.h"
#include "world/level/TLevelMgr.h"
#include "world/toolkit/CmdQueue.h"
#include "world/toolkit/PlayScreenServices.h"

namespace LevelWindowsTest {

// The play screen as the level windows see it: it hosts windows, fades its
// brightness, runs an interface queue and records what the windows ask.
class FakePlayScreen : public GameWindowsTest::FakeScreen,
                       public Lumo::LevelWindowHost,
                       public Lumo::PlayScreenServices {
public:
    // ---- LevelWindowHost ----
    AbstractCmdQueue& GetInterfaceQueue() override { return mInterfaceQueue; }
    // Returns the mutable mStats, so a test can set the level figures the windows read before
    // opening them.
    Lumo::LevelStats& GetLevelStats() override { return mStats; }
    void ApplyGardenUpgrades() override { mLog.push_back("apply upgrades"); }
    void DisplaceTodayScoreBar(const Lumo::Point& at) override {
        // Logged as "score bar from x,y", via Text.
        mLog.push_back("score bar from " + Text(at));
    }
    void SetTodayScoreTextPos(const Lumo::Point& at) override {
        mLog.push_back("score text at " + Text(at));
    }
    // Only the number of tutorial ticks is counted; the elapsed time is ignored.
    void TickTutorial(float) override { ++mTutorialTicks; }
    void ShowSpeedHint(const Lumo::Point& at) override { mLog.push_back("speed hint " + Text(at)); }
    void ShowTendencyHint(const Lumo::Point& at) override {
        mLog.push_back("tendency hint " + Text(at));
    }
    void RestartLevel(const Lumo::LevelStats& stats) override {
        // Only the level's global id is logged, so a test can tell a replay from a start of the
        // next level and see which level each came from.
        mLog.push_back("replay " + std::to_string(stats.levelGlobalId));
    }
    void StartNextLevel(const Lumo::LevelStats& stats) override {
        mLog.push_back("next after " + std::to_string(stats.levelGlobalId));
    }

    // ---- PlayScreenServices ----
    void StartRainSound() override {}
    void StopRainSound() override {}
    void ShowClimateHint(int) override {}
    float GetBrightnessFactor() const override { return mBrightness; }
    // Stores the factor so a fade can be checked through the getter; it starts at 1.
    void SetBrightnessFactor(float factor) override { mBrightness = factor; }
    float GetSunFactor() const override { return 0.0f; }
    void SetSunFactor(float) override {}
    Lumo::WeatherState* GetWeatherState() override { return nullptr; }
    // Fixed to the 800 x 600 size the fixture's level manager is also built with.
    int GetScreenWidth() const override { return 800; }
    int GetScreenHeight() const override { return 600; }

    // Runs the interface queue for updates of 10 ms.
    void RunInterfaceQueue(int updates) {
        // Each update is 10 ms of queue time, so RunInterfaceQueue(50) advances queued commands by
        // half a second.
        for (int i = 0; i < updates; ++i) {
            mInterfaceQueue.Update(0.01f);
        }
    }

    // For example, a point at (12, 30) gives "12,30".
    static std::string Text(const Lumo::Point& at) {
        return std::to_string(at.mX) + "," + std::to_string(at.mY);
    }

    AbstractCmdQueue mInterfaceQueue;
    Lumo::LevelStats mStats;
    float mBrightness = 1.0f;
    int mTutorialTicks = 0;
    std::vector<std::string> mLog;
};

// One instance of the counting sound, recording whether it plays.
class FakeSoundInstance : public Lumo::SoundInstance {
public:
    void Release() override { released = true; }
    void SetBaseVolume(double) override {}
    void SetBasePan(int) override {}
    void AdjustPitch(double) override {}
    void SetVolume(double) override {}
    void SetPan(int) override {}
    // Records the loop flag and ignores the second argument; playing always succeeds.
    bool Play(bool loop, bool) override {
        playing = true;
        looping = loop;
        return true;
    }
    void Stop() override { playing = false; }
    bool IsPlaying() override { return playing; }
    bool IsReleased() override { return released; }
    double GetVolume() override { return 1.0; }

    bool playing = false;
    bool looping = false;
    bool released = false;
};

// Hands out the one fake instance and counts the calls that stop everything.
class FakeSoundManager : public Lumo::SoundManager {
public:
    bool Initialized() override { return true; }
    // No sound is loaded by name: every lookup reports -1.
    int LoadSoundByName(const std::string&) override { return -1; }
    bool LoadSound(unsigned int, const std::string&) override { return false; }
    void ReleaseSound(int) override {}
    void SetVolume(double) override {}
    bool SetBaseVolume(unsigned int, double) override { return true; }
    bool SetBasePan(unsigned int, int) override { return true; }
    // Every id gets the same instance, so a test can check instance.playing without knowing which
    // sound was started.
    Lumo::SoundInstance* GetSoundInstance(unsigned int) override { return &instance; }
    void ReleaseSounds() override {}
    void ReleaseChannels() override {}
    double GetMasterVolume() override { return 1.0; }
    void SetMasterVolume(double) override {}
    void SpareHook() override {}
    void SetCooperativeWindow(Lumo::Platform::Window*, bool) override {}
    // Counts the calls and also stops the shared instance, as a real stop-all would.
    void StopAllSounds() override {
        ++stopAll;
        instance.playing = false;
    }
    int GetFreeSoundId() override { return -1; }
    int GetNumSounds() override { return 0; }

    FakeSoundInstance instance;
    int stopAll = 0;
};

// The game windows' fixture with a play screen hosting the windows, the
// small shop file of the profile tests, an empty player profile and a level
// catalogue of the test's own.
class LevelWindowsFixture : public GameWindowsTest::GameWindowsFixture {
protected:
    void SetUp() override {
        GameWindowsFixture::SetUp();
        // A trailing slash is appended because the folder is passed on as a prefix string.
        mDataFolder = (mHome / "data").string() + "/";
        std::filesystem::create_directories(mDataFolder);
        Lumo::SetUserDataFolder(mDataFolder);
        // The shop file is written before ConfigMgr is built on it and loaded.
        LumoTest::WriteFile(mHome / "all.xml", ProfileTest::kShopXml);
        mConfig = std::make_unique<Lumo::ConfigMgr>((mHome / "all.xml").string());
        mConfig->Load();
        // The profile is reset before options and name are set, so neither survives from an
        // earlier test.
        Profile().Reset();
        Profile().SetOptions(&mOptions);
        Profile().SetName(L"Tester");
        Lumo::ResCatalog::FONT_HOBOSTD14 = &mFont;
        // Sizes the pictures that stand in for the catalog's button and mail images.
        mButtonPicture.SetSize(180, 52);
        mMailPicture.SetSize(48, 40);
        Lumo::ResCatalog::button_green_norm = &mButtonPicture;
        Lumo::ResCatalog::new_mail = &mMailPicture;
        // Two distinct ids, so a test can tell which of the two sounds was requested.
        Lumo::ResCatalog::SOUND_magazine_appearance = kSoundMagazine;
        Lumo::ResCatalog::SOUND_points_count_stop = kSoundCountStop;
        // Raw pointers to fixture members: the game must not outlive the fixture or delete these.
        mGame->mSoundManager = &mSounds;
        mGame->mPlayScreen = &mScreen;
        // Called last, once the game has the screen, sounds, fonts and pictures in place.
        HostOn(mScreen);
    }
    void TearDown() override {
        // The application deletes its sound manager; this one is the fixture's.
        mGame->mSoundManager = nullptr;
        // The base teardown runs only after the sound manager pointer is cleared.
        GameWindowsFixture::TearDown();
        Profile().Reset();
        // Options are cleared after the reset, because mOptions is a fixture member that will be
        // destroyed.
        Profile().SetOptions(nullptr);
        Lumo::SetUserDataFolder("");
        Lumo::ResCatalog::FONT_HOBOSTD14 = nullptr;
        Lumo::ResCatalog::button_green_norm = nullptr;
        Lumo::ResCatalog::new_mail = nullptr;
        Lumo::ResCatalog::SOUND_magazine_appearance = 0;
        Lumo::ResCatalog::SOUND_points_count_stop = 0;
    }

    // Levels read from a levels file of the test's own; "worm" is the one
    // pest kind.
    void LoadLevels(const std::string& xml) {
        LumoTest::WriteFile(mHome / "levels.xml", xml);
        LumoTest::WriteFile(mHome / "properties" / "pests.xml",
                            R"(<Pests><Pest name="worm" type="0" /></Pests>)");
        // The scene folder is entered only for the load; ASSERT_TRUE returns from this function
        // early, so a test should check HasFatalFailure afterwards.
        LevelMgrTest::InSceneFolder folder(mHome.Path().string());
        ASSERT_TRUE(folder.Ok());
        // Sized like the fake screen's 800 x 600.
        mLevels = std::make_unique<Lumo::TLevelMgr>(800, 600);
        ASSERT_TRUE(mLevels->LoadLevels("levels.xml"));
    }
    // Unlocks the game-shop item and gives it to the player's force-buy list.
    void ForceGameItem(const std::string& name) {
        // Fails the test if the shop has no item of that name to unlock.
        ASSERT_TRUE(mConfig->GetGameShop()->UnlockItemByName(name));
        Profile().mForceBuyNames.push_back(name);
    }
    size_t Count(const std::string& entry) const {
        // Counts exact matches among the game's logged entries; a prefix does not count.
        return static_cast<size_t>(std::count(mGame->mLog.begin(), mGame->mLog.end(), entry));
    }

    static Lumo::PlayerProfile& Profile() { return Lumo::PlayerProfile::GetInstance(); }

    static constexpr int kSoundMagazine = 9003;
    static constexpr int kSoundCountStop = 9004;

    Lumo::MemoryImage mButtonPicture;
    Lumo::MemoryImage mMailPicture;
    FakePlayScreen mScreen;
    FakeSoundManager mSounds;
    std::string mDataFolder;
    std::unique_ptr<Lumo::ConfigMgr> mConfig;
    std::unique_ptr<Lumo::TLevelMgr> mLevels;
    ProfileTest::RecordingOptions mOptions;
};

}  // namespace LevelWindowsTest
