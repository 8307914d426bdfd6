#include "platform/random/CRandom.h"

namespace Lumo::Platform {

namespace {

thread_local uint32_t tState = 1;

}  // namespace

void SeedCRandom(uint32_t seed) {
    tState = seed;
}

int NextCRandom() {
    // state' = state x 214013 + 2531011 (mod 2^32); the answer is bits 16..30.
    tState = tState * 214013u + 2531011u;
    return static_cast<int>((tState >> 16) & 0x7FFF);
}

}  // namespace Lumo::Platform
