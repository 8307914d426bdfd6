#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The software mixer every sound and every music channel plays through. An
// output device (the system's, or the null device of the tests) pulls mixed
// 16-bit stereo frames at kMixRate from it; the voices and channels are
// steered from the program's threads meanwhile, so their controls take the
// mixer's lock, which the render holds while it mixes; only the volumes are
// atomic values instead, so silencing never waits on the mixer.
namespace Lumo::Platform {

// Something that adds sound into the mix: a voice or a music channel.
class MixerSource {
public:
    virtual ~MixerSource() = default;
    // Adds frames of interleaved stereo into mix, on the scale of 16-bit
    // samples (full scale 32767). Called with the mixer's lock held.
    virtual void MixInto(float* mix, int frames) = 0;
};

class AudioMixer {
public:
    AudioMixer() = default;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Mixes every attached source into frames of interleaved 16-bit stereo,
    // clipped to the 16-bit range.
    void Render(int16_t* stereo, int frames);

    void Attach(MixerSource* source);
    void Detach(MixerSource* source);

    // The output level of everything mixed, a linear gain 0..1 like a
    // system mixer's volume control; 1 at the start.
    void SetMasterVolume(double volume);

    // The lock the render holds; the sources' controls take it.
    std::mutex& Lock() { return mLock; }

private:
    std::mutex mLock;
    std::vector<MixerSource*> mSources;
    std::vector<float> mMix;
    float mMasterGain = 1.0f;
};

}  // namespace Lumo::Platform
