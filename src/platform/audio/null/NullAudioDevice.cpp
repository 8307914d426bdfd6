/*
 * Renders the mixer into an interleaved buffer of frames × kMixChannels samples, returned instead
 * of played.
 */
#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioOutput.h"

namespace Lumo::Platform {

std::vector<int16_t> NullAudioDevice::Render(int frames) {
    std::vector<int16_t> stereo(static_cast<size_t>(frames) * kMixChannels);
    mMixer->Render(stereo.data(), frames);
    return stereo;
}

}  // namespace Lumo::Platform
