#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

#include "ChildProcess.h"

namespace LumoTest {

// What a piece of work did in a child process of its own.
struct MeasuredRun {
    // Whether the child ended within its bound and reported back.
    bool ended = false;
    // What the work answered.
    bool result = false;
    // How far the child's resident memory rose above where it stood when the
    // work began, at its highest: the pages the work touched, whoever
    // allocated them (the C++ library, TinyXML, ...). Always 0 in a build with
    // a sanitizer, whose shadow memory and quarantine of freed blocks make the
    // resident memory no measure of the work.
    size_t peakBytes = 0;
};

// Runs the work in a child process within the bound (stretched under a
// sanitizer). A child that does not end in time fails the test and is killed:
// a load that has become slow fails instead of stalling the run.
MeasuredRun RunMeasured(const std::function<bool()>& work,
                        std::chrono::milliseconds bound = kChildProcessBound);

}  // namespace LumoTest
