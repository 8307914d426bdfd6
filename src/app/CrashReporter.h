#pragma once

#include <string>
#include <vector>

#include "platform/crash/ReporterLaunch.h"

namespace Lumo {

// The crash reporter: after a crash the program runs itself again with this
// switch, so that the report's windows are drawn by a sound process with the
// framework's own widgets. Its arguments, always all of them:
//   -crashreport <report file> <title> <report host> <product> <version>
//                <attachment file or "">
// An empty product says the crash came before or after the application's
// lifetime: "Send Report" is then shown disabled, as the crashed process would.
// The reporter reads only the report file (and the attachment when the
// player sends), sends only when the player asks, and runs nothing.
extern const char kCrashReporterSwitch[];

// A program whose entry point answers the switch says so first; only then
// does a crash start the reporter (a test program run again would not be
// one).
void EnableCrashReporterProcess();
bool IsCrashReporterRun(int argc, const char* const* argv);
// The reporter's whole run; the program's exit code.
int RunCrashReporter(int argc, const char* const* argv);

// The reporter's arguments (after the program name), checked: false with an
// error text when they are not the full list.
struct CrashReporterArguments {
    std::string reportPath;
    std::string title;
    std::string reportHost;
    std::string product;
    std::string version;
    std::string attachmentPath;
};
bool ParseCrashReporterArguments(const std::vector<std::string>& arguments,
                                 CrashReporterArguments& parsed, std::string& error);

// The reporter's exit code when it could not open its window; the crashed
// process then shows the report in a system box itself.
constexpr int kCrashReporterNoWindowExitCode = 3;

// Whether a reporter run took the crash handling over: it started and did
// not say that it could not open its window. A reporter the player closed,
// or one a signal ended, ends the crash handling as well: a second window
// after it would wait for a player who has already answered.
bool ReporterTookOver(const Platform::ProgramRun& run);

// In the crashed process, once "crash.txt" is written: runs the reporter on
// it and waits for it. False when no desktop can show it, the reporter could
// not be started or could not open its window, or this process is itself the
// reporter; the caller then shows the report itself.
bool LaunchCrashReporter(const std::string& reportPath, const std::string& title);

}  // namespace Lumo
