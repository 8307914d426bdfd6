// Feeds arbitrary bytes to the sound loaders as an Ogg Vorbis sound effect:
// the whole file decoded into one buffer, as the loading thread does.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "SoundEffectLoad.h"
#include "assets/DSoundManager.h"
#include "platform/audio/AudioMixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Lumo::DSoundManager manager(std::make_shared<Lumo::Platform::AudioMixer>(), false);
    FuzzSupport::LoadSoundEffect(manager, data, size, ".ogg");
    return 0;
}
