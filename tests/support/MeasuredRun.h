#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "ChildProcess.h"

namespace LumoTest {

// What the work counted of itself in the child (opens, bytes parsed, copies
// made ...), handed back to the test; unset figures stay 0.
using ChildCounts = std::array<uint64_t, 4>;

// What a piece of work did in a child process of its own.
struct MeasuredRun {
    // Whether the child reported back within its bound of processor time.
    bool ended = false;
    // What the work answered.
    bool result = false;
    // How far the child's resident memory rose above where it stood when the
    // work began, at its highest: the pages the work touched, whoever
    // allocated them (the C++ library, TinyXML, ...). Always 0 in a build with
    // a sanitizer, whose shadow memory and quarantine of freed blocks make the
    // resident memory no measure of the work.
    size_t peakBytes = 0;
    // The processor time the work took, all the child's threads together.
    std::chrono::nanoseconds processorTime{0};
    // What the work counted, as it set them.
    ChildCounts counts{};
};

// Runs the work in a child process and bounds the processor time it takes
// (stretched under a sanitizer): work that takes longer fails the test. The
// bound is on processor time, not on the clock, so a machine busy with other
// work cannot fail it; the kernel stops a child that passes it by more than a
// second, and a child that does not end within kChildProcessBound on the clock
// (one that waits instead of working) is killed too, so a load that has
// become slow fails instead of stalling the run. A cost test does not lean on
// the bound: it counts the work (opens, bytes parsed, glyphs drawn ...) or
// compares two sizes (ExpectTimeGrowsWithSize), and the bound, far above what
// the work takes, only ends a run that a fault has made endless.
MeasuredRun RunMeasured(const std::function<bool()>& work,
                        std::chrono::milliseconds bound = kChildProcessBound);
// The same for work that counts what it did into the figures it is handed.
MeasuredRun RunMeasuredCounting(const std::function<bool(ChildCounts&)>& work,
                                std::chrono::milliseconds bound = kChildProcessBound);

// For a cost that nothing in the program counts (a lookup through an index, a
// list that keeps its end), where only the clock tells a cost that grows with
// the size from one that grows with its square. Runs work(size) and
// work(4 * size) in turn, each `runs` times in a child of its own, and expects
// the least processor time at four times the size within eight times the
// least at the size: a cost that grows with the size takes four times as
// long, one that grows with its square sixteen times. The least of several
// runs is what the work costs when the machine leaves it alone, and processor
// time is not stretched by other work, so a busy machine does not fail it;
// the size should make the smaller run take some tens of milliseconds, well
// above the clock's noise. Every run must succeed. Answers the run at four
// times the size with the least time, its peak the least of those runs, for
// the test's other checks.
MeasuredRun ExpectTimeGrowsWithSize(const std::function<bool(int size)>& work, int size,
                                    int runs = 3);

}  // namespace LumoTest
