#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace LumoTest {

// How long a test waits for a process it started unless it says otherwise:
// far longer than any of them needs, short enough that a hang fails the test
// that hangs instead of the whole run.
inline constexpr std::chrono::milliseconds kChildProcessBound = std::chrono::seconds(120);

// Programs built with a sanitizer run several times slower, and so does
// everything they start: every bound stretches by this much there, so a slow
// run is not taken for a hang.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int kSanitizerSlowdown = 4;
#else
inline constexpr int kSanitizerSlowdown = 1;
#endif

// A bound as this build applies it.
inline std::chrono::milliseconds StretchedBound(std::chrono::milliseconds bound) {
    return bound * kSanitizerSlowdown;
}

// A process a test starts, waited for with a bound. The child leads a process
// group of its own, so everything it starts in turn (a program it runs, the
// crash reporter a crashing program runs) belongs to that group. When the
// bound passes, the test fails and the whole group is killed; the destructor
// does the same for a child still running when the test leaves early (a failed
// assertion), so no test leaves a process behind.
class ChildProcess {
public:
    explicit ChildProcess(std::chrono::milliseconds bound = kChildProcessBound);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // fork(): 0 in the child, which then leads a group of its own and must end
    // with _exit or exec; the child's id in the test; -1 when no process could
    // be made. The bound runs from here.
    pid_t Fork();
    // Waits for the child to end; answers its wait status. When the bound
    // passes first, the test fails, the child's group is killed and the status
    // is that of the kill.
    int Wait();
    // Whether the child has not ended yet; an ended child is reaped, and Wait
    // then answers its status.
    bool IsRunning();
    // Sends a signal to the child alone (not its group).
    void Signal(int signal);
    // Whether the bound passed before the child ended.
    bool TimedOut() const { return mTimedOut; }
    pid_t Id() const { return mChild; }

private:
    // Reaps the child without waiting; true once it has ended.
    bool Reap();
    void KillGroup();

    std::chrono::milliseconds mBound;
    std::chrono::steady_clock::time_point mDeadline;
    pid_t mChild = -1;
    bool mEnded = false;
    int mStatus = 0;
    bool mTimedOut = false;
};

// Runs a command with /bin/sh in a bounded child and answers its wait status.
// With output, the command's standard output is collected there.
int RunCommand(const std::string& command, std::string* output = nullptr,
               std::chrono::milliseconds bound = kChildProcessBound);

// Exit code of a wait status; -1 when the process did not exit normally.
int ExitCodeOf(int status);

// Whether a process (of this test or not) is gone, or a zombie nobody reaped
// yet, within the stretched bound: a busy machine's kernel needs a while to
// end a killed process.
bool ProcessGone(pid_t process, std::chrono::milliseconds bound = kChildProcessBound);

}  // namespace LumoTest
