#include "app/CrashReporterApp.h"

#include "app/AppClock.h"
#include "core/TextUtils.h"
#include "platform/window/Window.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"
#include "widgets/EditWidget.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

constexpr int kDialogId = 1;
// Lines of the report the crash window has room for; "crash.txt" holds all.
constexpr int kReportLinesShown = 9;
constexpr int kMaxUserTextChars = 8191;
// Steps allowed for a new window's first frame before the player is asked.
constexpr int kStepsToFirstDraw = 200;

// The report's first lines, with its CR LF line ends as the dialog's own.
std::string FirstLines(const std::string& report, int count) {
    std::string shown;
    int lines = 0;
    for (char c : report) {
        if (c == '\r') {
            continue;
        }
        if (c == '\n' && ++lines == count) {
            break;
        }
        shown += c;
    }
    return shown;
}

void LabelButtons(Dialog* dialog, const wchar_t* yes, const wchar_t* no) {
    dialog->mYesButton->mLabel = yes;
    dialog->mNoButton->mLabel = no;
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

Dialog* CrashReporterApp::ShowWindow(const std::string& title, const std::string& header,
                                     const std::string& lines, const std::string& footer,
                                     int buttonMode) {
    if (mMainWindow != nullptr) {
        mMainWindow->SetTitle(title);
    }
    mCurrentTitle = title;
    mDialog = ReplaceDialog(kDialogId, false, WidenText(header), WidenText(lines),
                            WidenText(footer), buttonMode);
    mDialog->Resize(0, 0, kWindowWidth, kWindowHeight);
    return mDialog;
}

int CrashReporterApp::WaitForAnswer() {
    const int drawsBefore = mDrawCount;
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
    const std::string shown = FirstLines(report, kReportLinesShown);
    if (sendOffered) {
        Dialog* dialog = ShowWindow("Fatal Error!", header, shown, "", Dialog::BUTTONS_OK_CANCEL);
        LabelButtons(dialog, L"Send Report", L"Close Now");
        dialog->mYesButton->SetDisabled(!sendEnabled);
    } else {
        ShowWindow("Fatal Error!", header, shown, "Close Now", Dialog::BUTTONS_FOOTER);
    }
    const int answer = WaitForAnswer();
    return sendOffered && sendEnabled && answer == Dialog::kYesButtonId;
}

bool CrashReporterApp::ShowDetailsWindow(const std::string& header, bool continueEnabled,
                                         std::string& userText) {
    Dialog* dialog =
        ShowWindow("Error Details", "Error Details", header, "", Dialog::BUTTONS_OK_CANCEL);
    LabelButtons(dialog, L"Continue", L"Abort");
    dialog->mYesButton->SetDisabled(!continueEnabled);
    dialog->CreateDefaultFonts();

    mUserText = new EditWidget(nullptr);
    mUserText->SetFont(dialog->mLinesFont, nullptr);
    mUserText->mMaxChars = kMaxUserTextChars;
    mUserText->Resize(32, 150, kWindowWidth - 64, 28);
    mWidgetManager->AddChild(mUserText);
    mWidgetManager->SetFocus(mUserText);

    const int answer = WaitForAnswer();
    userText = NarrowText(mUserText->mText);
    mWidgetManager->RemoveChild(mUserText);
    DeleteWidgetLater(mUserText);
    mUserText = nullptr;
    return continueEnabled && answer == Dialog::kYesButtonId;
}

void CrashReporterApp::ShowProgress(const std::string& text) {
    if (!mProgressShown || mDialog == nullptr) {
        ShowWindow("Submitting Report", "Submitting Report", text, "Abort", Dialog::BUTTONS_FOOTER);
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
    if (mDialog != nullptr && mDialog->mResult != Dialog::kUnanswered) {
        // The window stays until the transfer reports that it stopped.
        mDialog->mResult = Dialog::kUnanswered;
        return true;
    }
    return false;
}

bool CrashReporterApp::AskRetry(const std::string& text, const std::string& caption) {
    Dialog* dialog = ShowWindow(caption, caption, text, "", Dialog::BUTTONS_OK_CANCEL);
    LabelButtons(dialog, L"Retry", L"Cancel");
    mProgressShown = false;
    return WaitForAnswer() == Dialog::kYesButtonId;
}

void CrashReporterApp::Sleep(uint32_t milliseconds) {
    AppClock& clock = GetClock();
    const uint32_t start = clock.GetTimer();
    while (!mShutdown && clock.GetTimer() - start < milliseconds) {
        if (!ProcessStep(nullptr)) {
            break;
        }
    }
    if (mShutdown) {
        clock.Sleep(milliseconds);
    }
}

}  // namespace Lumo
