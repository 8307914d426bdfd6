/*
 * Checks that AtomicPoint stores and loads an x,y pair as one unit, keeping signs and the int32
 * extremes, and that a reader racing a writer never gets a mixed pair.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/AtomicPoint.h"

namespace {

TEST(AtomicPointTest, KeepsBothCoordinatesWithTheirSigns) {
    const int cases[][2] = {{0, 0},   {799, 599}, {-32, 5},
                            {5, -32}, {-1, -1},   {INT32_MIN, INT32_MAX}};
    Lumo::AtomicPoint point;
    for (const auto& c : cases) {
        point.Store(c[0], c[1]);
        // Both are preset to 7, which no case uses, so a Load that left a coordinate untouched
        // would fail.
        int x = 7;
        int y = 7;
        point.Load(x, y);
        EXPECT_EQ(x, c[0]);
        EXPECT_EQ(y, c[1]);
    }
}

// A reader on another thread only ever sees pairs that were written together.
TEST(AtomicPointTest, AReaderNeverSeesHalfOfAMove) {
    Lumo::AtomicPoint point;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 1; i <= 200000; ++i) {
            // Every stored pair has x equal to -y, so a pair mixed from two writes shows up as x
            // != -y.
            point.Store(i, -i);
        }
        done = true;
    });
    int torn = 0;
    while (!done) {
        int x = 0;
        int y = 0;
        point.Load(x, y);
        if (x != -y) {
            ++torn;
        }
    }
    writer.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
