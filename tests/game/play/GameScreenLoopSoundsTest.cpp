#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TempDir.h"
#include "assets/DSoundManager.h"
#include "assets/SoundInstance.h"
#include "assets/SoundManager.h"
#include "catalog/ResCatalog.h"
#include "game/app/GameApp.h"
#include "game/play/GameScreen.h"

namespace {

class FakeInstance : public Lumo::SoundInstance {
public:
    void Release() override { released = true; }
    void SetBaseVolume(double volume) override { baseVolume = volume; }
    void SetBasePan(int) override {}
    void AdjustPitch(double) override {}
    void SetVolume(double) override {}
    void SetPan(int value) override { pan = value; }
    bool Play(bool isLooping, bool isAutoRelease) override {
        looping = isLooping;
        autoRelease = isAutoRelease;
        return true;
    }
    void Stop() override {}
    bool IsPlaying() override { return !released; }
    bool IsReleased() override { return released; }
    double GetVolume() override { return 1.0; }

    bool released = false;
    bool looping = false;
    bool autoRelease = false;
    double baseVolume = 1.0;
    int pan = -1;
};

// Hands out instances until its free slots run out.
class FakeSounds : public Lumo::SoundManager {
public:
    bool Initialized() override { return true; }
    int LoadSoundByName(const std::string&) override { return -1; }
    bool LoadSound(unsigned int, const std::string&) override { return false; }
    void ReleaseSound(int) override {}
    void SetVolume(double) override {}
    bool SetBaseVolume(unsigned int, double) override { return true; }
    bool SetBasePan(unsigned int, int) override { return true; }
    Lumo::SoundInstance* GetSoundInstance(unsigned int id) override {
        if (freeSlots == 0) {
            return nullptr;
        }
        --freeSlots;
        requested.push_back(id);
        instances.push_back(std::make_unique<FakeInstance>());
        return instances.back().get();
    }
    void ReleaseSounds() override {}
    void ReleaseChannels() override {}
    double GetMasterVolume() override { return 1.0; }
    void SetMasterVolume(double) override {}
    void SpareHook() override {}
    void SetCooperativeWindow(Lumo::Platform::Window*, bool) override {}
    void StopAllSounds() override {}
    int GetFreeSoundId() override { return -1; }
    int GetNumSounds() override { return 0; }

    int freeSlots = 32;
    std::vector<unsigned int> requested;
    std::vector<std::unique_ptr<FakeInstance>> instances;
};

class GameScreenLoopSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mHome.UseAsHome();
        mPreviousSounds = mApp.mSoundManager;
        mApp.mSoundManager = &mSounds;
        mPreviousRainId = Lumo::ResCatalog::SOUND_rain;
        Lumo::ResCatalog::SOUND_rain = 12;
        mPreviousTickingId = Lumo::ResCatalog::SOUND_ticking;
        Lumo::ResCatalog::SOUND_ticking = 13;
    }
    void TearDown() override {
        mScreen.reset();
        mApp.mSoundManager = mPreviousSounds;
        Lumo::ResCatalog::SOUND_rain = mPreviousRainId;
        Lumo::ResCatalog::SOUND_ticking = mPreviousTickingId;
    }

    LumoTest::TempDir mHome;
    Lumo::GameApp mApp;
    FakeSounds mSounds;
    // The manager of a machine without a sound device: no instance plays.
    Lumo::DSoundManager mSilentSounds{std::shared_ptr<Lumo::Platform::AudioMixer>(), false};
    std::unique_ptr<Lumo::GameScreen> mScreen;
    Lumo::SoundManager* mPreviousSounds = nullptr;
    int mPreviousRainId = -1;
    int mPreviousTickingId = -1;
};

TEST_F(GameScreenLoopSoundsTest, TheScreenIsTheOnePublishedInstanceWhileItLives) {
    mScreen = std::make_unique<Lumo::GameScreen>(&mApp);
    EXPECT_EQ(Lumo::GameScreen::GetInstance(), mScreen.get());
    EXPECT_EQ(mScreen->GetLevelState(), Lumo::GameScreen::kLevelRunning);
    mScreen.reset();
    EXPECT_EQ(Lumo::GameScreen::GetInstance(), nullptr);
}

TEST_F(GameScreenLoopSoundsTest, RainLoopsOnceAndTheLastStopGivesTheMusicVolumeBack) {
    mApp.SetMusicVolume(0.6);
    mScreen = std::make_unique<Lumo::GameScreen>(&mApp);
    mScreen->StartRainSound();
    mScreen->StartRainSound();  // already playing: no second instance
    ASSERT_EQ(mSounds.instances.size(), 1u);
    EXPECT_EQ(mSounds.requested[0], 12u);
    EXPECT_TRUE(mSounds.instances[0]->looping);
    EXPECT_FALSE(mSounds.instances[0]->autoRelease);  // the screen releases it
    EXPECT_EQ(mSounds.instances[0]->pan, 0);
    EXPECT_EQ(mScreen->GetLoopSounds().GetCount(), 1);

    mApp.SetMusicVolume(0.2);  // something lowered the music meanwhile
    mScreen->StopRainSound();
    EXPECT_TRUE(mSounds.instances[0]->released);
    EXPECT_EQ(mScreen->GetLoopSounds().GetCount(), 0);
    EXPECT_DOUBLE_EQ(mApp.GetMusicVolume(), 0.6);
}

