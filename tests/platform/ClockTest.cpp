/*
 * Checks that Sleep lasts at least its time by both the tick count and the performance counter,
 * that the counter never goes back, and that the thread priority set is the one read back.
 */
#include <gtest/gtest.h>

#include "platform/system/Clock.h"
#include "platform/system/Thread.h"

namespace {

using namespace Lumo::Platform;

TEST(Clock, SleepLastsAtLeastItsTimeOnBothClocks) {
    uint32_t ticksBefore = GetTickCount();
    int64_t countBefore = GetPerformanceCounter();
    Sleep(15);
    // Both tick values are unsigned 32-bit, so the difference stays right even if the count wraps
    // between the reads.
    EXPECT_GE(GetTickCount() - ticksBefore, 15u);
    int64_t elapsed = GetPerformanceCounter() - countBefore;
    // Frequency times 15 ms: at 1,000,000 counts per second, at least 15,000 counts must pass.
    EXPECT_GE(elapsed, GetPerformanceFrequency() * 15 / 1000);
}

TEST(Clock, CountersNeverGoBack) {
    int64_t previous = GetPerformanceCounter();
    for (int i = 0; i < 1000; ++i) {
        int64_t now = GetPerformanceCounter();
        EXPECT_GE(now, previous);
        previous = now;
    }
    EXPECT_GT(GetPerformanceFrequency(), 0);
}

TEST(Thread, PriorityIsRememberedPerThread) {
    EXPECT_EQ(GetCurrentThreadPriority(), ThreadPriority::Normal);
    SetCurrentThreadPriority(ThreadPriority::AboveNormal);
    EXPECT_EQ(GetCurrentThreadPriority(), ThreadPriority::AboveNormal);
    // Setting Normal again leaves this thread as it started, for later tests that run on it.
    SetCurrentThreadPriority(ThreadPriority::Normal);
    EXPECT_EQ(GetCurrentThreadPriority(), ThreadPriority::Normal);
}

}  // namespace
