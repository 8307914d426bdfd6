/*
 * Runs the reporter's windows on the framework. The constructor makes a windowed, silent app that
 * makes no single-instance claim and does not read its own arguments. The crash and details
 * windows each show a dialog through ShowWindow, add a text field where the lines would go, and
 * block in WaitForAnswer. CreateDialogObject gives a progress dialog for the progress id and a
 * crash report dialog otherwise. Once ShowProgress has opened the smaller progress window,
 * AbortRequested turns the Abort button's answer into a one-shot request, and Sleep keeps the
 * window live while the transfer waits.
 */
#include "app/CrashReporterApp.h"

#include <cstdio>
#include <string>

#include "app/AppClock.h"
#include "app/CrashProgressDialog.h"
#include "app/CrashReportDialog.h"
#include "app/CrashReporter.h"
#include "app/CrashTextField.h"
#include "core/TextUtils.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/window/Window.h"
#include "render/SysFont.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

constexpr int kDialogId = 1;
constexpr int kProgressDialogId = 2;
constexpr int kMaxUserTextChars = 8191;
// Steps allowed for a new window's first frame before the player is asked.
constexpr int kStepsToFirstDraw = 200;

// Dereferences both buttons, so it is called only on dialogs made with BUTTONS_OK_CANCEL.
void LabelButtons(Dialog* dialog, const wchar_t* yes, const wchar_t* no) {
    dialog->mYesButton->mLabel = yes;
    dialog->mNoButton->mLabel = no;
}

// Units 0..255 become the same byte and every other unit "?": what the
// player typed is sent even when a few characters have no byte, where
// NarrowText would give nothing at all.
std::string NarrowTextReplacingMissing(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t unit : text) {
        // For example, units 'a', 0xE9 and 0x20AC become 'a', the byte 0xE9 and '?'; the check for
        // 0 and above covers a signed wchar_t.
        out += unit >= 0 && unit <= 0xFF ? static_cast<char>(unit) : '?';
    }
    return out;
}

}  // namespace

CrashReporterApp::CrashReporterApp() : mWindows(*this) {
    SetWindowSystem(&mWindows);
    mTitle = L"Fatal Error!";
    mWidth = kWindowWidth;
    mHeight = kWindowHeight;
    mIsWindowed = true;
    mNoSound = true;
    // The crashed copy still holds the program's single-instance claim.
    mSingleInstance = false;
    // Its switches are the reporter's own, read by the reporter.
    mArgumentsRead = true;
}

CrashReporterApp::~CrashReporterApp() {
    SetWindowSystem(nullptr);
}

void CrashReporterApp::ShowFatalErrorWide(const std::wstring& text) {
    std::fprintf(stderr, "%s\n", NarrowTextReplacingMissing(text).c_str());
    ExitWithCode(kCrashReporterNoWindowExitCode);
}

Dialog* CrashReporterApp::ShowWindow(const std::string& title, const std::string& header,
                                     const std::string& lines, const std::string& footer,
                                     int buttonMode) {
    // The main window may not exist yet; the title is kept in mCurrentTitle either way for
    // OnReporterWindowShown.
    if (mMainWindow != nullptr) {
        mMainWindow->SetTitle(title);
    }
    mCurrentTitle = title;
    mDialog = ReplaceDialog(kDialogId, false, WidenText(header), WidenText(lines),
                            WidenText(footer), buttonMode);
    mDialog->Resize(0, 0, kWindowWidth, kWindowHeight);
    return mDialog;
}

void CrashReporterApp::OpenProgressWindow(const std::string& text) {
    // The crash and details windows are done with: the progress window is a
    // small window of its own, made in their place.
    CloseDialog(kDialogId, true, true);
    mTitle = L"Submitting Report";
    mWidth = CrashProgressDialog::kWidth;
    mHeight = CrashProgressDialog::kHeight;
    RecreateScreenMode();
    mCurrentTitle = "Submitting Report";
    mDialog = ReplaceDialog(kProgressDialogId, false, L"", WidenText(text), L"Abort",
                            Dialog::BUTTONS_FOOTER);
    mDialog->Resize(0, 0, CrashProgressDialog::kWidth, CrashProgressDialog::kHeight);
}

Dialog* CrashReporterApp::CreateDialogObject(int id, bool modal, const std::wstring& header,
                                             const std::wstring& lines, const std::wstring& footer,
                                             int buttonMode) {
    (void)modal;
    if (id == kProgressDialogId) {
        return new CrashProgressDialog(id, lines);
    }
    return new CrashReportDialog(id, header, lines, footer, buttonMode);
}

CrashTextField* CrashReporterApp::AddTextField(const char* faceName, int pointSize, bool editable) {
    // At most one text field exists: any previous one is removed first.
    RemoveTextField();
    mTextField = new CrashTextField(new SysFont(faceName, pointSize), editable);
    mTextField->ResizeRect(CrashReportDialog::TextFieldRect());
    mWidgetManager->AddChild(mTextField);
    mWidgetManager->SetFocus(mTextField);
    return mTextField;
}

