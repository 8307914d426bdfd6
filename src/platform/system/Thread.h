#pragma once

namespace Lumo::Platform {

// Thread priorities as the code above asks for them. They are hints: the
// level is applied as the thread's scheduling niceness when the system allows
// it (raising usually needs privileges) and is always remembered, so a thread
// reads back the level it asked for.
enum class ThreadPriority {
    Lowest,
    BelowNormal,
    Normal,
    AboveNormal,
    Highest,
    TimeCritical,
};

void SetCurrentThreadPriority(ThreadPriority priority);
ThreadPriority GetCurrentThreadPriority();

}  // namespace Lumo::Platform
