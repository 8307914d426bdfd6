#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// The shape of PCM sound data and the mixer's fixed output format.
namespace Lumo::Platform {

// The mixer always renders 16-bit signed stereo at this rate.
constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;

// Frequencies a playing voice may be set to.
constexpr uint32_t kMinVoiceFrequency = 100;
constexpr uint32_t kMaxVoiceFrequency = 100000;

// Attenuations in hundredths of a decibel; this one and below are silence.
constexpr int kSilentAttenuation = -10000;

struct PcmFormat {
    int channels = 1;
    int samplesPerSecond = 22050;
    int bitsPerSample = 16;

    int BlockAlign() const { return channels * bitsPerSample / 8; }
    // Mono or stereo, 8 or 16 bits, a rate the mixer can play.
    bool IsPlayable() const {
        return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
               samplesPerSecond > 0;
    }
};

// One loaded sound: its format and its samples (8-bit unsigned or 16-bit
// signed little-endian, channels interleaved). Shared read-only by every
// voice that plays it, so starting a sound copies no sample data.
struct PcmBuffer {
    PcmFormat format;
    std::vector<uint8_t> bytes;

    int64_t Frames() const {
        const int block = format.BlockAlign();
        return block > 0 ? static_cast<int64_t>(bytes.size()) / block : 0;
    }
};

// What a loader pays for the bytes of samples it is about to make, before it
// makes them: false refuses them, and the loader then makes nothing and fails
// as for a file it cannot read. The meter of the load that reads the file
// stands behind it (it lives in a higher layer); an empty one refuses nothing.
using PayForSamples = std::function<bool(uint64_t bytes)>;

// Linear amplitude of an attenuation in hundredths of a decibel: 0 is full,
// -2000 a tenth, kSilentAttenuation and below exactly 0.
float AttenuationToGain(int hundredthsOfDb);

}  // namespace Lumo::Platform
