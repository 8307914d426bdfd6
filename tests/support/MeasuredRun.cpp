#include "MeasuredRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ResidentMemory.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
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

}  // namespace

MeasuredRun RunMeasured(const std::function<bool()>& work, std::chrono::milliseconds bound) {
    int channel[2];
    if (pipe(channel) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    ChildProcess child(bound);
    if (child.Fork() == 0) {
        close(channel[0]);
        const size_t start = StartResidentCount();
        MeasuredRun run;
        run.result = work();
        run.peakBytes = kResidentMemoryMeasures ? ResidentRise(start) : 0;
        run.ended = true;
        const bool sent = write(channel[1], &run, sizeof run) == sizeof run;
        _exit(sent ? 0 : 2);
    }
    close(channel[1]);
    const int status = child.Wait();
    MeasuredRun run;
    if (read(channel[0], &run, sizeof run) != sizeof run || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        run = MeasuredRun();
    }
    close(channel[0]);
    return run;
}

}  // namespace LumoTest
