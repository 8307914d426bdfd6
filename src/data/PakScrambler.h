#pragma once

#include <cstddef>
#include <cstdint>

namespace Lumo {

// The key that scrambles "main.pak". It is a build setting (FENWOLD_PAK_KEY),
// so the game and the archive builder always agree on it.
uint32_t PakArchiveKey();

// Low byte of the key for the archive byte at fileOffset: the key rotated left
// by the offset modulo 32.
uint8_t PakKeyByte(uint32_t key, int64_t fileOffset);

// XORs bytes that sit at fileOffset in an archive with their key bytes. XOR is
// its own inverse, so this both scrambles and descrambles.
void PakScramble(unsigned char* bytes, size_t count, int64_t fileOffset, uint32_t key);

}  // namespace Lumo
