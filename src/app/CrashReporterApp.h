#pragma once

#include <string>

#include "app/CrashWindows.h"
#include "app/DesktopWindowSystem.h"
#include "app/LumoAppBase.h"

namespace Lumo {

class Dialog;
class EditWidget;

// The reporter's application: one small window in which the crash report's
// windows ("Fatal Error!", "Error Details", "Submitting Report" and
// "Connection Failed") follow each other as framework dialogs.
class CrashReporterApp : public LumoAppBase, public CrashWindowPresenter {
public:
    static constexpr int kWindowWidth = 400;
    static constexpr int kWindowHeight = 300;

    CrashReporterApp();
    ~CrashReporterApp() override;

    bool KeepCurrentDirectory(const std::string&) override { return true; }

    bool ShowCrashWindow(const std::string& header, const std::string& report, bool sendOffered,
                         bool sendEnabled) override;
    bool ShowDetailsWindow(const std::string& header, bool continueEnabled,
                           std::string& userText) override;
    void ShowProgress(const std::string& text) override;
    bool AbortRequested() override;
    bool AskRetry(const std::string& text, const std::string& caption) override;
    void Sleep(uint32_t milliseconds) override;

    // Each window, laid out and drawn, just before it waits for the player.
    virtual void OnReporterWindowShown(const std::string& title) { (void)title; }

    Dialog* CurrentDialog() const { return mDialog; }
    EditWidget* UserTextField() const { return mUserText; }

private:
    // Shows a dialog filling the window under that window title.
    Dialog* ShowWindow(const std::string& title, const std::string& header,
                       const std::string& lines, const std::string& footer, int buttonMode);
    // Waits for the dialog's answer: its button id, or 0 when the window was
    // closed.
    int WaitForAnswer();

    DesktopWindowSystem mWindows;
    Dialog* mDialog = nullptr;
    EditWidget* mUserText = nullptr;
    bool mProgressShown = false;
    std::string mCurrentTitle;
};

}  // namespace Lumo
