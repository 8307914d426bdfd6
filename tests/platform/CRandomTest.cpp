/*
 * Checks the C-style generator: a fixed sequence for seed 1, values within 0 to kCRandMax that
 * repeat after reseeding with the same seed, and a state kept per thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/random/CRandom.h"

namespace {

using namespace Lumo::Platform;

TEST(CRandom, KnownSequenceFromSeedOne) {
    SeedCRandom(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected)
        EXPECT_EQ(NextCRandom(), value);
}

TEST(CRandom, StaysInFifteenBitsAndRepeatsForASeed) {
    SeedCRandom(12345);
    int first[100];
    for (int& value : first) {
        value = NextCRandom();
        EXPECT_GE(value, 0);
        EXPECT_LE(value, kCRandMax);
    }
    SeedCRandom(12345);
    for (int value : first)
        EXPECT_EQ(NextCRandom(), value);
}

TEST(CRandom, EachThreadStartsFromSeedOne) {
    SeedCRandom(777);
    int other = -1;
    // The worker gets 41, the first value of seed 1, so the main thread's seed 777 did not reach
    // it and each new thread starts as if seeded with 1.
    std::thread worker([&] { other = NextCRandom(); });
    worker.join();
    EXPECT_EQ(other, 41);
}

}  // namespace
