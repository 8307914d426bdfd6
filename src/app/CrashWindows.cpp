/*
 * Drives the crash report windows. RunCrashWindows stores the report and title in CrashHandler and
 * shows the crash window. When a report host is set and the player sends, it shows the details
 * window, starts the upload and runs the progress loop. Every step goes through a
 * CrashWindowPresenter, so the flow does not depend on which presenter is passed. The desktop
 * presenter shows each window as a system button box, built by CrashWindowBox or DetailsWindowBox,
 * and writes progress to standard error.
 */
#include "app/CrashWindows.h"

#include <cstdio>

#include "app/CrashHandler.h"
#include "app/HTTPTransfer.h"
#include "app/LumoAppBase.h"
#include "app/ReportHost.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/system/Clock.h"

namespace Lumo {

const char kCrashWindowHeader[] = "An unexpected error has occured!";
const char kDetailsWindowHeader[] =
    "Please help out by providing as much information as you can about this crash.";
const char kConnectionFailedText[] = "Failed to connect to server.";

namespace {

// At 20 ms a poll, kPollsPerSecond is 50, so the progress text changes once every 50 polls.
constexpr uint32_t kPollMs = 20;
constexpr int kPollsPerSecond = 1000 / kPollMs;
// Characters of the player's text that are sent.
constexpr size_t kMaxUserText = 8191;
// What of the report a system box shows; the file holds all of it.
constexpr size_t kBoxReportLines = 16;
// A longer line is cut to its first 77 characters plus "...", 80 in all.
constexpr size_t kBoxLineChars = 80;

// Grows for the whole process, as the dots of the progress window do.
int gProgressSeconds = 0;

// Shows each window as a blocking system box and reads the player's choice from the id of the
// button pressed.
class SystemBoxPresenter : public CrashWindowPresenter {
public:
    bool ShowCrashWindow(const std::string& header, const std::string& report, bool sendOffered,
                         bool sendEnabled) override {
        // Close Now and escape give kCrashBoxClose, so only the send button's id answers true.
        return Platform::ShowButtonBox(CrashWindowBox(header, report, CrashHandler::sReportPath,
                                                      sendOffered, sendEnabled)) == kCrashBoxSend;
    }

    bool ShowDetailsWindow(const std::string& header, bool continueEnabled,
                           std::string& userText) override {
        // A system box has no text field: the player's text stays as it is.
        (void)userText;
        return Platform::ShowButtonBox(DetailsWindowBox(header, continueEnabled)) == kCrashBoxSend;
    }

    void ShowProgress(const std::string& text) override {
        std::fprintf(stderr, "Submitting Report: %s\n", text.c_str());
        std::fflush(stderr);
    }

    // No Abort exists while the transfer runs, so the progress loop ends only when the transfer
    // finishes or aborts, or the player cancels a retry.
    bool AbortRequested() override { return false; }

    bool AskRetry(const std::string& text, const std::string& caption) override {
        return Platform::ShowMessageBox(
                   0, text, caption,
                   Platform::MessageBoxType::RetryCancel | Platform::MessageBoxType::IconError |
                       Platform::MessageBoxType::DefaultButton2) == Platform::DialogAnswer::Retry;
    }

