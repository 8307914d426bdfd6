/*
 * Starts a program as a child process and waits for it to end. A close-on-exec pipe tells an exec
 * failure apart from a program that ran: it closes silently when exec succeeds and carries the
 * child's errno when exec fails. RunOwnProgramAndWait runs the current executable again through
 * the kernel's /proc/self/exe link. DesktopDisplayAvailable reads only the environment.
 */
#include "platform/crash/ReporterLaunch.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Lumo::Platform {

namespace {

const char kOwnExecutable[] = "/proc/self/exe";

// An empty value counts as unset.
bool EnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

int WaitForChild(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return status;
}

// Whether the child reported a failed exec on the pipe; the pipe closes
// unwritten when the exec succeeds.
bool ExecFailed(int readEnd) {
    int childErrno = 0;
    for (;;) {
        const ssize_t got = read(readEnd, &childErrno, sizeof(childErrno));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A read error other than EINTR answers false, the same as a successful exec.
        return got > 0;
    }
}

}  // namespace

bool DesktopDisplayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr &&
        (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) {
        return false;
    }
    return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY");
}

ProgramRun RunProgramAndWait(const std::string& executable,
                             const std::vector<std::string>& arguments) {
    // Built before the fork: the child only calls exec and write.
    std::vector<char*> argv;
    // execv takes non-const pointers; the strings stay owned by the caller's arguments for the
    // whole call.
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    ProgramRun run;
    int execReport[2];
    if (pipe2(execReport, O_CLOEXEC) != 0) {
        return run;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(execReport[0]);
        close(execReport[1]);
        return run;
    }
    if (child == 0) {
        close(execReport[0]);
        execv(executable.c_str(), argv.data());
        const int error = errno;
        // errno is saved first because the write could change it.
        ssize_t ignored = write(execReport[1], &error, sizeof(error));
        (void)ignored;
        _exit(127);
    }
    // The parent must close its own write end first, or the read would never see end of file after
    // a successful exec.
    close(execReport[1]);
    const bool execFailed = ExecFailed(execReport[0]);
    close(execReport[0]);
    // The child is waited for even after a failed exec, so the child that called _exit is reaped
    // too.
    const int status = WaitForChild(child);
    if (execFailed) {
        return run;
    }
    if (status < 0) {
        // It ran, but its end was taken by someone else.
        run.end = ProgramRun::End::Exited;
        run.code = -1;
    } else if (WIFEXITED(status)) {
        run.end = ProgramRun::End::Exited;
        run.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.end = ProgramRun::End::Signalled;
        run.code = WTERMSIG(status);
    }
    // A status that is neither an exit nor a signal leaves the run as NotStarted.
    return run;
}

ProgramRun RunOwnProgramAndWait(const std::vector<std::string>& arguments) {
    return RunProgramAndWait(kOwnExecutable, arguments);
}

}  // namespace Lumo::Platform
