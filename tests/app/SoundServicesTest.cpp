// The application's sound services on the real sound manager (on the null
// device) and its choice of music player.
#include <gtest/gtest.h>

#include <memory>

#include "AppTestSupport.h"
#include "AudioTestSupport.h"
#include "TempDir.h"
#include "assets/BassMusicInterface.h"
#include "assets/DSoundManager.h"
#include "assets/FModMusicInterface.h"
#include "platform/audio/AudioOutput.h"

namespace {

// Backs the app with a real sound manager on a shared mixer that a null device renders, so tests
// can read the mixed samples back through device.Render.
struct SoundApp : LumoTest::TestApp {
    std::shared_ptr<Lumo::Platform::AudioMixer> mixer =
        std::make_shared<Lumo::Platform::AudioMixer>();
    Lumo::Platform::NullAudioDevice device{mixer};
    // Kept as a typed pointer so tests can call manager members such as LoadSound and GetVolume
    // directly.
    Lumo::DSoundManager* manager = new Lumo::DSoundManager(mixer, false);

    SoundApp() { mSoundManager = manager; }
};

TEST(SoundServicesTest, TheMusicPlayerFollowsTheSoundSettings) {
    SoundApp app;
    // With no sound, the player is neither the Bass nor the FMod one and refuses to load; with
    // sound on, mUseFMod picks FMod and otherwise Bass is used.
    app.mNoSound = true;
    std::unique_ptr<Lumo::MusicInterface> silent(app.CreateMusicPlayer(nullptr));
    EXPECT_EQ(dynamic_cast<Lumo::BassMusicInterface*>(silent.get()), nullptr);
    EXPECT_EQ(dynamic_cast<Lumo::FModMusicInterface*>(silent.get()), nullptr);
    EXPECT_FALSE(silent->LoadMusic(1, "anything.ogg"));

    app.mNoSound = false;
    app.mUseFMod = true;
    std::unique_ptr<Lumo::MusicInterface> samples(app.CreateMusicPlayer(nullptr));
    EXPECT_NE(dynamic_cast<Lumo::FModMusicInterface*>(samples.get()), nullptr);

    app.mUseFMod = false;
    std::unique_ptr<Lumo::MusicInterface> streams(app.CreateMusicPlayer(nullptr));
    EXPECT_NE(dynamic_cast<Lumo::BassMusicInterface*>(streams.get()), nullptr);
}

TEST(SoundServicesTest, PlayingASoundIdIsHeardAndMutingSilencesIt) {
    LumoTest::TempDir dir;
    SoundApp app;
    // One second of a 441 Hz mono tone at 44100 Hz and half amplitude.
    const auto tone = LumoTest::SineTone(1, 44100, 44100, 441.0, 0.5);
    LumoTest::WriteFile(dir / "tone.wav",
                        LumoTest::WavFileBytes(LumoTest::SampleBytes(tone), 1, 44100, 16));
    ASSERT_TRUE(app.manager->LoadSound(12, (dir / "tone").string()));
    app.SetSfxVolume(1.0);
    // A pan of -10000 sends everything to the left channel: with a stride of 2, channel 0 is loud
    // and channel 1 is exactly silent over 4410 frames (0.1 s).
    app.PlaySoundIdPan(12, -10000);
    auto mixed = app.device.Render(4410);
    EXPECT_GT(LumoTest::Rms(mixed, 0, 2), 5000.0);
    EXPECT_EQ(LumoTest::Rms(mixed, 1, 2), 0.0);

    // A user mute brings the manager volume to 0; unmuting restores the 1.0 set by SetSfxVolume.
    app.Mute(false);
    EXPECT_EQ(app.manager->GetVolume(), 0.0);
    EXPECT_EQ(LumoTest::Rms(app.device.Render(4410)), 0.0);
    app.Unmute(false);
    EXPECT_EQ(app.manager->GetVolume(), 1.0);
    EXPECT_GT(LumoTest::Rms(app.device.Render(4410)), 1000.0);
}

TEST(SoundServicesTest, APlayedSoundReleasesItselfWhenDone) {
    LumoTest::TempDir dir;
    SoundApp app;
    LumoTest::WriteFile(dir / "click.wav",
                        LumoTest::WavFileBytes(LumoTest::SampleBytes({1000, 1000}), 1, 44100, 16));
    ASSERT_TRUE(app.manager->LoadSound(3, (dir / "click").string()));
    // Fills every instance slot, so the later lookup succeeds only if the finished instances were
    // released.
    for (int i = 0; i < Lumo::DSoundManager::kMaxInstances; ++i) {
        app.PlaySoundId(3);
    }
    app.device.Render(10);
    // Every slot held a finished auto-release instance: the next one is free.
    EXPECT_NE(app.manager->GetSoundInstance(3), nullptr);
}

}  // namespace
