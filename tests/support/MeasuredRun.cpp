#include "MeasuredRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace LumoTest {

namespace {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when unread.
size_t StatusBytes(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return 0;
    }
    size_t kilobytes = 0;
    char line[256];
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            std::sscanf(line + length + 1, "%zu", &kilobytes);
            break;
        }
    }
    std::fclose(status);
    return kilobytes * 1024;
}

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
        // A new process's high-water mark starts at what it holds, so the
        // rise above this level is the work's own.
        const size_t before = StatusBytes("VmRSS");
        MeasuredRun run;
        run.result = work();
        const size_t peak = StatusBytes("VmHWM");
        run.peakBytes = peak > before ? peak - before : 0;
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