    void Sleep(uint32_t milliseconds) override { Platform::Sleep(milliseconds); }
};

// The progress window: polls the transfer every 20 ms until it is done or
// aborted, or the player gives up after a failure.
void RunProgressWindow(CrashWindowPresenter& presenter) {
    HTTPTransfer& transfer = CrashReportTransfer();
    // The first text appears before polling starts. gProgressSeconds carries over from earlier
    // runs, so the dots resume where they stopped.
    presenter.ShowProgress(ProgressText(gProgressSeconds));
    for (int polls = 1;; ++polls) {
        if (presenter.AbortRequested()) {
            transfer.Abort();
        }
        const int code = transfer.GetResultCode();
        if (code == HTTPTransfer::kDone || code == HTTPTransfer::kAborted) {
            return;
        }
        // Any code other than idle or in progress counts as a failure. The transfer is reset
        // before the player is asked, and Retry starts a new upload while the loop keeps polling.
        if (code != HTTPTransfer::kIdle && code != HTTPTransfer::kInProgress) {
            transfer.Reset();
            if (!presenter.AskRetry(kConnectionFailedText, "Connection Failed")) {
                return;
            }
            CrashHandler::UploadReport();
        }
        // polls starts at 1, so the first tick comes after 50 sleeps of 20 ms, not at once.
        if (polls % kPollsPerSecond == 0) {
            ++gProgressSeconds;
            presenter.ShowProgress(ProgressText(gProgressSeconds));
        }
        presenter.Sleep(kPollMs);
    }
}

}  // namespace

// Example: a report of 20 lines gives its first 16, each without a trailing CR, then a line "...".
// If the report ends right after its 16th line's "\n", start equals the size and no "..." is
// added.
std::string FitReportToBox(const std::string& report, const std::string& reportPath) {
    std::string fitted;
    size_t lines = 0;
    size_t start = 0;
    while (start < report.size() && lines < kBoxReportLines) {
        size_t end = report.find('\n', start);
        if (end == std::string::npos) {
            end = report.size();
        }
        std::string line = report.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() > kBoxLineChars) {
            line = line.substr(0, kBoxLineChars - 3) + "...";
        }
        fitted += line + "\n";
        ++lines;
        start = end + 1;
    }
    if (start < report.size()) {
        fitted += "...\n";
    }
    // With an empty path, the box names no file.
    if (!reportPath.empty()) {
        fitted += "\nThe whole report is in " + reportPath;
    }
    return fitted;
}

Platform::ButtonBoxRequest CrashWindowBox(const std::string& header, const std::string& report,
                                          const std::string& reportPath, bool sendOffered,
                                          bool sendEnabled) {
    Platform::ButtonBoxRequest box;
    box.caption = "Fatal Error!";
    box.text = header + "\n\n" + FitReportToBox(report, reportPath);
    box.icon = Platform::BoxIcon::Error;
    // Without a report host there is no send button, only Close Now.
    if (sendOffered) {
        box.buttons.push_back({kCrashBoxSend, "Send Report", sendEnabled});
    }
    box.buttons.push_back({kCrashBoxClose, "Close Now"});
    box.defaultId = kCrashBoxClose;
    box.escapeId = kCrashBoxClose;
    return box;
}

Platform::ButtonBoxRequest DetailsWindowBox(const std::string& header, bool continueEnabled) {
    Platform::ButtonBoxRequest box;
    box.caption = "Error Details";
    box.text = header;
    box.buttons.push_back({kCrashBoxSend, "Continue", continueEnabled});
    box.buttons.push_back({kCrashBoxClose, "Abort"});
    // While Continue is disabled, the default falls to Abort, so Enter never picks the button that
    // answers nothing.
    box.defaultId = continueEnabled ? kCrashBoxSend : kCrashBoxClose;
    box.escapeId = kCrashBoxClose;
    return box;
}

std::string ProgressText(int seconds) {
    std::string text = "Please Wait";
    // The dots cycle every ten seconds: 13 seconds gives three " .", and 20 gives none.
    for (int i = 0; i < seconds % 10; ++i) {
        text += " .";
    }
    return text;
}

void RunCrashWindows(CrashWindowPresenter& presenter, const std::string& report,
                     const std::string& title) {
    // These are set before any window shows, and so before UploadReport runs.
    CrashHandler::sErrorTitle = title;
    CrashHandler::sErrorText = report;
    const bool haveApp = CrashHandler::RegisteredApplication() != nullptr;
    // Sending is offered only when a report host is configured. Without a registered application,
    // the send and Continue buttons are shown disabled.
    const bool sendOffered = !GetReportHost().empty();
    // Closing the crash window, or having no host to send to, ends the run here.
    if (!presenter.ShowCrashWindow(kCrashWindowHeader, report, sendOffered, haveApp) ||
        !sendOffered) {
        return;
    }
    std::string userText;
    if (!presenter.ShowDetailsWindow(kDetailsWindowHeader, haveApp, userText)) {
        return;
    }
    // The player's text is cut to 8191 characters before the upload; a shorter text is kept whole.
    CrashHandler::sUserText = userText.substr(0, kMaxUserText);
    CrashHandler::UploadReport();
    RunProgressWindow(presenter);
}

CrashWindowPresenter& DesktopCrashWindowPresenter() {
    // A function-local static: one presenter for the process, made on first use.
    static SystemBoxPresenter presenter;
    return presenter;
}

void CrashHandler::ShowCrashWindow(const std::string& report, const std::string& title) {
    RunCrashWindows(DesktopCrashWindowPresenter(), report, title);
}

}  // namespace Lumo
