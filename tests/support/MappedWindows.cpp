/*
 * Finds a process's windows and acts on them by running xdotool through the shell, each run
 * wrapped in timeout so that a hung tool ends, with the shell bounded again above it.
 * MappedWindowSearch builds the search text. MappedWindows runs the search and splits the ids it
 * prints, while ActOnMappedWindow chains commands behind the search in the same run. The two waits
 * poll MappedWindows about every 200 ms until their stretched deadline.
 */
#include "MappedWindows.h"

#include <sstream>
#include <thread>

#include "ChildProcess.h"

namespace LumoTest {

namespace {

// What one xdotool run may take on a slow machine (its own start included);
// a run past it is ended and counts as a failed look or action.
constexpr std::chrono::milliseconds kToolBound = std::chrono::seconds(10);
// The bound of the shell around it, which only ends a shell that hangs.
constexpr std::chrono::milliseconds kShellBound = kToolBound + std::chrono::seconds(20);
constexpr auto kLookPause = std::chrono::milliseconds(200);

std::string BoundedTool() {
    // Rounds the stretched bound up to whole seconds for timeout's argument, so a bound stretched
    // to 12.3 s gives "timeout 13 ".
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(StretchedBound(kToolBound));
    return "timeout " + std::to_string(seconds.count()) + " ";
}

}  // namespace

std::string MappedWindowSearch(pid_t process, const std::string& captionPattern, bool waitForIt) {
    // --all: a window must meet every condition, not one of them.
    return std::string("xdotool search ") + (waitForIt ? "--sync " : "") +
           "--all --onlyvisible --pid " + std::to_string(process) + " --name '" + captionPattern +
           "'";
}

std::vector<std::string> MappedWindows(pid_t process, const std::string& captionPattern) {
    std::string output;
    // The exit status is not looked at: a search that matches nothing, fails or is cut off prints
    // no ids, and the list comes back empty.
    RunCommand(BoundedTool() + MappedWindowSearch(process, captionPattern) + " 2>/dev/null",
               &output, kShellBound);
    std::vector<std::string> ids;
    std::istringstream lines(output);
    std::string id;
    while (lines >> id) {
        ids.push_back(id);
    }
    return ids;
}

bool ActOnMappedWindow(pid_t process, const std::string& captionPattern,
                       const std::string& commands) {
    // Search and commands share one xdotool run, so %1 names the window that same run found; the
    // result is true only on exit status 0.
    return RunCommand(BoundedTool() + MappedWindowSearch(process, captionPattern) + " " + commands +
                          " 2>/dev/null",
                      nullptr, kShellBound) == 0;
}

std::string WaitForLastingWindow(pid_t process, const std::string& captionPattern,
                                 std::chrono::milliseconds settle, std::chrono::milliseconds bound,
                                 std::string* seen) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + StretchedBound(bound);
    std::string candidate;
    auto candidateSince = start;
    std::vector<std::string> ids;
    for (;;) {
        ids = MappedWindows(process, captionPattern);
        const auto now = std::chrono::steady_clock::now();
        // No match and several matches both clear the candidate, so a window counts only while it
        // is the sole match, and a new id restarts its settle time.
        if (ids.size() != 1) {
            candidate.clear();
        } else if (ids[0] != candidate) {
            candidate = ids[0];
            candidateSince = now;
        } else if (now - candidateSince >= StretchedBound(settle)) {
            return candidate;
        }
        // The deadline is checked after the look, so the last look still counts and ids keep what
        // it found for seen.
        if (now > deadline) {
            break;
        }
        std::this_thread::sleep_for(kLookPause);
    }
    if (seen != nullptr) {
        *seen = std::to_string(ids.size()) + " mapped windows";
        for (const std::string& id : ids) {
            *seen += " " + id;
        }
    }
    return "";
}

bool WaitForMappedWindow(pid_t process, const std::string& captionPattern,
                         std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + StretchedBound(bound);
    for (;;) {
        // Any number of matching windows will do here, with no settle time.
        if (!MappedWindows(process, captionPattern).empty()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(kLookPause);
    }
}

}  // namespace LumoTest
