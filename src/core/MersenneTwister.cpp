/*
 * Implements the generator declared in the header, with one file-local instance behind SeedRandom
 * and NextRandom: Seed derives all 624 state words from one number, and Next tempers the state
 * words one by one, regenerating the array once all are used.
 */
#include "core/MersenneTwister.h"

namespace Lumo {

namespace {

constexpr int kShift = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;

MersenneTwister gRandom;

}  // namespace

void MersenneTwister::Seed(uint32_t seed) {
    if (seed == 0)
        seed = kDefaultSeed;
    mState[0] = seed;
    for (int i = 1; i < kStateSize; ++i) {
        uint32_t previous = mState[i - 1];
        mState[i] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<uint32_t>(i);
    }
    // Marks the state as used up, so the first Next regenerates the array before reading from it.
    mPosition = kStateSize;
}

void MersenneTwister::Regenerate() {
    for (int i = 0; i < kStateSize; ++i) {
        uint32_t y = (mState[i] & kUpperMask) | (mState[(i + 1) % kStateSize] & kLowerMask);
        uint32_t twisted = y >> 1;
        if (y & 1u)
            twisted ^= kMatrixA;
        // The array is updated in place: from i = 227 on, the wrapped index reads words already
        // regenerated in this pass.
        mState[i] = mState[(i + kShift) % kStateSize] ^ twisted;
    }
    mPosition = 0;
}

int MersenneTwister::Next() {
    if (mPosition >= kStateSize)
        Regenerate();
    uint32_t y = mState[mPosition++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return static_cast<int>(y & 0x7FFFFFFFu);
}

void SeedRandom(uint32_t seed) {
    gRandom.Seed(seed);
}

int NextRandom() {
    return gRandom.Next();
}

}  // namespace Lumo
