// System boxes over the game, web addresses for the browser, the clipboard and
// the single-instance signal: the application's meeting points with the
// desktop.
#include "app/AppClock.h"
#include "widgets/InputTarget.h"
#include "app/LumoAppBase.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/dialogs/WebAddress.h"
#include "platform/instance/SingleInstance.h"
#include "platform/text/CodePage.h"
#include "platform/window/EventQueue.h"
#include "platform/window/Window.h"

namespace Lumo {

void LumoAppBase::PrepareSystemDialog() {
    // Only a full-screen display device hides system windows; while one is
    // up the window procedure leaves the input to the box.
    if (!mDisplayIsWindowed && mDDInterface != nullptr) {
        mSystemDialogShowing = true;
    }
}

void LumoAppBase::FinishSystemDialog() {
    if (!mDisplayIsWindowed) {
        mSystemDialogShowing = false;
    }
    // The time spent in the box is not caught up.
    ResetUpdateTimer();
    ClearKeyStates();
    if (mInputTarget && mInputTarget->HeldButtons() != 0) {
        mInputTarget->ReleaseCapture();
        if (mMainWindow) {
            mMainWindow->SetMouseCapture(false);
        }
    }
}

bool LumoAppBase::OpenUrlInShell(const std::string& address, bool quitAfter) {
    if (mUrlPending && mPendingUrl == address) {
        return true;
    }
    mQuitAfterUrl = quitAfter;
    mUrlPending = true;
    mPendingUrl = address;
    mUrlOpenTime = GetClock().GetTickCount();
    if (Platform::OpenWebAddress(address)) {
        return true;
    }
    OnUrlOpenFailed(address);
    return false;
}

void LumoAppBase::OnUrlOpened(const std::string& address) {
    (void)address;
    mUrlPending = false;
    if (mQuitAfterUrl) {
        Quit();
    }
}

void LumoAppBase::OnUrlOpenFailed(const std::string& address) {
    (void)address;
    mUrlPending = false;
}

void LumoAppBase::PutTextOnClipboard(const std::string& text) {
    if (mPlayingDemo) {
        return;
    }
    Platform::PutClipboardText(Platform::Cp1252ToUtf8(text));
}

std::string LumoAppBase::TakeTextFromClipboard() {
    // Text the code page cannot hold comes back empty, as it would from a
    // clipboard without narrow text.
    std::string narrow;
    if (!mPlayingDemo && !Platform::Utf8ToCp1252(Platform::TakeClipboardText(), narrow)) {
        narrow.clear();
    }
    // Recorded while recording; the recorded text while playing.
    DemoSyncString(narrow);
    return narrow;
}

void LumoAppBase::PlaceSystemCaret(int x, int y) {
    if (mMainWindow != nullptr) {
        mMainWindow->PlaceTextInput(x, y);
    }
}

bool LumoAppBase::ClaimSingleInstance() {
    if (!mSingleInstance) {
        return true;
    }
    auto lock = std::make_shared<Platform::SingleInstance>(mProductName);
    switch (lock->Acquire()) {
        case Platform::SingleInstance::Claim::First:
            mInstanceLock = lock;
            return true;
        case Platform::SingleInstance::Claim::Failed:
            // No private place for the lock: run on unchecked.
            return true;
        case Platform::SingleInstance::Claim::AlreadyRunning:
            lock->SignalRunning();
            SignalRunningInstance();
            return false;
    }
    return true;
}

void LumoAppBase::PollInstanceWakeUp() {
    if (mInstanceLock && mInstanceLock->PollWakeUp() && mMainWindow) {
        Platform::PostWindowMessage({mMainWindow->Handle(), Platform::Msg::InstanceNotify, 0, 0});
    }
}

}  // namespace Lumo
