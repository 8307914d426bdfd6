/*
 * Each byte's key depends only on its archive offset, so any run of bytes decodes on its own.
 */
#include "data/PakScrambler.h"

namespace Lumo {

uint8_t PakKeyByte(uint32_t key, int64_t fileOffset) {
    unsigned shift = static_cast<unsigned>(fileOffset & 31);
    // A shift of zero is handled apart, because shifting 32 bits by 32 is undefined.
    uint32_t rotated = shift == 0 ? key : (key << shift) | (key >> (32 - shift));
    return static_cast<uint8_t>(rotated & 0xFF);
}

void PakScramble(unsigned char* bytes, size_t count, int64_t fileOffset, uint32_t key) {
    for (size_t i = 0; i < count; ++i)
        bytes[i] ^= PakKeyByte(key, fileOffset + static_cast<int64_t>(i));
}

}  // namespace Lumo
