#pragma once

#include <cstdint>

namespace Lumo {

// The game's random numbers: two tables of 65,536 values filled once from the
// run's seed, read through 16-bit positions that advance before each read. A
// run is reproduced exactly by the seed and the order of reads, so a recorded
// demo replays the same garden. The fill reads the platform's 15-bit
// generator, which stays seeded with the same seed for the particle emitters.
class RandomTable {
public:
    static constexpr int kSize = 65536;

    // Seeds the 15-bit generator, then for every index stores one value into
    // the integer table and the next, times 2^-15, into the float table.
    static void Fill(int seed);

    // The value at the next position; the first read after Fill is index 1.
    static float NextFloat();
    static int NextInt();

    // -1 for a next float below 0.5, else +1.
    static int Sign();
    // lo + r % (hi - lo) for the next integer r: an integer in [lo, hi).
    // With hi <= lo the answer is lo, the value still consumed, so the reads
    // that follow stay in step.
    static int Range(int lo, int hi);

    // The raw entries, for checks of the fill.
    static int IntAt(int index);
    static float FloatAt(int index);

private:
    static uint16_t sInts[kSize];
    static float sFloats[kSize];
    static uint16_t sIntPos;
    static uint16_t sFloatPos;
};

}  // namespace Lumo
