/*
 * Sums every attached source into a float buffer, then scales, clips and rounds it to 16-bit
 * output.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioFormat.h"

namespace Lumo::Platform {

float AttenuationToGain(int hundredthsOfDb) {
    // For example, -2000 gives 10^-1 = 0.1 and -600 about 0.5.
    if (hundredthsOfDb <= kSilentAttenuation) {
        return 0.0f;
    }
    if (hundredthsOfDb >= 0) {
        return 1.0f;
    }
    // gain = 10 ^ (dB / 20), with dB = hundredths / 100.
    return static_cast<float>(std::pow(10.0, hundredthsOfDb / 2000.0));
}

void AudioMixer::Render(int16_t* stereo, int frames) {
    const size_t samples = static_cast<size_t>(frames) * kMixChannels;
    // The lock is held across the whole mix, so source controls wait until a render finishes.
    std::lock_guard<std::mutex> hold(mLock);
    // The scratch buffer is reused between renders and zeroed to the requested length each time.
    mMix.assign(samples, 0.0f);
    for (MixerSource* source : mSources) {
        source->MixInto(mMix.data(), frames);
    }
    const float master = mMasterGain;
    for (size_t i = 0; i < samples; ++i) {
        // Clipped before rounding: a summed 40000 at master 1 becomes 32767.
        const float value = std::clamp(mMix[i] * master, -32768.0f, 32767.0f);
        stereo[i] = static_cast<int16_t>(std::lrint(value));
    }
}

void AudioMixer::SetMasterVolume(double volume) {
    std::lock_guard<std::mutex> hold(mLock);
    // Out-of-range volumes are clamped: 1.5 becomes 1, and -0.2 becomes 0.
    mMasterGain = static_cast<float>(std::clamp(volume, 0.0, 1.0));
}

void AudioMixer::Attach(MixerSource* source) {
    std::lock_guard<std::mutex> hold(mLock);
    mSources.push_back(source);
}

void AudioMixer::Detach(MixerSource* source) {
    std::lock_guard<std::mutex> hold(mLock);
    // Erase-remove drops every occurrence of the source, including duplicates.
    mSources.erase(std::remove(mSources.begin(), mSources.end(), source), mSources.end());
}

}  // namespace Lumo::Platform
