// The 256 sound ids and the 32 instance slots of the sound manager.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "assets/SoundInstance.h"
#include "data/DataLoad.h"

namespace Lumo {
namespace {

namespace fs = std::filesystem;

// After 32 instances the next request gets nothing, and id 256 is out of range.
TEST(SoundSlotsTest, ThirtyTwoLoopingInstancesFillEverySlot) {
    LumoTest::TempDir dir;
    NullSoundRig rig;
    ASSERT_TRUE(rig.LoadTone(dir, 255, "tone", 1, 22050, 2205, 0.1));
    for (int i = 0; i < DSoundManager::kMaxInstances; ++i) {
        SoundInstance* instance = rig.manager.GetSoundInstance(255);
        ASSERT_NE(instance, nullptr) << i;
        ASSERT_TRUE(instance->Play(true, false));
    }
    EXPECT_EQ(rig.manager.GetSoundInstance(255), nullptr);
    EXPECT_EQ(rig.manager.GetSoundInstance(256), nullptr);
    // All 32 really mix: 32 equal in-phase voices sum to 32 times one.
    const auto mixed = rig.device.Render(100);
    // Left sample of output frame 50 is compared with source frame 25, since the 22050 Hz tone is
    // doubled. The tolerance allows two units of rounding per voice.
    EXPECT_NEAR(mixed[2 * 50],
                32 * static_cast<int>(LumoTest::SineTone(1, 22050, 2205, 441, 0.1)[25]), 32 * 2);
}

// 441 frames at 44100 Hz render one to one, so 451 frames carry instance 7 past its end. Its slot
// then frees while the other 31 still loop.
TEST(SoundSlotsTest, AnEndedAutoReleaseInstanceFreesItsSlot) {
    LumoTest::TempDir dir;
    NullSoundRig rig;
    ASSERT_TRUE(rig.LoadTone(dir, 4, "short", 1, 44100, 441, 0.1));
    SoundInstance* once = nullptr;
    for (int i = 0; i < DSoundManager::kMaxInstances; ++i) {
        SoundInstance* instance = rig.manager.GetSoundInstance(4);
        ASSERT_NE(instance, nullptr);
        if (i == 7) {
            once = instance;
            ASSERT_TRUE(instance->Play(false, true));
        } else {
            ASSERT_TRUE(instance->Play(true, false));
        }
    }
    EXPECT_EQ(rig.manager.GetSoundInstance(4), nullptr);
    rig.device.Render(441 + 10);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_NE(rig.manager.GetSoundInstance(4), nullptr);
}

// With ticks moved on, a request succeeds once, taking only the released slot. The next request
// fails and instance 0 keeps playing.
TEST(SoundSlotsTest, AReleasedInstanceGivesItsSlotToTheNextRequest) {
    LumoTest::TempDir dir;
    NullSoundRig rig;
    ASSERT_TRUE(rig.LoadTone(dir, 4, "tone", 1, 44100, 441, 0.1));
    std::vector<SoundInstance*> instances;
    for (int i = 0; i < DSoundManager::kMaxInstances; ++i) {
        instances.push_back(rig.manager.GetSoundInstance(4));
        ASSERT_TRUE(instances.back()->Play(true, false));
    }
    EXPECT_EQ(rig.manager.GetSoundInstance(4), nullptr);
    instances[12]->Release();
    EXPECT_FALSE(instances[12]->IsPlaying());
    rig.ticks = 5000;  // the reclaim pass runs too, and deletes only the released one
    EXPECT_NE(rig.manager.GetSoundInstance(4), nullptr);
    EXPECT_EQ(rig.manager.GetSoundInstance(4), nullptr);
    EXPECT_TRUE(instances[0]->IsPlaying());
}

// StopAllSounds stops both instances but marks only the auto-release one as released. Nothing is
// mixed afterwards.
TEST(SoundSlotsTest, StopAllSoundsLeavesAutoReleaseInstancesReclaimable) {
    LumoTest::TempDir dir;
    NullSoundRig rig;
    ASSERT_TRUE(rig.LoadTone(dir, 9, "tone", 1, 44100, 44100, 0.1));
    SoundInstance* looping = rig.manager.GetSoundInstance(9);
    SoundInstance* once = rig.manager.GetSoundInstance(9);
    ASSERT_TRUE(looping->Play(true, false));
    ASSERT_TRUE(once->Play(false, true));
    rig.manager.StopAllSounds();
    EXPECT_FALSE(looping->IsPlaying());
    EXPECT_FALSE(looping->IsReleased());
    EXPECT_TRUE(once->IsReleased());
    EXPECT_EQ(LumoTest::Rms(rig.device.Render(100)), 0.0);
}

TEST(SoundSlotsTest, ASilentManagerAnswersLoadsAndHandsOutInstancesThatDoNotPlay) {
    // With no mixer, a load reports success even for a missing file but counts nothing. Instances
    // are still handed out; their Play fails and they report released.
    DSoundManager silent(std::shared_ptr<Platform::AudioMixer>(), false);
    EXPECT_FALSE(silent.Initialized());
    EXPECT_TRUE(silent.LoadSound(7, "no/such/sound"));
    EXPECT_EQ(silent.GetNumSounds(), 0);
    EXPECT_EQ(silent.GetFreeSoundId(), 0);
    SoundInstance* instance = silent.GetSoundInstance(200);
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(instance->Play(false, true));
    EXPECT_FALSE(instance->IsPlaying());
    EXPECT_TRUE(instance->IsReleased());
}

// Named loads take ids from 255 downward, and a repeated name returns its first id. GetFreeSoundId
// still answers 0 because the low ids stay empty.
TEST(SoundSlotsTest, LoadingByNameFillsIdsFromTheTopAndRemembersNames) {
    LumoTest::TempDir dir;
    NullSoundRig rig;
    for (const char* stem : {"a", "b"}) {
        LumoTest::WriteFile(dir / (std::string(stem) + ".wav"),
                            LumoTest::WavFileBytes({128, 128}, 1, 22050, 8));
    }
    const std::string a = (dir / "a").string();
    EXPECT_EQ(rig.manager.LoadSoundByName(a), 255);
    EXPECT_EQ(rig.manager.LoadSoundByName((dir / "b").string()), 254);
    EXPECT_EQ(rig.manager.LoadSoundByName(a), 255);
    EXPECT_EQ(rig.manager.GetNumSounds(), 2);
    EXPECT_EQ(rig.manager.GetFreeSoundId(), 0);
    // After ReleaseSounds the top id is reused, and a missing file gives -1.
    rig.manager.ReleaseSounds();
    EXPECT_EQ(rig.manager.GetNumSounds(), 0);
    EXPECT_EQ(rig.manager.LoadSoundByName(a), 255);
    EXPECT_EQ(rig.manager.LoadSoundByName((dir / "missing").string()), -1);
}

// Ids that name one file, under any spelling, share its decoded samples, and
// each plays until it is released itself.
TEST(SoundSlotsTest, IdsThatNameOneFileShareItsSamples) {
    LumoTest::TempDir dir;
    NullSoundRig rig;
    LumoTest::WriteFile(dir / "sounds/drop.wav",
                        LumoTest::WavFileBytes(std::vector<uint8_t>(4000, 200), 1, 22050, 8));
    const std::string folder = dir.Path().string();
    ASSERT_TRUE(rig.manager.LoadSound(3, folder + "/sounds/drop"));
    ASSERT_TRUE(rig.manager.LoadSound(4, folder + "/SOUNDS//./Drop"));
    ASSERT_TRUE(rig.manager.LoadSound(5, folder + "\\sounds\\drop"));
    EXPECT_EQ(rig.manager.LoadSoundByName(folder + "/Sounds/DROP"), 3);

    rig.manager.ReleaseSound(3);
    for (unsigned id : {4u, 5u}) {
        SoundInstance* instance = rig.manager.GetSoundInstance(id);
        ASSERT_NE(instance, nullptr) << id;
        EXPECT_TRUE(instance->Play(false, true));
    }
    EXPECT_GT(LumoTest::Rms(rig.device.Render(100)), 0.0);
    EXPECT_EQ(rig.manager.GetSoundInstance(3), nullptr);
}

// What one id plays on its own, as loud as it sounds.
double LevelOf(NullSoundRig& rig, unsigned id) {
    rig.manager.StopAllSounds();
    rig.device.Render(10);
    SoundInstance* instance = rig.manager.GetSoundInstance(id);
    if (instance == nullptr || !instance->Play(false, true))
        return -1;
    return LumoTest::Rms(rig.device.Render(50));
}

// A later load of a file that was rewritten in place since an id took its
// samples decodes it again; the id loaded before keeps what it had, and the
// name it was loaded under still answers it.
TEST(SoundSlotsTest, ALaterLoadReadsAFileRewrittenSinceTheLoadBefore) {
    LumoTest::TempDir dir;
    NullSoundRig rig;
    const fs::path file = dir / "sounds/drop.wav";
    const std::string name = (dir / "sounds/drop").string();
    const auto rewrite = [&file](uint8_t sample, size_t count) {
        const auto written = fs::last_write_time(file);
        LumoTest::WriteFile(
            file, LumoTest::WavFileBytes(std::vector<uint8_t>(count, sample), 1, 22050, 8));
        // Later than before even where the clock of file times is coarse.
        fs::last_write_time(file, written + std::chrono::seconds(2));
    };
    // The samples go from 200 to 150 to 140, that is 72, 22 and 12 steps above the 8-bit midpoint
    // of 128. Each load is expected to sound quieter than the one before.
    LumoTest::WriteFile(file, LumoTest::WavFileBytes(std::vector<uint8_t>(4000, 200), 1, 22050, 8));
    {
        DataLoadScope first(std::make_shared<DataLoad>());
        ASSERT_TRUE(rig.manager.LoadSound(3, name));
        ASSERT_TRUE(rig.manager.LoadSound(4, (dir / "SOUNDS/Drop").string()));
    }
    const double loud = LevelOf(rig, 3);
    EXPECT_DOUBLE_EQ(LevelOf(rig, 4), loud);

    // The same size, only the file's times tell.
    rewrite(150, 4000);
    {
        DataLoadScope second(std::make_shared<DataLoad>());
        ASSERT_TRUE(rig.manager.LoadSound(5, (dir / "sounds/DROP").string()));
    }
    const double quieter = LevelOf(rig, 5);
    EXPECT_GT(quieter, 0.0);
    EXPECT_LT(quieter, loud);
    EXPECT_DOUBLE_EQ(LevelOf(rig, 3), loud);

    rewrite(140, 6000);
    {
        DataLoadScope third(std::make_shared<DataLoad>());
        ASSERT_TRUE(rig.manager.LoadSound(6, name));
    }
    EXPECT_LT(LevelOf(rig, 6), quieter);
    // The name still answers id 3, even though id 6 loaded the rewritten file under the same name.
    EXPECT_EQ(rig.manager.LoadSoundByName(name), 3);
}

}  // namespace
}  // namespace Lumo
