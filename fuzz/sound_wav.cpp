// Feeds arbitrary bytes to the WAV reader that loads sound effects and the
// decoded-sound cache.
#include <cstddef>
#include <cstdint>

#include "assets/SoundFileReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Lumo::WavFile file;
    if (Lumo::ReadWavFile(data, size, file) && file.sound.bytes.size() > size) {
        __builtin_trap();  // never more samples than the file holds
    }
    return 0;
}
