#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "TempDir.h"
#include "assets/DSoundManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"

// A sound manager on the null device with a clock the test drives.
struct NullSoundRig {
    std::shared_ptr<Lumo::Platform::AudioMixer> mixer =
        std::make_shared<Lumo::Platform::AudioMixer>();
    Lumo::Platform::NullAudioDevice device{mixer};
    uint32_t ticks = 0;
    Lumo::DSoundManager manager{mixer, false};

    NullSoundRig() {
        manager.SetTickSource([this] { return ticks; });
    }

    // Writes a 16-bit WAV file into the folder and loads it into the id.
    bool LoadTone(const LumoTest::TempDir& dir, unsigned id, const std::string& stem, int channels,
                  int rate, int frames, double amplitude, double hertz = 441.0) {
        const auto samples = LumoTest::SineTone(channels, rate, frames, hertz, amplitude);
        LumoTest::WriteFile(
            dir / (stem + ".wav"),
            LumoTest::WavFileBytes(LumoTest::SampleBytes(samples), channels, rate, 16));
        return manager.LoadSound(id, (dir / stem).string());
    }
};
