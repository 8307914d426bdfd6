/*
 * Runs the built fenwold program as a child process inside a private home folder for the
 * program-level tests. Start creates the config, data and runtime folders and forks under a 60
 * second bound. The child points HOME and the XDG variables at those folders, sends standard error
 * to a file in that home and execs the program. Wait, Run, IsRunning and Stop act on that one
 * child, and Errors reads the file back.
 */
#include "ProgramRunner.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/files/UserFolders.h"

namespace LumoTest {

namespace {

constexpr auto kChildBound = std::chrono::seconds(60);

std::string Program() {
    return Lumo::Platform::ProgramFolder() + "fenwold";
}

bool DropFileAccessOverride() {
    return prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
           prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0;
}

}  // namespace

bool ProgramRunner::ProgramExists() {
    return std::ifstream(Program()).good();
}

// A process that is not root has no file access override to drop. As root, the drop is tried in a
// forked child so that this process keeps its own capabilities.
bool ProgramRunner::CanRunWithoutFileAccessOverride() {
    if (geteuid() != 0) {
        return true;
    }
    ChildProcess child;
    if (child.Fork() == 0) {
        _exit(DropFileAccessOverride() ? 0 : 1);
    }
    return ExitCodeOf(child.Wait()) == 0;
}

pid_t ProgramRunner::Start(const std::vector<std::string>& switches,
                           const std::string& stderrName) {
    const std::string home = mHome.Path().string();
    for (const char* sub : {"config", "data", "runtime"}) {
        std::filesystem::create_directories(mHome / sub);
    }
    // The XDG base directory rules expect the runtime folder to be accessible to its owner only.
    std::filesystem::permissions(mHome / "runtime", std::filesystem::perms::owner_all);
    const std::string errors = (mHome / stderrName).string();
    const std::string program = Program();
    mChild = std::make_unique<ChildProcess>(kChildBound);
    const pid_t child = mChild->Fork();
    if (child == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
        if (!mOnTheDisplay) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // dup2 clears close-on-exec on the copy, so standard error still reaches the file after
        // execv, while execv closes this descriptor.
        const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // Exit codes 120, 121 and 122 tell a failed setup, a failed capability drop and a failed
        // exec apart in the wait status.
        if (fd < 0 || dup2(fd, STDERR_FILENO) < 0 || chdir(home.c_str()) != 0) {
            _exit(120);
        }
        if (mWithoutOverride && geteuid() == 0 && !DropFileAccessOverride()) {
            _exit(121);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : switches) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(122);
    }
    return child;
}

int ProgramRunner::Wait() {
    return mChild != nullptr ? mChild->Wait() : 0;
}

int ProgramRunner::Run(const std::vector<std::string>& switches, const std::string& stderrName) {
    Start(switches, stderrName);
    return Wait();
}

bool ProgramRunner::IsRunning() {
    return mChild != nullptr && mChild->IsRunning();
}

int ProgramRunner::Stop() {
    if (mChild != nullptr) {
        mChild->Signal(SIGTERM);
    }
    return Wait();
}

std::string ProgramRunner::Errors(const std::string& stderrName) const {
    return ReadFile(mHome / stderrName);
}

}  // namespace LumoTest
