// Sounds load on a second thread while the main thread plays 32 voices and
// the device renders them; the ThreadSanitizer build runs this to show the
// tables and the mixer are shared safely.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "SoundTestSupport.h"
#include "assets/SoundInstance.h"

namespace Lumo {
namespace {

// Id 0 is a one-second tone that the voices loop. Ten WAV files and one stereo Ogg file are the
// material for the loader thread.
TEST(SoundLoadingThreadTest, SoundsLoadWhileThirtyTwoVoicesPlay) {
    LumoTest::TempDir dir;
    NullSoundRig rig;
    ASSERT_TRUE(rig.LoadTone(dir, 0, "playing", 1, 22050, 22050, 0.01));
    for (int i = 0; i < 10; ++i) {
        const auto tone = LumoTest::SineTone(1, 22050, 4410, 200.0 + i, 0.2);
        LumoTest::WriteFile(dir / ("load" + std::to_string(i) + ".wav"),
                            LumoTest::WavFileBytes(LumoTest::SampleBytes(tone), 1, 22050, 16));
    }
    ASSERT_TRUE(LumoTest::EncodeOggVorbis(LumoTest::SineTone(2, 44100, 44100, 300.0, 0.2), 2, 44100,
                                          dir / "loadogg.ogg"));

    std::atomic<bool> loading{true};
    std::atomic<int> loaded{0};
    // Three rounds of ten WAV loads plus one Ogg load give 33 successes. They reload over the same
    // ids each round.
    std::thread loader([&] {
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 10; ++i) {
                loaded +=
                    rig.manager.LoadSound(10 + i, (dir / ("load" + std::to_string(i))).string());
            }
            loaded += rig.manager.LoadSound(30, (dir / "loadogg").string());
        }
        loading = false;
    });
    std::atomic<bool> rendering{true};
    // Renders in 512-frame blocks until the main thread clears rendering, so mixing runs during
    // every load.
    std::thread device([&] {
        while (rendering) {
            rig.device.Render(512);
        }
    });

    std::vector<SoundInstance*> voices;
    // All 32 instance slots go to id 0, each looping with its own pitch and pan.
    for (int i = 0; i < DSoundManager::kMaxInstances; ++i) {
        voices.push_back(rig.manager.GetSoundInstance(0));
        ASSERT_NE(voices.back(), nullptr);
        voices.back()->AdjustPitch(i % 7);
        voices.back()->SetPan((i % 5 - 2) * 3000);
        ASSERT_TRUE(voices.back()->Play(true, false));
    }
    // Polls the manager while loads run; loaded % 32 moves the checked voice along as loads
    // finish.
    while (loading) {
        rig.manager.SetVolume(0.5);
        rig.manager.GetNumSounds();
        EXPECT_TRUE(voices[loaded % 32]->IsPlaying());
    }
    loader.join();
    // Voices are stopped before the render thread ends. The 12 sounds are id 0, ids 10 to 19, and
    // id 30.
    rig.manager.StopAllSounds();
    rendering = false;
    device.join();
    EXPECT_EQ(loaded, 33);
    EXPECT_EQ(rig.manager.GetNumSounds(), 12);
}

}  // namespace
}  // namespace Lumo
