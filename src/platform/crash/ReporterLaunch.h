#pragma once

#include <string>
#include <vector>

namespace Lumo::Platform {

// True when a desktop can show windows: a display server is named and the
// video driver is not one that draws nowhere (dummy, offscreen).
bool DesktopDisplayAvailable();

// How a program run ended.
struct ProgramRun {
    enum class End {
        NotStarted,  // no process could be made, or the program could not be executed
        Exited,      // it ended by itself; code is its exit code (-1: unknown)
        Signalled,   // a signal ended it; code is the signal
    };
    End end = End::NotStarted;
    int code = 0;
};

// Runs the program with exactly these arguments after the program name and
// waits for it to end.
ProgramRun RunProgramAndWait(const std::string& executable,
                             const std::vector<std::string>& arguments);

// RunProgramAndWait with this very program's own executable, never a path
// from elsewhere.
ProgramRun RunOwnProgramAndWait(const std::vector<std::string>& arguments);

}  // namespace Lumo::Platform
