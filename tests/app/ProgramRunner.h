#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"

namespace LumoTest {

// The built program (build/bin/fenwold) run as a child process, headless,
// with HOME and the XDG folders inside a test's own folder and its standard
// error kept in a file there. A child that is still running after its bound
// (a minute unless told) fails the test and is killed with everything it
// started.
class ProgramRunner {
public:
    explicit ProgramRunner(const TempDir& home,
                           std::chrono::milliseconds bound = std::chrono::seconds(60))
        : mHome(home), mBound(bound) {}

    // Whether the program is built beside the test programs.
    static bool ProgramExists();

    // The child runs without the capabilities that let root read and write
    // any file, so modes such as 000 hold. False (and nothing changes) when
    // the system refuses to drop them for a privileged user.
    static bool CanRunWithoutFileAccessOverride();
    void RunWithoutFileAccessOverride() { mWithoutOverride = true; }

    // An environment variable for the children started from now on, set
    // after the headless defaults (SDL_VIDEODRIVER=x11 and a DISPLAY give a
    // real window).
    void SetEnvironment(const std::string& name, const std::string& value) {
        mEnvironment.emplace_back(name, value);
    }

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
    std::chrono::milliseconds mBound;
    bool mWithoutOverride = false;
    std::vector<std::pair<std::string, std::string>> mEnvironment;
    std::unique_ptr<ChildProcess> mChild;
};

}  // namespace LumoTest
