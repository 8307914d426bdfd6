#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"

namespace Lumo::Platform {

// A device that pulls the mixer's frames: the system's sound output, running
// on its own thread from opening to destruction.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
};

// Opens the system's default output at 44100 Hz, 16-bit stereo, feeding it
// from the mixer. Null, with the reason in error, when no device opens.
std::unique_ptr<AudioOutput> OpenSystemAudioOutput(std::shared_ptr<AudioMixer> mixer,
                                                   std::string* error);

// The null device: nothing is heard; each call renders the next frames into
// memory so a caller can measure what was mixed.
class NullAudioDevice {
public:
    explicit NullAudioDevice(std::shared_ptr<AudioMixer> mixer) : mMixer(std::move(mixer)) {}

    // The next frames as interleaved stereo (left, right, left, ...).
    std::vector<int16_t> Render(int frames);

private:
    std::shared_ptr<AudioMixer> mMixer;
};

// The mixer of the program's sound: one per process, shared by the sound
// manager and the music player, with the system output opened on first use.
// HasOutput tells whether anything is heard; without a device the mixer
// still works, unheard.
struct SystemAudio {
    std::shared_ptr<AudioMixer> mixer;
    bool hasOutput = false;
    std::string error;
};
std::shared_ptr<SystemAudio> AcquireSystemAudio();

}  // namespace Lumo::Platform
