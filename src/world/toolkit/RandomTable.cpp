/*
 * Fills two static tables from one seeded generator and hands their entries out through two
 * separate 16-bit positions, so integer reads and float reads never shift each other's sequence.
 * Fill must run before the first read, and running it again restarts both positions.
 */
#include "world/toolkit/RandomTable.h"

#include "platform/random/CRandom.h"

namespace Lumo {

uint16_t RandomTable::sInts[kSize] = {};
float RandomTable::sFloats[kSize] = {};
uint16_t RandomTable::sIntPos = 0;
uint16_t RandomTable::sFloatPos = 0;

void RandomTable::Fill(int seed) {
    Platform::SeedCRandom(static_cast<uint32_t>(seed));
    for (int i = 0; i < kSize; ++i) {
        sInts[i] = static_cast<uint16_t>(Platform::NextCRandom());
        sFloats[i] = static_cast<float>(Platform::NextCRandom()) * (1.0f / 32768.0f);
    }
    sIntPos = 0;
    sFloatPos = 0;
}

float RandomTable::NextFloat() {
    // A uint16_t position wraps from 65535 back to 0, so reads cycle through the table without any
    // bounds check.
    ++sFloatPos;
    return sFloats[sFloatPos];
}

int RandomTable::NextInt() {
    ++sIntPos;
    return sInts[sIntPos];
}

int RandomTable::Sign() {
    return NextFloat() < 0.5f ? -1 : 1;
}

int RandomTable::Range(int lo, int hi) {
    const int r = NextInt();
    if (hi <= lo) {
        return lo;
    }
    return lo + r % (hi - lo);
}

int RandomTable::IntAt(int index) {
    // The cast folds any index into 0..65535, so -1 reads entry 65535.
    return sInts[static_cast<uint16_t>(index)];
}

float RandomTable::FloatAt(int index) {
    return sFloats[static_cast<uint16_t>(index)];
}

}  // namespace Lumo
