/*
 * Tests RandomTable, a static table filled from the platform generator by a seed. It holds kSize
 * integer entries and kSize float entries. Sequential reads start at index 1 and wrap round to it,
 * while Range and Sign draw on the next entries. The table and its read positions are shared by
 * every test, so each test calls Fill first.
 */
#include <gtest/gtest.h>

#include "platform/random/CRandom.h"
#include "world/toolkit/RandomTable.h"

namespace {

using Lumo::RandomTable;

TEST(RandomTableTest, FillStoresTheGeneratorsValuesIntegerFirst) {
    // Reseeding the platform generator with the same seed replays the fill. For each index the
    // integer is drawn first and the float second, and the float is the raw value / 32768.
    RandomTable::Fill(1234);
    Lumo::Platform::SeedCRandom(1234);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(RandomTable::IntAt(i), Lumo::Platform::NextCRandom());
        EXPECT_EQ(RandomTable::FloatAt(i),
                  static_cast<float>(Lumo::Platform::NextCRandom()) / 32768.0f);
    }
}

TEST(RandomTableTest, ReadsStartAtIndexOneAndWrapAfterAFullRound) {
    RandomTable::Fill(99);
    EXPECT_EQ(RandomTable::NextInt(), RandomTable::IntAt(1));
    for (int i = 2; i <= RandomTable::kSize; ++i) {
        RandomTable::NextInt();
    }
    // The 65,536th read was index 0; the 65,537th is index 1 again.
    EXPECT_EQ(RandomTable::NextInt(), RandomTable::IntAt(1));
    // The float reads keep their own position, separate from the integer reads. None have been
    // made yet, so this one reads index 1.
    EXPECT_EQ(RandomTable::NextFloat(), RandomTable::FloatAt(1));
    EXPECT_EQ(RandomTable::NextFloat(), RandomTable::FloatAt(2));
}

TEST(RandomTableTest, TheSameSeedGivesTheSameTables) {
    RandomTable::Fill(5);
    const int first = RandomTable::NextInt();
    const float second = RandomTable::NextFloat();
    RandomTable::Fill(5);
    EXPECT_EQ(RandomTable::NextInt(), first);
    EXPECT_EQ(RandomTable::NextFloat(), second);
}

// Range(lo, hi) = lo + r % (hi - lo) for the next integer r.
TEST(RandomTableTest, RangeMapsTheNextIntegerAndAnswersLoForAnEmptyRange) {
    RandomTable::Fill(77);
    struct Case {
        int lo;
        int hi;
    };
    const Case cases[] = {{3, 7}, {5, 10}, {0, 1}, {3, 3}, {8, 2}};
    for (const Case& c : cases) {
        // Case k expects entry 1 + k, because each earlier Range call read one integer.
        const int r = RandomTable::IntAt(1 + static_cast<int>(&c - cases));
        const int expected = c.hi > c.lo ? c.lo + r % (c.hi - c.lo) : c.lo;
        EXPECT_EQ(RandomTable::Range(c.lo, c.hi), expected) << c.lo << "," << c.hi;
    }
}

// With r = 10, Range(3, 7) gives 3 + 10 % 4 = 3 + 2 = 5. Reading up to just before that entry
// makes it the next integer read.
TEST(RandomTableTest, RangeOfThreeToSevenWithTenIsFive) {
    // Finds a table entry holding 10 and reads up to just before it.
    for (int seed = 1; seed < 100; ++seed) {
        RandomTable::Fill(seed);
        for (int index = 1; index < RandomTable::kSize; ++index) {
            if (RandomTable::IntAt(index) == 10) {
                for (int read = 1; read < index; ++read) {
                    RandomTable::NextInt();
                }
                EXPECT_EQ(RandomTable::Range(3, 7), 5);
                return;
            }
        }
    }
    FAIL() << "no table entry of 10 found";
}

TEST(RandomTableTest, SignSplitsAtOneHalf) {
    RandomTable::Fill(3);
    // Starts at 1 to match the first float read. Sign gives -1 below 0.5 and 1 from 0.5 up.
    for (int i = 1; i < 200; ++i) {
        const float value = RandomTable::FloatAt(i);
        EXPECT_EQ(RandomTable::Sign(), value < 0.5f ? -1 : 1);
    }
}

}  // namespace
