// Feeds arbitrary bytes to the sound loaders as an MP3 sound effect (loaded
// with the sample player's library): the whole file decoded into one buffer.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "SoundEffectLoad.h"
#include "assets/DSoundManager.h"
#include "platform/audio/AudioMixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Lumo::DSoundManager manager(std::make_shared<Lumo::Platform::AudioMixer>(), true);
    FuzzSupport::LoadSoundEffect(manager, data, size, ".mp3");
    return 0;
}
