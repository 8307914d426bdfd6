#pragma once

#include <cstdint>

namespace Lumo {

// MT19937, the 32-bit Mersenne Twister, with the 2002 initialisation. Answers
// are masked to 31 bits so they are never negative as an int. A seed of 0
// means 4357, the seed the process-wide generator starts with.
class MersenneTwister {
public:
    static constexpr uint32_t kDefaultSeed = 4357;

    explicit MersenneTwister(uint32_t seed = kDefaultSeed) { Seed(seed); }

    void Seed(uint32_t seed);
    // 0 .. 2^31 - 1.
    int Next();

private:
    static constexpr int kStateSize = 624;

    void Regenerate();

    uint32_t mState[kStateSize];
    int mPosition = kStateSize;
};

// The process-wide generator, re-seeded at start-up and when a demo starts
// playing so that a replay draws the same numbers. Main thread only.
void SeedRandom(uint32_t seed);
int NextRandom();

}  // namespace Lumo
