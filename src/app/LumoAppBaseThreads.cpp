// The loading thread (one per batch of resource groups) and the cursor thread.
#include <algorithm>
#include <exception>
#include <system_error>

#include "app/AppClock.h"
#include "app/CursorTracker.h"
#include "app/LumoAppBase.h"
#include "core/TextUtils.h"
#include "platform/crash/FatalFaults.h"
#include "platform/system/Clock.h"
#include "platform/system/Thread.h"
#include "platform/window/Window.h"
#include "render/DDInterface.h"

namespace Lumo {

namespace {

// The cursor thread's polling period.
constexpr uint32_t kCursorPeriodMs = 10;

}  // namespace

void LoadingThreadProc(LumoAppBase* app) {
    // Nothing above this thread would catch what a loader throws, and an
    // exception leaving it ends the program: the batch stops there instead
    // and the program quits as after any failed load.
    try {
        app->LoadResourcesInBackground();
    } catch (const std::exception& error) {
        OutputDebug(L"Resource loading stopped: %ls\r\n", WidenText(error.what()).c_str());
        app->mQuitRequested = true;
    }
    OutputDebug(L"Resource Loading Time: %d\r\n",
                static_cast<int>(app->GetClock().GetTickCount() - app->mStartTime));
    app->mLoadingCompleted = true;
}

bool LumoAppBase::ReadCursorPointer(int& x, int& y) {
    if (mPlayingDemo) {
        mReplayedPointer.Load(x, y);
        return true;
    }
    ScopedLock lock(GetDisplayLock());
    return mMainWindow != nullptr && mMainWindow->GetPointerPosition(x, y);
}

// Polls the pointer every cursor period. The display draws only on the main
// thread, so a move this thread sees is handed to the display and shown by a
// present it asks the main thread for.
void CursorThreadProc(LumoAppBase* app) {
    Platform::SetCurrentThreadPriority(Platform::ThreadPriority::AboveNormal);
    CursorTracker tracker;
    while (!app->mShutdown) {
        int x = 0;
        int y = 0;
        DDInterface* display = app->mDDInterface;
        if (display != nullptr && app->ReadCursorPointer(x, y) &&
            tracker.Poll(*display, app->mDrawCount > 0, x, y)) {
            app->RequestCursorPresent();
        }
        Platform::Sleep(kCursorPeriodMs);
    }
    app->mCursorThreadRunning = false;
}

bool LumoAppBase::StartWorkerThread(std::thread& slot, void (*body)(LumoAppBase*)) {
    try {
        slot = std::thread([this, body] {
            // A stack overflow on a worker thread still gets its crash report.
            Platform::PrepareThreadForFaults();
            body(this);
            Platform::ReleaseThreadFaultStack();
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void LumoAppBase::LaunchLoadingThread() {
    if (mLoadingStarted) {
        return;
    }
    // The thread of an earlier batch has finished its body by now; collect it.
    if (mLoadingThread.joinable()) {
        mLoadingThread.join();
    }
    mLoadingPacing = true;
    Platform::SetCurrentThreadPriority(Platform::ThreadPriority::AboveNormal);
    mLoadingStarted = true;
    if (!StartWorkerThread(mLoadingThread, LoadingThreadProc)) {
        // No thread to be had: load the batch here rather than wait for a
        // completion that would never come.
        LoadingThreadProc(this);
    }
}

void LumoAppBase::WaitForLoadingThread() {
    while (mLoadingStarted && !mLoadingCompleted) {
        Platform::Sleep(20);
    }
    if (mLoadingThread.joinable() && (mLoadingCompleted || !mLoadingStarted)) {
        mLoadingThread.join();
    }
}

void LumoAppBase::LaunchCursorThread() {
    if (mCursorThreadRunning) {
        return;
    }
    mCursorThreadRunning = true;
    Platform::SetCurrentThreadPriority(Platform::ThreadPriority::AboveNormal);
    if (!StartWorkerThread(mCursorThread, CursorThreadProc)) {
        // Without the thread the cursor moves with the presents only; nothing
        // must wait for a thread that never ran.
        mCursorThreadRunning = false;
    }
}

double LumoAppBase::GetLoadingProgress() {
    if (mLoaded) {
        return 1.0;
    }
    const int total = mLoadingTotal;
    if (!mLoadingStarted || total == 0) {
        return 0.0;
    }
    return std::min(1.0, static_cast<double>(mLoadingDone) / total);
}

void LumoAppBase::JoinWorkerThreads() {
    if (mLoadingThread.joinable()) {
        mLoadingThread.join();
    }
    if (mCursorThread.joinable()) {
        mCursorThread.join();
    }
}

}  // namespace Lumo
