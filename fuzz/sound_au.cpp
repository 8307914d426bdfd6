// Feeds arbitrary bytes to the Sun audio reader of the sound loaders.
#include <cstddef>
#include <cstdint>

#include "assets/SoundFileReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Lumo::Platform::PcmBuffer sound;
    if (Lumo::ReadSunAudioFile(data, size, sound) && sound.bytes.size() > 2 * size) {
        __builtin_trap();  // mu-law doubles the bytes at most
    }
    return 0;
}
