// The loading thread (one per batch of resource groups) and the cursor thread.
#include <algorithm>
#include <system_error>

#include "app/AppClock.h"
#include "app/LumoAppBase.h"
#include "app/TextUtils.h"
#include "platform/system/Clock.h"
#include "platform/system/Thread.h"

namespace Lumo {

void LoadingThreadProc(LumoAppBase* app) {
    app->LoadResourcesInBackground();
    OutputDebug(L"Resource Loading Time: %d\r\n",
                static_cast<int>(app->GetClock().GetTickCount() - app->mStartTime));
    app->mLoadingCompleted = true;
}

void CursorThreadProc(LumoAppBase* app) {
    Platform::SetCurrentThreadPriority(Platform::ThreadPriority::AboveNormal);
    // The software cursor is moved through the display device between
    // presents; until a display exists the thread only keeps its poll going
    // so that shut-down finds it where it expects it.
    while (!app->mShutdown) {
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