// Without a sound device no loop plays. The hurry-up ticking started in the
// last eighth of a level must still be the screen's when the level ends: the
// manager's reclaim pass (at most once a second, when a fruit or a leaf asks
// for a sound) may not delete it while the screen holds it.
TEST_F(GameScreenLoopSoundsTest, ALoopThatCannotPlayStaysTheScreensUntilItStops) {
    uint32_t ticks = 5000;
    mSilentSounds.SetTickSource([&ticks] { return ticks; });
    mApp.mSoundManager = &mSilentSounds;
    mScreen = std::make_unique<Lumo::GameScreen>(&mApp);
    mScreen->StartTickingSound();
    ASSERT_TRUE(mScreen->GetLoopSounds().IsPlaying(Lumo::LevelLoopSounds::kTicking));
    // Every other slot is taken by an instance its holder keeps.
    std::vector<Lumo::SoundInstance*> held;
    for (int i = 1; i < Lumo::DSoundManager::kMaxInstances; ++i) {
        held.push_back(mSilentSounds.GetSoundInstance(1));
        ASSERT_NE(held.back(), nullptr);
    }
    ticks += 2000;
    // The reclaim pass finds nothing to delete: the ticking keeps its slot.
    EXPECT_EQ(mSilentSounds.GetSoundInstance(1), nullptr);

    mScreen->StopTickingSound();
    EXPECT_FALSE(mScreen->GetLoopSounds().IsPlaying(Lumo::LevelLoopSounds::kTicking));
    EXPECT_NE(mSilentSounds.GetSoundInstance(1), nullptr);  // its slot is free again
    for (Lumo::SoundInstance* instance : held) {
        instance->Release();
    }
}

TEST_F(GameScreenLoopSoundsTest, AStopWithoutAStartKeepsTheCountAtZeroAndRestoresTheMusic) {
    mApp.SetMusicVolume(0.7);
    mScreen = std::make_unique<Lumo::GameScreen>(&mApp);
    mApp.SetMusicVolume(0.1);
    mScreen->StopTickingSound();
    mScreen->StopLightLoop();
    EXPECT_EQ(mScreen->GetLoopSounds().GetCount(), 0);
    EXPECT_DOUBLE_EQ(mApp.GetMusicVolume(), 0.7);
}

TEST_F(GameScreenLoopSoundsTest, WithNoFreeInstanceTheLoopIsNeitherStartedNorCounted) {
    mSounds.freeSlots = 0;
    mScreen = std::make_unique<Lumo::GameScreen>(&mApp);
    mScreen->StartRainSound();
    EXPECT_FALSE(mScreen->GetLoopSounds().IsPlaying(Lumo::LevelLoopSounds::kRain));
    EXPECT_EQ(mScreen->GetLoopSounds().GetCount(), 0);
}

TEST_F(GameScreenLoopSoundsTest, MutingSilencesPlayingLoopsAndReleasingKeepsTheCount) {
    mScreen = std::make_unique<Lumo::GameScreen>(&mApp);
    mScreen->StartRainSound();
    mScreen->MuteLevelSounds(true);
    EXPECT_DOUBLE_EQ(mSounds.instances[0]->baseVolume, 0.0);
    mScreen->MuteLevelSounds(false);
    EXPECT_DOUBLE_EQ(mSounds.instances[0]->baseVolume, 1.0);
    mScreen->ReleaseLoopSounds();
    EXPECT_TRUE(mSounds.instances[0]->released);
    EXPECT_EQ(mScreen->GetLoopSounds().GetCount(), 1);
}

TEST_F(GameScreenLoopSoundsTest, TheSKeySwitchesTheEffectsOffAndBackToThePlayersVolume) {
    mScreen = std::make_unique<Lumo::GameScreen>(&mApp);
    // Each key is released once, from the volume before it.
    struct Case {
        int key;
        double before;
        double after;
    };
    const Case cases[] = {
        {83, 0.2, 0.0},                    // off
        {115, 0.0, 0.2},                   // back on at the player's volume, not at full
        {83, 0.79, 0.0},                   // off again from another volume
        {83, 0.0, 0.79}, {115, 0.0, 1.0},  // the player set nothing: on at full volume
        {65, 0.5, 0.5},                    // another key
    };
    for (const Case& c : cases) {
        mApp.SetSfxVolume(c.before);
        mScreen->KeyUp(c.key);
        EXPECT_DOUBLE_EQ(mApp.GetSfxVolume(), c.after) << c.key << " from " << c.before;
    }
}

}  // namespace
