#include <mutex>

#include "platform/audio/AudioOutput.h"

namespace Lumo::Platform {

namespace {

// The output lives as long as the shared state; being a member of the
// derived record it is closed before the mixer it pulls from goes.
struct SystemAudioWithOutput : SystemAudio {
    std::unique_ptr<AudioOutput> output;
};

}  // namespace

std::shared_ptr<SystemAudio> AcquireSystemAudio() {
    static std::mutex lock;
    static std::weak_ptr<SystemAudioWithOutput> current;
    std::lock_guard<std::mutex> hold(lock);
    if (auto existing = current.lock()) {
        return existing;
    }
    auto audio = std::make_shared<SystemAudioWithOutput>();
    audio->mixer = std::make_shared<AudioMixer>();
    audio->output = OpenSystemAudioOutput(audio->mixer, &audio->error);
    audio->hasOutput = audio->output != nullptr;
    current = audio;
    return audio;
}

}  // namespace Lumo::Platform
