/*
 * Tests the timing and locking helpers: a PerfTimer built on injected counter and frequency
 * functions, the process-wide Profiler with its text report, and a reentrant CriticalSection. The
 * fake counter lets each duration be set exactly.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/CritSect.h"
#include "core/PerfTimer.h"
#include "core/Profiler.h"

namespace {

int64_t gFakeCounter = 0;
int64_t FakeCounter() {
    return gFakeCounter;
}
int64_t FakeFrequency() {
    return 1000000;
}

// Durations are ticks over frequency, in milliseconds: 2500 ticks at 1000000 per second is 2.5 ms.
// After Stop, the 4000 ticks counted stay fixed while the counter moves on.
TEST(PerfTimer, MeasuresWithTheCounterAndKeepsTheStoppedDuration) {
    Lumo::PerfTimer timer(&FakeCounter, &FakeFrequency);
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 0.0);
    gFakeCounter = 5000000;
    timer.Start();
    gFakeCounter += 2500;  // 2.5 ms at 1 MHz
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 2.5);
    gFakeCounter += 1500;
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    gFakeCounter += 99999;
    EXPECT_DOUBLE_EQ(timer.GetDuration(), 4.0);
}

TEST(PerfTimer, CpuSpeedIsNeverZero) {
    EXPECT_GT(Lumo::GetCpuSpeed(), 0u);
}

TEST(Profiler, ReportWithoutSectionsIsTheTotalLine) {
    Lumo::Profiler::Start();
    EXPECT_TRUE(Lumo::Profiler::IsActive());
    Lumo::Profiler::Stop();
    EXPECT_FALSE(Lumo::Profiler::IsActive());
    std::string report = Lumo::Profiler::GetReport();
    EXPECT_EQ(report.rfind("Total Time: ", 0), 0u);
    EXPECT_EQ(report.find('\n'), report.size() - 1);
}

// Section names match without case, and the report uses the first spelling, "Draw", with both
// entries counted.
TEST(Profiler, CountsCallsOfSectionsNamedWithoutCase) {
    Lumo::Profiler::Start();
    Lumo::Profiler::BeginSection("Draw");
    Lumo::Profiler::BeginSection("DRAW");  // nested: one span, two calls
    Lumo::Profiler::EndSection("draw");
    Lumo::Profiler::EndSection("Draw");
    Lumo::Profiler::Stop();
    std::string report = Lumo::Profiler::GetReport();
    EXPECT_NE(report.find("\nDraw (2 calls, %"), std::string::npos) << report;
}

TEST(CriticalSection, IsReentrantAndExcludesOtherThreads) {
    Lumo::CriticalSection section;
    int counter = 0;
    {
        Lumo::ScopedLock outer(section);
        Lumo::ScopedLock inner(section);  // the same thread enters again
        std::thread other([&] { EXPECT_FALSE(section.TryEnter()); });
        other.join();
    }
    // Four threads each add 10000 under the lock, and any lost update would leave the total below
    // 40000.
    std::thread workers[4];
    for (auto& worker : workers)
        worker = std::thread([&] {
            for (int i = 0; i < 10000; ++i) {
                Lumo::ScopedLock hold(section);
                ++counter;
            }
        });
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(counter, 40000);
}

}  // namespace