void CrashReporterApp::RemoveTextField() {
    if (mTextField == nullptr) {
        return;
    }
    mWidgetManager->RemoveChild(mTextField);
    // The manager drops the field now and DeleteWidgetLater frees it afterwards; clearing the
    // pointer makes a second call do nothing.
    DeleteWidgetLater(mTextField);
    mTextField = nullptr;
}

int CrashReporterApp::WaitForAnswer() {
    const int drawsBefore = mDrawCount;
    // Steps the loop until a new frame has been drawn, or for at most 200 steps, so
    // OnReporterWindowShown sees a drawn window; a failed step ends the wait with 0, as if the
    // window were closed.
    for (int step = 0; step < kStepsToFirstDraw && mDrawCount == drawsBefore; ++step) {
        if (!ProcessStep(nullptr)) {
            return 0;
        }
    }
    OnReporterWindowShown(mCurrentTitle);
    const int answer = mDialog->RunUntilAnswered(false);
    return answer == Dialog::kUnanswered ? 0 : answer;
}

bool CrashReporterApp::ShowCrashWindow(const std::string& header, const std::string& report,
                                       bool sendOffered, bool sendEnabled) {
    if (sendOffered) {
        Dialog* dialog = ShowWindow("Fatal Error!", header, "", "", Dialog::BUTTONS_OK_CANCEL);
        LabelButtons(dialog, L"Send Report", L"Close Now");
        dialog->mYesButton->SetDisabled(!sendEnabled);
    } else {
        ShowWindow("Fatal Error!", header, "", "Close Now", Dialog::BUTTONS_FOOTER);
    }
    AddTextField("Courier New", 8, false)->SetText(WidenText(report));
    const int answer = WaitForAnswer();
    RemoveTextField();
    // True only when Send Report was shown, enabled and answered; a closed window gives 0 and so
    // false.
    return sendOffered && sendEnabled && answer == Dialog::kYesButtonId;
}

bool CrashReporterApp::ShowDetailsWindow(const std::string& header, bool continueEnabled,
                                         std::string& userText) {
    Dialog* dialog = ShowWindow("Error Details", header, "", "", Dialog::BUTTONS_OK_CANCEL);
    LabelButtons(dialog, L"Continue", L"Abort");
    dialog->mYesButton->SetDisabled(!continueEnabled);
    CrashTextField* field = AddTextField("Tahoma", 8, true);
    field->mMaxChars = kMaxUserTextChars;
    field->SetText(WidenText(userText));

    const int answer = WaitForAnswer();
    // Read back in CR LF form before the field is removed, whichever button ended the window, so
    // the caller keeps what the player typed.
    userText = NarrowTextReplacingMissing(field->GetTextWithCrLf());
    RemoveTextField();
    return continueEnabled && answer == Dialog::kYesButtonId;
}

void CrashReporterApp::ShowProgress(const std::string& text) {
    // The first call, or one made with no dialog, builds the progress window; later calls only
    // replace its lines and repaint.
    if (!mProgressShown || mDialog == nullptr) {
        OpenProgressWindow(text);
        mProgressShown = true;
        OnReporterWindowShown(mCurrentTitle);
        return;
    }
    mDialog->mDialogLines = WidenText(text);
    mDialog->Invalidate();
}

bool CrashReporterApp::AbortRequested() {
    if (mShutdown) {
        return true;
    }
    // Any answer, meaning the Abort button, is consumed and reset, so the next poll reports
    // nothing unless Abort is pressed again.
    if (mDialog != nullptr && mDialog->mResult != Dialog::kUnanswered) {
        // The window stays until the transfer reports that it stopped.
        mDialog->mResult = Dialog::kUnanswered;
        return true;
    }
    return false;
}

bool CrashReporterApp::AskRetry(const std::string& text, const std::string& caption) {
    // A box of the progress window, which stays behind it for a retry.
    const Platform::WindowHandle owner = mMainWindow != nullptr ? mMainWindow->Handle() : 0;
    return ShowProgressBox(Platform::DescribeMessageBox(
               owner, text, caption,
               Platform::MessageBoxType::RetryCancel | Platform::MessageBoxType::IconError |
                   Platform::MessageBoxType::DefaultButton2)) == Platform::DialogAnswer::Retry;
}

int CrashReporterApp::ShowProgressBox(const Platform::ButtonBoxRequest& box) {
    PrepareSystemDialog();
    const int answer = Platform::ShowButtonBox(box);
    FinishSystemDialog();
    return answer;
}

void CrashReporterApp::Sleep(uint32_t milliseconds) {
    AppClock& clock = GetClock();
    const uint32_t start = clock.GetTimer();
    // The unsigned difference keeps the elapsed time right across a wraparound of the timer.
    while (!mShutdown && clock.GetTimer() - start < milliseconds) {
        if (!ProcessStep(nullptr)) {
            break;
        }
    }
    // Once the app is shutting down, no more steps run and a plain sleep for the whole requested
    // time follows, so the caller still pauses.
    if (mShutdown) {
        clock.Sleep(milliseconds);
    }
}

}  // namespace Lumo
