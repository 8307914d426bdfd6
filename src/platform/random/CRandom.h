#pragma once

#include <cstdint>

// The C runtime's rand()/srand() as the game's random tables and demo replays
// expect them: a 15-bit linear congruential generator (RAND_MAX 32767) with
// the same sequence on every platform, instead of the host C library's rand,
// whose sequence differs between systems. Every thread has its own state,
// starting as if seeded with 1, so a thread's sequence never depends on what
// other threads draw.
namespace Lumo::Platform {

constexpr int kCRandMax = 32767;

void SeedCRandom(uint32_t seed);
// 0..kCRandMax.
int NextCRandom();

}  // namespace Lumo::Platform
