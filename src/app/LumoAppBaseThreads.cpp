// The loading thread (one per batch of resource groups) and the cursor thread.
#include <algorithm>
#include <system_error>

#include "app/AppClock.h"
#include "app/LumoAppBase.h"
#include "core/TextUtils.h"
#include "platform/system/Clock.h"
#include "platform/system/Thread.h"
#include "platform/window/Window.h"
#include "render/DDInterface.h"

namespace Lumo {

void LoadingThreadProc(LumoAppBase* app) {
    app->LoadResourcesInBackground();
    OutputDebug(L"Resource Loading Time: %d\r\n",
                static_cast<int>(app->GetClock().GetTickCount() - app->mStartTime));
    app->mLoadingCompleted = true;
}

namespace {

// Where the pointer is for the software cursor: the replayed position while a
// demo plays, else the real pointer over the main window.
bool CurrentPointer(LumoAppBase* app, int& x, int& y) {
    if (app->mPlayingDemo) {
        x = app->mDemo.mLastX;
        y = app->mDemo.mLastY;
        return true;
    }
    ScopedLock lock(app->GetDisplayLock());
    return app->mMainWindow != nullptr && app->mMainWindow->GetPointerPosition(x, y);
}

}  // namespace

bool CursorMoveIsDue(uint32_t now, uint32_t nextPresent, int frameMilliseconds) {
    // A next present time in the future (presents spaced while loading) is a
    // large unsigned difference: the cursor thread moves the cursor then too.
    return now - nextPresent > static_cast<uint32_t>(frameMilliseconds + 5);
}

// Polls the pointer every 10 ms. When no present is due soon enough to carry a
// move (one frame time + 5 ms), the thread moves the software cursor itself;
// otherwise it leaves the new position to the next present.
void CursorThreadProc(LumoAppBase* app) {
    Platform::SetCurrentThreadPriority(Platform::ThreadPriority::AboveNormal);
    int lastX = 0;
    int lastY = 0;
    while (!app->mShutdown) {
        int x = 0;
        int y = 0;
        DDInterface* display = app->mDDInterface;
        if (display != nullptr && CurrentPointer(app, x, y)) {
            if (app->mDrawCount > 0) {
                lastX = display->mCursorDrawnX;
                lastY = display->mCursorDrawnY;
            }
            if (x != lastX || y != lastY) {
                if (CursorMoveIsDue(app->GetClock().GetTimer(), app->mNextPresentTime,
                                    display->GetMillisecondsPerFrame())) {
                    display->MoveSoftCursor(x, y);
                    lastX = x;
                    lastY = y;
                } else {
                    display->mCursorX = x;
                    display->mCursorY = y;
                }
            }
        }
        Platform::Sleep(10);
    }
    app->mCursorThreadRunning = false;
}

bool LumoAppBase::StartWorkerThread(std::thread& slot, void (*body)(LumoAppBase*)) {
    try {
        slot = std::thread(body, this);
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
