#include "platform/system/Thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Lumo::Platform {

namespace {

thread_local ThreadPriority tCurrentPriority = ThreadPriority::Normal;

int NicenessFor(ThreadPriority priority) {
    switch (priority) {
        case ThreadPriority::Lowest:
            return 10;
        case ThreadPriority::BelowNormal:
            return 5;
        case ThreadPriority::Normal:
            return 0;
        case ThreadPriority::AboveNormal:
            return -5;
        case ThreadPriority::Highest:
            return -10;
        case ThreadPriority::TimeCritical:
            return -15;
    }
    return 0;
}

}  // namespace

void SetCurrentThreadPriority(ThreadPriority priority) {
    tCurrentPriority = priority;
    // On Linux the niceness of PRIO_PROCESS with a thread id applies to that
    // thread alone. A refusal (no privilege to raise) leaves the thread as it
    // was, which is what a hint allows.
    auto threadId = static_cast<id_t>(syscall(SYS_gettid));
    setpriority(PRIO_PROCESS, threadId, NicenessFor(priority));
}

ThreadPriority GetCurrentThreadPriority() {
    return tCurrentPriority;
}

}  // namespace Lumo::Platform
