// Volume, pan and pitch of sound instances, measured on what the null device
// mixed.
#include <gtest/gtest.h>

#include <cmath>

#include "SoundTestSupport.h"
#include "assets/DSoundInstance.h"

namespace Lumo {
namespace {

// Each case maps a linear volume to hundredths of a decibel. Volumes of 0.043 and below, negatives
// and NaN all give -10000, the same value as volume 0, while 0.05 still gives a finite level.
TEST(SoundVolumeTest, EffectiveVolumesGiveTheirAttenuations) {
    struct Case {
        double volume;
        int hundredthsOfDb;
    };
    // Below 0 the logarithm has no value: silence, as at 0.
    const Case cases[] = {{1.0, 0},        {0.5, -605},          {0.2, -1289},
                          {0.05, -1956},   {0.04, -10000},       {0.0, -10000},
                          {0.043, -10000}, {-1.0 / 9.0, -10000}, {-0.5, -10000},
                          {std::nan(""), -10000}};
    for (const Case& c : cases) {
        EXPECT_EQ(VolumeToAttenuation(c.volume), c.hundredthsOfDb) << "volume " << c.volume;
    }
}

// Twelve semitones up doubles the rate, so 22050 becomes 44100. Ten octaves down from 44100 would
// be about 43 and is raised to 100. Five octaves up would be 1411200 and is lowered to 100000.
TEST(SoundVolumeTest, PitchIsClampedToThePlayableRange) {
    EXPECT_EQ(PitchedFrequency(22050, 12.0), 44100u);
    EXPECT_EQ(PitchedFrequency(44100, -120.0), 100u);
    EXPECT_EQ(PitchedFrequency(44100, 60.0), 100000u);
}

TEST(SoundVolumeTest, AToneAtHalfVolumeRendersAtThatGain) {
    LumoTest::TempDir dir;
    NullSoundRig rig;
    ASSERT_TRUE(rig.LoadTone(dir, 3, "tone", 1, 44100, 44100, 1.0));
    SoundInstance* instance = rig.manager.GetSoundInstance(3);
    ASSERT_NE(instance, nullptr);
    instance->SetVolume(0.5);
    ASSERT_TRUE(instance->Play(true, false));
    const auto mixed = rig.device.Render(4410 * 4);

    // Hundredths of a dB convert to amplitude as 10^(h/2000), so -605 gives 10^-0.3025, about
    // 0.498, which is the gain volume 0.5 should produce.
    const double expectedGain = std::pow(10.0, -605 / 2000.0);
    // The RMS of a full-scale sine is its peak divided by the square root of two.
    const double sourceRms = 32767.0 / std::sqrt(2.0);
    EXPECT_NEAR(LumoTest::Rms(mixed, 0, 2) / sourceRms, expectedGain, expectedGain * 0.01);
    EXPECT_NEAR(LumoTest::Rms(mixed, 1, 2) / sourceRms, expectedGain, expectedGain * 0.01);
}

TEST(SoundVolumeTest, FullRightPanSilencesTheLeftChannel) {
    LumoTest::TempDir dir;
    NullSoundRig rig;
    ASSERT_TRUE(rig.LoadTone(dir, 0, "tone", 2, 44100, 4410, 0.8));
    SoundInstance* instance = rig.manager.GetSoundInstance(0);
    ASSERT_NE(instance, nullptr);
    instance->SetPan(10000);
    ASSERT_TRUE(instance->Play(true, false));
    const auto mixed = rig.device.Render(4410);
    EXPECT_EQ(LumoTest::Rms(mixed, 0, 2), 0.0);
    // The tone was loaded at 0.8, and the right channel must keep at least 0.7 of the full-scale
    // RMS, so panning removes the left side without draining most of the right.
    EXPECT_GT(LumoTest::Rms(mixed, 1, 2), 0.7 * 32767.0 / std::sqrt(2.0));
}

// One octave up plays the sound in half the time.
TEST(SoundVolumeTest, TwelveSemitonesUpPlaysTwiceAsFast) {
    LumoTest::TempDir dir;
    NullSoundRig rig;
    ASSERT_TRUE(rig.LoadTone(dir, 1, "tone", 1, 22050, 2205, 0.5));
    SoundInstance* instance = rig.manager.GetSoundInstance(1);
    ASSERT_NE(instance, nullptr);
    instance->AdjustPitch(12.0);
    ASSERT_TRUE(instance->Play(false, false));
    // Rendering stops 8 frames short of 2205 and then runs 16 more, so playback must end inside
    // that window around the 2205 mark.
    rig.device.Render(2205 - 8);
    EXPECT_TRUE(instance->IsPlaying());
    rig.device.Render(16);
    EXPECT_FALSE(instance->IsPlaying());
}

TEST(SoundVolumeTest, MasterEffectVolumeZeroSilencesPlayingInstancesAtOnce) {
    LumoTest::TempDir dir;
    NullSoundRig rig;
    ASSERT_TRUE(rig.LoadTone(dir, 2, "tone", 1, 44100, 4410, 0.8));
    SoundInstance* instance = rig.manager.GetSoundInstance(2);
    ASSERT_TRUE(instance->Play(true, false));
    EXPECT_GT(LumoTest::Rms(rig.device.Render(1000)), 1000.0);
    // The manager's volume acts on instances that are already playing. Restoring it brings the
    // looped tone back, so zero mutes the instances rather than stopping them.
    rig.manager.SetVolume(0.0);
    EXPECT_EQ(LumoTest::Rms(rig.device.Render(1000)), 0.0);
    rig.manager.SetVolume(1.0);
    EXPECT_GT(LumoTest::Rms(rig.device.Render(1000)), 1000.0);
}

TEST(SoundVolumeTest, TheMixerMasterVolumeScalesEverything) {
    LumoTest::TempDir dir;
    NullSoundRig rig;
    ASSERT_TRUE(rig.LoadTone(dir, 2, "tone", 1, 44100, 44100, 0.8));
    ASSERT_TRUE(rig.manager.GetSoundInstance(2)->Play(true, false));
    const double full = LumoTest::Rms(rig.device.Render(4410));
    rig.manager.SetMasterVolume(0.5);
    EXPECT_EQ(rig.manager.GetMasterVolume(), 0.5);
    // Halving the mixer's master volume halves the RMS of the whole mix to within 1%, a linear
    // scale.
    EXPECT_NEAR(LumoTest::Rms(rig.device.Render(4410)) / full, 0.5, 0.01);
}

}  // namespace
}  // namespace Lumo
