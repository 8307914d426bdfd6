#pragma once

#include <string>

#include "app/CrashWindows.h"
#include "app/DesktopWindowSystem.h"
#include "app/LumoAppBase.h"
#include "platform/dialogs/MessageBox.h"

namespace Lumo {

class CrashTextField;
class Dialog;

// The reporter's application: a window of 400 x 300 in which "Fatal Error!"
// and "Error Details" follow each other as framework dialogs, then a window of
// 240 x 64 of its own for "Submitting Report", over which "Connection Failed"
// is a system box.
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
    // Shows a box of the progress window and answers its button.
    virtual int ShowProgressBox(const Platform::ButtonBoxRequest& box);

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
    // Makes the progress window, in place of the crash and details windows.
    void OpenProgressWindow(const std::string& text);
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
