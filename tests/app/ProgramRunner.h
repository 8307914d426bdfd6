#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"

namespace LumoTest {

// The built program (build/bin/fenwold) run as a child process, headless
// unless asked otherwise, with HOME and the XDG folders inside a test's own
// folder and its standard error kept in a file there. A child that is still running after a minute
// fails the test and is killed with everything it started.
class ProgramRunner {
public:
    explicit ProgramRunner(const TempDir& home) : mHome(home) {}

    // Whether the program is built beside the test programs.
    static bool ProgramExists();

    // The child runs without the capabilities that let root read and write
    // any file, so modes such as 000 hold. False (and nothing changes) when
    // the system refuses to drop them for a privileged user.
    static bool CanRunWithoutFileAccessOverride();
    void RunWithoutFileAccessOverride() { mWithoutOverride = true; }
    // The child shows its windows on the display the tests run on (an X
    // server under xvfb-run) instead of running headless.
    void ShowOnTheDisplay() { mOnTheDisplay = true; }

    // Starts the program with the switches; the standard error goes to
    // stderrName inside the home folder.
    pid_t Start(const std::vector<std::string>& switches, const std::string& stderrName);
    // Waits for the child started last; answers its wait status.
    int Wait();
    // Runs to the end; answers the wait status.
    int Run(const std::vector<std::string>& switches, const std::string& stderrName = "stderr.txt");
    // Whether the child started last has not ended yet.
    bool IsRunning();
    // Sends SIGTERM (the program quits in an orderly way) and waits.
    int Stop();

    std::string Errors(const std::string& stderrName = "stderr.txt") const;

private:
    const TempDir& mHome;
    bool mWithoutOverride = false;
    bool mOnTheDisplay = false;
    std::unique_ptr<ChildProcess> mChild;
};

}  // namespace LumoTest
