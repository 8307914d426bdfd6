#include "FileOpenCounter.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace LumoTest {

FileOpenCounter::FileOpenCounter(const std::filesystem::path& file) {
    mQueue = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The kernel folds an event into the one before it when the two are
    // alike and unread: with the closes watched too, opens one after another
    // stay apart.
    if (mQueue >= 0 && inotify_add_watch(mQueue, file.c_str(), IN_OPEN | IN_CLOSE) < 0) {
        close(mQueue);
        mQueue = -1;
    }
}

FileOpenCounter::~FileOpenCounter() {
    if (mQueue >= 0)
        close(mQueue);
}

int FileOpenCounter::Opens() {
    if (mQueue < 0)
        return -1;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = read(mQueue, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            if ((event.mask & IN_Q_OVERFLOW) != 0)
                mOverflowed = true;
            if ((event.mask & IN_OPEN) != 0)
                ++mOpens;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        }
    }
    return mOverflowed ? -1 : mOpens;
}

}  // namespace LumoTest
