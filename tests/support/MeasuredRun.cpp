/*
 * Runs a piece of work in a forked child and sends the child's MeasuredRun back through a pipe as
 * raw bytes. The parent waits for the child, then reads; a short read or an unclean exit leaves a
 * default run whose ended is false, which fails the test. The child is bounded twice: by
 * RLIMIT_CPU on processor time and by the ChildProcess bound on the clock. ExpectTimeGrowsWithSize
 * builds on RunMeasured, alternating two sizes and keeping the least time of each.
 */
#include "MeasuredRun.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "ResidentMemory.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces a sanitizer through these macros and Clang through __has_feature; either one sets
// the flag.
#define FENWOLD_MEASURED_RUN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FENWOLD_MEASURED_RUN_SANITIZED 1
#endif
#endif

namespace LumoTest {

namespace {

#ifdef FENWOLD_MEASURED_RUN_SANITIZED
constexpr bool kResidentMemoryMeasures = false;
#else
constexpr bool kResidentMemoryMeasures = true;
#endif

// The processor time this process has taken, all its threads together.
std::chrono::nanoseconds ProcessorTime() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Lets the kernel end the calling process once it has taken a second of
// processor time more than the bound, so that work that has become very slow
// does not run on until the clock's bound.
void LimitProcessorTime(std::chrono::milliseconds bound) {
    // A second of slack is added on top: a 2500 ms bound gives a soft limit of 4 s and a hard
    // limit of 5 s, past which the kernel signals the child and then ends it.
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(bound).count() + 1;
    const rlimit limit{static_cast<rlim_t>(seconds), static_cast<rlim_t>(seconds + 1)};
    setrlimit(RLIMIT_CPU, &limit);
}

}  // namespace

MeasuredRun RunMeasured(const std::function<bool()>& work, std::chrono::milliseconds bound) {
    // The counts handed to the wrapped work are never set, so they stay 0.
    return RunMeasuredCounting([&work](ChildCounts&) { return work(); }, bound);
}

MeasuredRun RunMeasuredCounting(const std::function<bool(ChildCounts&)>& work,
                                std::chrono::milliseconds bound) {
    int channel[2];
    if (pipe(channel) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const std::chrono::milliseconds processorBound = StretchedBound(bound);
    // On the clock the child has far longer: a busy machine may give it a
    // small share of a core. A child past this waits rather than works.
    ChildProcess child(std::max(kChildProcessBound, bound));
    if (child.Fork() == 0) {
        close(channel[0]);
        LimitProcessorTime(processorBound);
        const size_t start = StartResidentCount();
        const std::chrono::nanoseconds began = ProcessorTime();
        MeasuredRun run;
        run.result = work(run.counts);
        run.peakBytes = kResidentMemoryMeasures ? ResidentRise(start) : 0;
        run.processorTime = ProcessorTime() - began;
        // The kernel acts only a second or more past the bound, so a child that finished just over
        // the bound is still marked as not ended here.
        run.ended = run.processorTime <= processorBound;
        const bool sent = write(channel[1], &run, sizeof run) == sizeof run;
        // _exit ends the forked copy without running the exit handlers it inherited from the test
        // process; status 2 tells the parent that the write fell short.
        _exit(sent ? 0 : 2);
    }
    // Closing the parent's write end lets a read after the child is gone find the end of the pipe
    // instead of waiting.
    close(channel[1]);
    const int status = child.Wait();
    MeasuredRun run;
    if (read(channel[0], &run, sizeof run) != sizeof run || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        run = MeasuredRun();
    }
    close(channel[0]);
    if (!run.ended) {
        ADD_FAILURE() << "the work did not end within " << processorBound.count()
                      << " ms of processor time";
    }
    return run;
}

MeasuredRun ExpectTimeGrowsWithSize(const std::function<bool(int size)>& work, int size, int runs) {
    MeasuredRun least[2];
    const int sizes[2] = {size, 4 * size};
    for (int run = 0; run < runs; ++run) {
        // The sizes alternate within each round so that both meet much the same load on the
        // machine.
        for (int i = 0; i < 2; ++i) {
            const MeasuredRun measured = RunMeasured([&work, &sizes, i] { return work(sizes[i]); });
            if (!measured.ended || !measured.result) {
                ADD_FAILURE() << "the work at size " << sizes[i] << " did not succeed";
                return measured;
            }
            // Keeps the fastest run of each size, but its peak is the least over all runs so far:
            // peaks of 30, 20 and 25 MB at 50, 40 and 45 ms keep 40 ms with 20 MB.
            if (run == 0 || measured.processorTime < least[i].processorTime) {
                const size_t peak = run == 0 ? measured.peakBytes
                                             : std::min(least[i].peakBytes, measured.peakBytes);
                least[i] = measured;
                least[i].peakBytes = peak;
            } else {
                least[i].peakBytes = std::min(least[i].peakBytes, measured.peakBytes);
            }
        }
    }
    const auto milliseconds = [](const MeasuredRun& run) {
        return std::chrono::duration<double, std::milli>(run.processorTime).count();
    };
    // With 30 ms at the size, the larger size must take at most 240 ms; linear work would take
    // about 120 ms and quadratic work about 480 ms.
    EXPECT_LE(least[1].processorTime, 8 * least[0].processorTime)
        << "size " << sizes[0] << ": " << milliseconds(least[0]) << " ms, size " << sizes[1] << ": "
        << milliseconds(least[1]) << " ms (the least of " << runs << " runs each)";
    return least[1];
}

}  // namespace LumoTest
