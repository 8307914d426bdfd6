/*
 * Checks a Mersenne Twister whose outputs have the top bit cleared so they are never negative. It
 * is compared against the reference sequence, the default seed and reseeding.
 */
#include <gtest/gtest.h>

#include "core/MersenneTwister.h"

namespace {

TEST(MersenneTwister, MatchesTheReferenceGeneratorWithTheTopBitCleared) {
    Lumo::SeedRandom(5489);
    // The reference MT19937 answers 3499211612, 581869302, 3890346734 for 5489.
    EXPECT_EQ(Lumo::NextRandom(), 1351727964);
    EXPECT_EQ(Lumo::NextRandom(), 581869302);
    // 3499211612 with its top bit cleared is 1351727964, the first expected value. 581869302
    // already has it clear.
    EXPECT_EQ(Lumo::NextRandom(), 3890346734u & 0x7FFFFFFF);
}

// Seed 0, seed 4357 and the default constructor must all give one sequence.
TEST(MersenneTwister, SeedZeroMeansTheDefaultSeed) {
    Lumo::MersenneTwister zero(0);
    Lumo::MersenneTwister standard(4357);
    Lumo::MersenneTwister fresh;
    for (int i = 0; i < 2000; ++i) {  // past one regeneration of the state
        int expected = standard.Next();
        EXPECT_EQ(zero.Next(), expected);
        EXPECT_EQ(fresh.Next(), expected);
    }
}

TEST(MersenneTwister, NeverNegativeAndReseedingRepeats) {
    Lumo::SeedRandom(99);
    int first[5];
    for (int& value : first) {
        value = Lumo::NextRandom();
        EXPECT_GE(value, 0);
    }
    Lumo::SeedRandom(99);
    for (int value : first)
        EXPECT_EQ(Lumo::NextRandom(), value);
}

}  // namespace
