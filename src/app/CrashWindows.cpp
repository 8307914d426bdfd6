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

constexpr uint32_t kPollMs = 20;
constexpr int kPollsPerSecond = 1000 / kPollMs;
// Characters of the player's text that are sent.
constexpr size_t kMaxUserText = 8191;

// Grows for the whole process, as the dots of the progress window do.
int gProgressSeconds = 0;

class SystemBoxPresenter : public CrashWindowPresenter {
public:
    bool ShowCrashWindow(const std::string& header, const std::string& report, bool sendOffered,
                         bool sendEnabled) override {
        Platform::ButtonBoxRequest box;
        box.caption = "Fatal Error!";
        box.text = header + "\n\n" + report;
        box.icon = Platform::BoxIcon::Error;
        // A system box cannot show a disabled button: without an application
        // to read the report from, "Send Report" is left out.
        if (sendOffered && sendEnabled) {
            box.buttons.push_back({kSend, "Send Report"});
        }
        box.buttons.push_back({kClose, "Close Now"});
        box.defaultId = kClose;
        box.escapeId = kClose;
        return Platform::ShowButtonBox(box) == kSend;
    }

    bool ShowDetailsWindow(const std::string& header, bool continueEnabled,
                           std::string& userText) override {
        // A system box has no text field: the report goes without the
        // player's description.
        userText.clear();
        Platform::ButtonBoxRequest box;
        box.caption = "Error Details";
        box.text = header;
        if (continueEnabled) {
            box.buttons.push_back({kSend, "Continue"});
        }
        box.buttons.push_back({kClose, "Abort"});
        box.defaultId = continueEnabled ? kSend : kClose;
        box.escapeId = kClose;
        return Platform::ShowButtonBox(box) == kSend;
    }

    void ShowProgress(const std::string& text) override {
        std::fprintf(stderr, "Submitting Report: %s\n", text.c_str());
        std::fflush(stderr);
    }

    bool AbortRequested() override { return false; }

    bool AskRetry(const std::string& text, const std::string& caption) override {
        return Platform::ShowMessageBox(
                   0, text, caption,
                   Platform::MessageBoxType::RetryCancel | Platform::MessageBoxType::IconError |
                       Platform::MessageBoxType::DefaultButton2) == Platform::DialogAnswer::Retry;
    }

    void Sleep(uint32_t milliseconds) override { Platform::Sleep(milliseconds); }

private:
    static constexpr int kSend = 1;
    static constexpr int kClose = 2;
};

// The progress window: polls the transfer every 20 ms until it is done or
// aborted, or the player gives up after a failure.
void RunProgressWindow(CrashWindowPresenter& presenter) {
    HTTPTransfer& transfer = CrashReportTransfer();
    presenter.ShowProgress(ProgressText(gProgressSeconds));
    for (int polls = 1;; ++polls) {
        if (presenter.AbortRequested()) {
            transfer.Abort();
        }
        const int code = transfer.GetResultCode();
        if (code == HTTPTransfer::kDone || code == HTTPTransfer::kAborted) {
            return;
        }
        if (code != HTTPTransfer::kIdle && code != HTTPTransfer::kInProgress) {
            transfer.Reset();
            if (!presenter.AskRetry(kConnectionFailedText, "Connection Failed")) {
                return;
            }
            CrashHandler::UploadReport();
        }
        if (polls % kPollsPerSecond == 0) {
            ++gProgressSeconds;
            presenter.ShowProgress(ProgressText(gProgressSeconds));
        }
        presenter.Sleep(kPollMs);
    }
}

}  // namespace

std::string ProgressText(int seconds) {
    std::string text = "Please Wait";
    for (int i = 0; i < seconds % 10; ++i) {
        text += " .";
    }
    return text;
}

void RunCrashWindows(CrashWindowPresenter& presenter, const std::string& report,
                     const std::string& title) {
    CrashHandler::sErrorTitle = title;
    CrashHandler::sErrorText = report;
    const bool haveApp = CrashHandler::RegisteredApplication() != nullptr;
    const bool sendOffered = !GetReportHost().empty();
    if (!presenter.ShowCrashWindow(kCrashWindowHeader, report, sendOffered, haveApp) ||
        !sendOffered) {
        return;
    }
    std::string userText;
    if (!presenter.ShowDetailsWindow(kDetailsWindowHeader, haveApp, userText)) {
        return;
    }
    CrashHandler::sUserText = userText.substr(0, kMaxUserText);
    CrashHandler::UploadReport();
    RunProgressWindow(presenter);
}

CrashWindowPresenter& DesktopCrashWindowPresenter() {
    static SystemBoxPresenter presenter;
    return presenter;
}

void CrashHandler::ShowCrashWindow(const std::string& report, const std::string& title) {
    RunCrashWindows(DesktopCrashWindowPresenter(), report, title);
}

}  // namespace Lumo
