#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

#include "ChildProcess.h"

namespace LumoTest {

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
};

// Runs the work in a child process and bounds the processor time it takes
// (stretched under a sanitizer): work that takes longer fails the test. The
// bound is on processor time, not on the clock, so a machine busy with other
// work cannot fail it; the kernel stops a child that passes it by more than a
// second, and a child that does not end within kChildProcessBound on the clock
// (one that waits instead of working) is killed too, so a load that has
// become slow fails instead of stalling the run.
MeasuredRun RunMeasured(const std::function<bool()>& work,
                        std::chrono::milliseconds bound = kChildProcessBound);

}  // namespace LumoTest
