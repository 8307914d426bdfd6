#pragma once

#include <cstdint>
#include <string>

#include "platform/dialogs/MessageBox.h"

namespace Lumo {

// How the crash report windows reach the player. The desktop form shows
// system boxes (text to standard error when headless); a test plugs in its
// own.
class CrashWindowPresenter {
public:
    virtual ~CrashWindowPresenter() = default;
    // "Fatal Error!": true for "Send Report" (offered only when sendOffered),
    // false for "Close Now" or the close box.
    virtual bool ShowCrashWindow(const std::string& header, const std::string& report,
                                 bool sendOffered, bool sendEnabled) = 0;
    // "Error Details": true for "Continue", with the player's text.
    virtual bool ShowDetailsWindow(const std::string& header, bool continueEnabled,
                                   std::string& userText) = 0;
    // "Submitting Report": the progress text changed.
    virtual void ShowProgress(const std::string& text) = 0;
    // The progress window's "Abort" or close box was used since the last ask.
    virtual bool AbortRequested() = 0;
    // "Connection Failed": true for Retry, false for Cancel.
    virtual bool AskRetry(const std::string& text, const std::string& caption) = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
};

// The windows' texts.
extern const char kCrashWindowHeader[];
extern const char kDetailsWindowHeader[];
extern const char kConnectionFailedText[];

// Runs the crash window, and the details and progress windows when the player
// sends the report; returns when everything is closed.
void RunCrashWindows(CrashWindowPresenter& presenter, const std::string& report,
                     const std::string& title);

// The presenter the crash handler uses.
CrashWindowPresenter& DesktopCrashWindowPresenter();

// The system boxes that stand in for the crash and details windows when no
// reporter can show them. A box grows with its text, so it shows the report's
// first lines, each cut to a width a screen holds, and names the file that
// holds all of it (when known). A box cannot grey a button: one that the
// window would show disabled is shown and answers nothing.
constexpr int kCrashBoxSend = 1;
constexpr int kCrashBoxClose = 2;
std::string FitReportToBox(const std::string& report, const std::string& reportPath);
Platform::ButtonBoxRequest CrashWindowBox(const std::string& header, const std::string& report,
                                          const std::string& reportPath, bool sendOffered,
                                          bool sendEnabled);
Platform::ButtonBoxRequest DetailsWindowBox(const std::string& header, bool continueEnabled);

// The progress text after that many seconds: "Please Wait" and " ." repeated
// (seconds mod 10) times.
std::string ProgressText(int seconds);

}  // namespace Lumo
