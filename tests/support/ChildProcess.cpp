/*
 * Forks children that each lead a process group of their own, gives each a deadline, and kills the
 * whole group when that deadline passes or the owner is destroyed with the child still running.
 * Fork resets the per-child state and first ends any earlier child still running, so one object
 * tracks one child at a time. Wait polls Reap every few milliseconds until the child ends or the
 * deadline passes. Reap looks at an ended child without reaping it, kills its group, and only then
 * reaps it. RunCommand runs a shell line on top of this, collecting its standard output when
 * asked, and ProcessGone watches any process through /proc.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <thread>

namespace LumoTest {

namespace {

constexpr auto kPollStep = std::chrono::milliseconds(5);

// Retries only when a signal interrupts the wait; any other failure leaves status as it was.
void WaitForExit(pid_t child, int& status) {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

// Stretched once here, so both the deadline Fork sets and the figure Wait reports are stretched:
// 120 s becomes 480 s under a sanitizer.
ChildProcess::ChildProcess(std::chrono::milliseconds bound)
    : mBound(StretchedBound(bound)) {}

ChildProcess::~ChildProcess() {
    if (mChild > 0 && !mEnded) {
        KillGroup();
        WaitForExit(mChild, mStatus);
    }
}

pid_t ChildProcess::Fork() {
    if (mChild > 0 && !mEnded) {
        KillGroup();
        WaitForExit(mChild, mStatus);
    }
    mDeadline = std::chrono::steady_clock::now() + mBound;
    mEnded = false;
    mTimedOut = false;
    mStatus = 0;
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        // A test program that dies without its destructors takes the child along.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        return 0;
    }
    // Set on both sides, so that the group exists before either goes on.
    if (child > 0) {
        setpgid(child, child);
    }
    mChild = child;
    return child;
}

bool ChildProcess::Reap() {
    if (mChild <= 0 || mEnded) {
        return true;
    }
    siginfo_t info{};
    // Looks without reaping: while the child is not reaped its group id stays
    // reserved, so what it left running can still be ended by that id.
    if (waitid(P_PID, static_cast<id_t>(mChild), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid == 0) {
        return false;
    }
    // Killing the group after the child has ended still ends whatever it left running; the
    // unreaped child keeps the group id from being reused.
    KillGroup();
    WaitForExit(mChild, mStatus);
    mEnded = true;
    return true;
}

void ChildProcess::KillGroup() {
    kill(-mChild, SIGKILL);
}

// A child never forked, or already ended, returns mStatus at once (0 when nothing ran).
int ChildProcess::Wait() {
    while (!Reap()) {
        if (std::chrono::steady_clock::now() >= mDeadline) {
            mTimedOut = true;
            ADD_FAILURE() << "process " << mChild << " was still running after " << mBound.count()
                          << " ms; it and its process group were killed";
            KillGroup();
            WaitForExit(mChild, mStatus);
            mEnded = true;
            break;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    return mStatus;
}

bool ChildProcess::IsRunning() {
    return !Reap();
}

void ChildProcess::Signal(int signal) {
    if (mChild > 0 && !mEnded) {
        kill(mChild, signal);
    }
}

// The pipe is close-on-exec, but the dup2 copy on stdout is not, so the command and everything it
// starts share the write end.
int RunCommand(const std::string& command, std::string* output, std::chrono::milliseconds bound) {
    int pipeEnds[2] = {-1, -1};
    if (output != nullptr) {
        output->clear();
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe for: " << command;
            return -1;
        }
    }
    // Reading stops at this deadline, then Wait applies the child's own deadline, which started a
    // moment later from the same bound.
    const auto deadline = std::chrono::steady_clock::now() + StretchedBound(bound);
    ChildProcess child(bound);
    const pid_t pid = child.Fork();
    if (pid == 0) {
        if (output != nullptr && dup2(pipeEnds[1], STDOUT_FILENO) < 0) {
            _exit(126);
        }
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (output != nullptr) {
        // The parent's write end must close, or read would never see end of file.
        close(pipeEnds[1]);
        char buffer[4096];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd readable{pipeEnds[0], POLLIN, 0};
            if (left.count() <= 0) {
                break;
            }
            const int ready = poll(&readable, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0) {
                break;
            }
            const ssize_t got = read(pipeEnds[0], buffer, sizeof(buffer));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // 0 is end of file: every holder of the write end, the shell and anything it started,
            // has closed it.
            if (got <= 0) {
                break;
            }
            output->append(buffer, static_cast<size_t>(got));
        }
        close(pipeEnds[0]);
    }
    // A failed fork still gets here with the pipe already closed, so nothing leaks.
    if (pid < 0) {
        ADD_FAILURE() << "could not start: " << command;
        return -1;
    }
    return child.Wait();
}

int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ProcessGone(pid_t process, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + StretchedBound(bound);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) {
            return true;
        }
        // The state follows the command's closing parenthesis.
        const size_t close = line.rfind(')');
        // For "1234 (a) b) Z 1 ...", rfind takes the last ')', so a command name holding ')' does
        // not mislead; the state letter sits two places after it.
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace LumoTest
