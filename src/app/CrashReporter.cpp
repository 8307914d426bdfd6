/*
 * Holds both ends of the crash reporter handshake. In the crashed process, LaunchCrashReporter
 * first needs the program to have enabled the reporter and a desktop display to be there. It then
 * runs this program again with the switch, an absolute report path, the title, the report host,
 * and the registered application's product and version plus the attachment path, and judges the
 * run with ReporterTookOver. In the new process, RunCrashReporter marks itself as the reporter,
 * parses the arguments, reads the report and stores host and attachment in CrashHandler's statics.
 * It then shows the windows through a CrashReporterApp, or through the desktop presenter when no
 * display is available.
 */
#include "app/CrashReporter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/CrashHandler.h"
#include "app/CrashReporterApp.h"
#include "app/CrashWindows.h"
#include "app/ReportHost.h"

namespace Lumo {

const char kCrashReporterSwitch[] = "-crashreport";

namespace {

// The switch and six values; any other count is rejected, so an empty attachment must still be
// passed as an empty argument.
constexpr size_t kArgumentCount = 7;
// A report is a few kilobytes; anything much larger is not one.
constexpr std::streamoff kMaxReportBytes = 4 * 1024 * 1024;

// Set in the reporter: a fault there reports in text, never by starting
// another reporter.
bool gIsReporter = false;
bool gReporterEnabled = false;

// Opens at the end so tellg gives the size; a file that cannot be opened, has no known size or is
// over 4 MiB is refused before reading. After reading, only a hard stream error gives false.
bool ReadReportFile(const std::string& path, std::string& report) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxReportBytes) {
        return false;
    }
    in.seekg(0);
    report.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // A path that cannot be made absolute is passed on as given rather than failing the launch.
    return error ? path : absolute.string();
}

}  // namespace

void EnableCrashReporterProcess() {
    gReporterEnabled = true;
}

bool IsCrashReporterRun(int argc, const char* const* argv) {
    return argc >= 2 && std::strcmp(argv[1], kCrashReporterSwitch) == 0;
}

bool ParseCrashReporterArguments(const std::vector<std::string>& arguments,
                                 CrashReporterArguments& parsed, std::string& error) {
    if (arguments.size() != kArgumentCount || arguments[0] != kCrashReporterSwitch) {
        error = std::string("usage: ") + kCrashReporterSwitch +
                " <report file> <title> <report host> <product> <version> <attachment file>";
        return false;
    }
    if (arguments[1].empty()) {
        error = "the crash reporter needs a report file";
        return false;
    }
    parsed.reportPath = arguments[1];
    parsed.title = arguments[2];
    parsed.reportHost = arguments[3];
    parsed.product = arguments[4];
    parsed.version = arguments[5];
    parsed.attachmentPath = arguments[6];
    return true;
}

int RunCrashReporter(int argc, const char* const* argv) {
    gIsReporter = true;
    // argv[0], the program name, is dropped, so arguments[0] is the switch itself.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    CrashReporterArguments parsed;
    std::string error;
    if (!ParseCrashReporterArguments(arguments, parsed, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    std::string report;
    if (!ReadReportFile(parsed.reportPath, report)) {
        std::fprintf(stderr, "cannot read the crash report %s\n", parsed.reportPath.c_str());
        return 1;
    }
    SetReportHost(parsed.reportHost);
    CrashHandler::sAttachmentPath = parsed.attachmentPath;
    CrashHandler::sHasAttachment = !parsed.attachmentPath.empty();
    CrashHandler::sReportPath = parsed.reportPath;

    if (!Platform::DesktopDisplayAvailable()) {
        RunCrashWindows(DesktopCrashWindowPresenter(), report, parsed.title);
        return 0;
    }
    auto app = std::make_unique<CrashReporterApp>();
    app->mProductName = parsed.product;
    app->mProductVersion = parsed.version;
    app->StartUp();
    // An empty product unregisters any application with CrashHandler before the windows run.
    if (parsed.product.empty()) {
        CrashHandler::RegisterApplication(nullptr);
    }
    RunCrashWindows(*app, report, parsed.title);
    return 0;
}

bool LaunchCrashReporter(const std::string& reportPath, const std::string& title) {
    if (!gReporterEnabled || gIsReporter || !Platform::DesktopDisplayAvailable()) {
        return false;
    }
    LumoAppBase* app = CrashHandler::RegisteredApplication();
    const std::vector<std::string> arguments = {
        kCrashReporterSwitch,
        AbsolutePath(reportPath),
        title,
        GetReportHost(),
        app != nullptr ? app->mProductName : std::string(),
        app != nullptr ? app->mProductVersion : std::string(),
        CrashHandler::sHasAttachment ? AbsolutePath(CrashHandler::sAttachmentPath) : std::string(),
    };
    return ReporterTookOver(Platform::RunOwnProgramAndWait(arguments));
}

bool ReporterTookOver(const Platform::ProgramRun& run) {
    switch (run.end) {
        case Platform::ProgramRun::End::NotStarted:
            return false;
        case Platform::ProgramRun::End::Exited:
            return run.code != kCrashReporterNoWindowExitCode;
        case Platform::ProgramRun::End::Signalled:
            return true;
    }
    // Reached only for an end value the switch does not name; it counts as taken over.
    return true;
}

}  // namespace Lumo
