#pragma once

#include <string>

#include "app/CrashWindows.h"
#include "app/DesktopWindowSystem.h"
#include "app/LumoAppBase.h"

namespace Lumo {

class CrashTextField;
class Dialog;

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
    // The reporter's fatal errors are those of a window or display that could
    // not be opened: it says so on standard error, never in a box of its own
    // that nobody may be able to answer, and leaves with the exit code that
    // has the crashed process show the report itself.
    void ShowFatalErrorWide(const std::wstring& text) override;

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

    // The reporter's windows are laid out as the crash report windows are.
    Dialog* CreateDialogObject(int id, bool modal, const std::wstring& header,
                               const std::wstring& lines, const std::wstring& footer,
                               int buttonMode) override;

    Dialog* CurrentDialog() const { return mDialog; }
    // The current window's text field: the report, or the player's text.
    CrashTextField* TextField() const { return mTextField; }

private:
    // Shows a dialog filling the window under that window title.
    Dialog* ShowWindow(const std::string& title, const std::string& header,
                       const std::string& lines, const std::string& footer, int buttonMode);
    // Puts a text field in its place in the window, holding the keyboard focus.
    CrashTextField* AddTextField(const char* faceName, int pointSize, bool editable);
    void RemoveTextField();
    // Waits for the dialog's answer: its button id, or 0 when the window was
    // closed.
    int WaitForAnswer();

    DesktopWindowSystem mWindows;
    Dialog* mDialog = nullptr;
    CrashTextField* mTextField = nullptr;
    bool mProgressShown = false;
    std::string mCurrentTitle;
};

}  // namespace Lumo
