#include "MeasuredRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ResidentMemory.h"

namespace LumoTest {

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
        run.peakBytes = ResidentRise(start);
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
