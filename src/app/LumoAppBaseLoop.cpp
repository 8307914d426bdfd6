// The frame loop: pumping, fixed-length updates paced by the accumulated real
// time, drawing when something changed and sleeping when nothing is due.
#include <algorithm>
#include <cmath>

#include "app/AppClock.h"
#include "app/LumoAppBase.h"
#include "app/WindowSystem.h"
#include "assets/MusicInterface.h"
#include "platform/system/Thread.h"
#include "platform/window/Window.h"
#include "render/D3DInterface.h"
#include "render/DDInterface.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace Lumo {
namespace {

// The most real time the simulation may owe: a longer stall is not caught up.
constexpr double kMaxAccumulatedMs = 200.0;
constexpr int kMaxLoadingYieldMs = 250;

// A lost display that fails this many re-initialisations in a row, the first
// of them at least this long ago, is given up.
constexpr int kLostDisplayAttempts = 5;
constexpr uint32_t kLostDisplayPatienceMs = 3000;

// Signed difference of two wrapping millisecond counts.
int32_t TimeDiff(uint32_t later, uint32_t earlier) {
    return static_cast<int32_t>(later - earlier);
}

}  // namespace

void LumoAppBase::RunLoop() {
    while (!mShutdown) {
        mLoopBreak = false;
        RunUntilUpdate();
    }
}

bool LumoAppBase::RunUntilUpdate() {
    for (;;) {
        bool updated = false;
        if (!ProcessStep(&updated)) {
            return false;
        }
        if (updated) {
            return true;
        }
    }
}

bool LumoAppBase::ProcessStep(bool* updated) {
    if (updated != nullptr) {
        *updated = false;
    }
    if (mLoopBreak) {
        return false;
    }
    if (mStepState == 3) {
        mStepState = 0;
    }
    ++mNestingDepth;

    if (mStepState == 0) {
        if (!mShutdown) {
            mWindowSystem->PumpMessages();
        }
        mInputHold.OnPump(mFramesDue, mInputQueue.Size());
        // The due demo records first, then one queued input message. The step
        // stays in the pump state while input waits, so a burst of input is
        // handled whole before the next update. A replay hands its recorded
        // input back at the same pace, so that each of its steps ends where
        // the recording's did and time turns into updates the same way.
        const bool recordedInputWaits = ReplayDemoMessage();
        const bool queuedInputWaits = ProcessQueuedInput();
        mStepState = recordedInputWaits || queuedInputWaits ? 0 : 1;
    }

    if (mStepState == 1 || mStepState == 2) {
        if (mSingleStepMode == 2) {
            mClock->Sleep(static_cast<uint32_t>(mUpdatePeriod));
            mStepState = 3;
        } else if (mSingleStepMode == 1) {
            mSingleStepMode = 2;
            UpdateIfAllowed();
            PerformFractionalUpdate(1.0f);
            ++mFramesDue;
            DrawFrame();
        } else {
            const int updatesBefore = mUpdateCount;
            RunTimingStep(true);
            if (updated != nullptr) {
                *updated = mUpdateCount != updatesBefore;
            }
        }
    }

    --mNestingDepth;
    return true;
}

bool LumoAppBase::RunTimingStep(bool allowSleep) {
    if (mQuitRequested) {
        mQuitRequested = false;
        Quit();
        if (mShutdown) {
            return true;
        }
    }

    if (RunDemoJumpStep()) {
        return true;
    }

    const double scale = mTimeScale;
    // Paused, or time standing still: no update and no drawing, but the step
    // must end so the next one pumps messages (the key that resumes arrives
    // there), and must not spin while it waits.
    // The idle pause waits the same way, checking once a second whether the
    // user is back.
    if (mIdlePause.IsOn()) {
        CheckIdlePause(mClock->GetTimer());
    }
    if (mPaused || mIdlePause.IsOn() || !(scale > 0.0)) {
        if (!allowSleep) {
            return false;
        }
        mStepState = 3;
        mClock->Sleep(static_cast<uint32_t>(mUpdatePeriod));
        ProcessDeferredDeletions();
        return true;
    }

    const bool fullScreenOrSyncedWindow =
        !mDisplayIsWindowed || (mWaitForVSync && !mWindowedSyncOff);
    const bool synchronised = !mPlayingDemo && mVSyncUpdates && !mLastDrawSkipped &&
                              !mVSyncBroken && fullScreenOrSyncedWindow;

    double stepLength;
    float stepAmount;
    if (mVSyncUpdates) {
        stepLength = 1000.0 / mRefreshRate / scale;
        stepAmount =
            static_cast<float>(1000.0 / (static_cast<double>(mUpdatePeriod) * mRefreshRate));
    } else {
        stepLength = mUpdatePeriod / scale;
        stepAmount = 1.0f;
    }

    const uint32_t now = mClock->GetTimer();
    uint32_t slept = 0;
    if (!synchronised) {
        AccumulateUpdateTime();
    }

    bool drawOrSleep = mStepState != 1 && mStepState != 2;
    if (mStepState == 1) {
        ++mUpdatesInARow;
        const int maxInARow = static_cast<int>(std::ceil(scale * 10.0));
        bool due;
        if (synchronised) {
            due = !mUpdatedSinceDraw || mUpdateTimeAcc >= std::trunc(stepLength * 0.75);
        } else {
            due = mUpdateTimeAcc >= stepLength;
        }
        if ((mUpdatesInARow >= maxInARow && mLoaded) || !due) {
            drawOrSleep = true;
        } else {
            if (!mPlayingDemo && scale == 1.0) {
                ++mSyncCheckUpdates;
                if (mSyncCheckUpdates >= (mUpdatePeriod + 999) / mUpdatePeriod) {
                    if (TimeDiff(now, mSyncCheckTime) <= 800) {
                        if (++mSyncCheckStrikes >= 3) {
                            mVSyncBroken = true;
                        }
                    } else {
                        mSyncCheckStrikes = 0;
                    }
                    mSyncCheckTime = now;
                    mSyncCheckUpdates = 0;
                }
            }
            if (UpdateIfAllowed()) {
                mStepState = 2;
            }
            mUpdatedSinceDraw = true;
        }
    } else if (mStepState == 2) {
        mStepState = 3;
        mUpdateCarry = stepAmount + mUpdateCarry - 1.0;
        ProcessDeferredDeletions();
        while (mUpdateCarry >= 1.0) {
            ReplayDemoRecords();
            ++mUpdatesInARow;
            if (!UpdateIfAllowed()) {
                break;
            }
            ProcessDeferredDeletions();
            mUpdateCarry -= 1.0;
        }
        PerformFractionalUpdate(stepAmount);
        ProcessDeferredDeletions();
        mUpdateTimeAcc -= stepLength;
        if (synchronised) {
            mUpdateTimeAcc = std::max(mUpdateTimeAcc - 0.2, 0.0);
        }
    }

    if (drawOrSleep) {
        // A pointer move no present has shown yet is drawn as soon as the
        // presents' spacing allows, even when nothing else changed.
        const bool cursorPresentDue =
            mCursorPresentWanted && TimeDiff(mClock->GetTimer(), mNextPresentTime) >= 0;
        if (mUpdatedSinceDraw || cursorPresentDue) {
            mStepState = 3;
            mUpdatesInARow = 0;
            ++mFramesDue;
            DrawFrame();
        } else {
            const int sleepMs = static_cast<int>(stepLength - mUpdateTimeAcc);
            if (sleepMs > 0) {
                // Refused: the state is left as it was so the same step runs again.
                if (!allowSleep) {
                    return false;
                }
                ++mSleepCount;
                mSleepTime += sleepMs;
                mClock->Sleep(static_cast<uint32_t>(sleepMs));
                slept = static_cast<uint32_t>(sleepMs);
            }
            mStepState = 3;
            mUpdatesInARow = 0;
        }
    }

    // While a batch loads, give the loading thread twice the time this step worked.
    if (mLoadingPacing) {
        const int worked = TimeDiff(mClock->GetTimer() - slept, now);
        const int yieldMs = std::min(2 * worked - static_cast<int>(slept), kMaxLoadingYieldMs);
        if (yieldMs >= 0) {
            if (!allowSleep) {
                return false;
            }
            mClock->Sleep(static_cast<uint32_t>(yieldMs));
        }
    }

    ProcessDeferredDeletions();
    return true;
}

bool LumoAppBase::UpdateIfAllowed() {
    if (mIdlePause.IsOn()) {
        return false;
    }
    // A replay acts on the records of this update first, and hands the
    // loading over only at the update the recording did (its replayed
    // hand-over record). A loading the recording never handed over is never
    // handed over: past the demo's last record the replay stays on the
    // loading screen, as the recording did, while its updates run on.
    if (mPlayingDemo && ReadDemoRecordHeader()) {
        return false;
    }
    if (mLoadingCompleted && !mLoaded && (!mPlayingDemo || mDemoLoadingFinished)) {
        Platform::SetCurrentThreadPriority(Platform::ThreadPriority::Normal);
        mLoaded = true;
        mLoadingPacing = false;
        RecordLoadingHandedOver();
        OnLoadingFinished();
    }
    if (mPlayingDemo && mLoaded != mDemoLoadingFinished) {
        return false;
    }
    PerformUpdate();
    return true;
}

void LumoAppBase::PerformUpdate() {
    ++mUpdateCount;
    if (!mMinimized && mWidgetManager->UpdateTick()) {
        ++mUpdatesWithChanges;
    }
    if (mMusicInterface != nullptr) {
        mMusicInterface->Update();
    }
    PurgeUnusedSharedImages();
    FlushSettings();
}

void LumoAppBase::PerformFractionalUpdate(float amount) {
    if (mVSyncUpdates && !mMinimized) {
        mWidgetManager->UpdateTickSmooth(amount);
    }
}

bool LumoAppBase::DrawFrame() {
    if (mDisplayLost) {
        // Each draw retries the recovery; nothing is drawn meanwhile, and a
        // pointer move waits for the cursor thread's next request rather
        // than have every step retry.
        PresentScreen(nullptr);
        mCursorPresentWanted = false;
        mUpdatedSinceDraw = false;
        mLastDrawSkipped = true;
        return false;
    }
    if (mShowOverlay) {
        RefreshOverlays();
    }

    const uint32_t now = mClock->GetTimer();
    CheckIdlePause(now);
    if (mIdlePause.IsOn()) {
        mUpdatedSinceDraw = false;
        mLastDrawSkipped = true;
        return false;
    }

    mDrawing = true;
    const bool changed = mWidgetManager->RedrawDirty();
    mDrawing = false;

    const bool wantPresent = changed || TimeDiff(now, mLastPresentTime) >= 1000 || mCursorChanged ||
                             mCursorPresentWanted;
    if (!wantPresent || TimeDiff(now, mNextPresentTime) < 0) {
        mUpdatedSinceDraw = false;
        mLastDrawSkipped = true;
        return false;
    }

    ++mDrawCount;
    mLastDrawSkipped = false;
    mDrawTime += TimeDiff(mClock->GetTimer(), now);
    if (mShowOverlay) {
        DrawOverlays();
    }
    if (mWaitForVSync && mDisplayIsWindowed && mWindowedSyncOff) {
        WaitOneDisplayFrame();
    }
    mLastPresentTime = mClock->GetTimer();
    // Cleared before the present reads the cursor position: a move reported
    // meanwhile asks for the next present.
    mCursorPresentWanted = false;
    PresentScreen(nullptr);
    AccumulateUpdateTime();
    mLastPresentDuration = TimeDiff(mClock->GetTimer(), mLastPresentTime);
    mPresentTime += mLastPresentDuration;

    const uint32_t timer = mClock->GetTimer();
    if (mLoadingStarted && !mLoadingCompleted) {
        // Space the presents while loading, leaving the processor to the loader.
        const int frameTime = std::max(TimeDiff(timer, now), 15);
        uint32_t next = mNextPresentTime + static_cast<uint32_t>(frameTime + 35);
        if (TimeDiff(next, timer) <= 0) {
            next = timer;
        }
        mNextPresentTime = next;
    } else {
        mNextPresentTime = timer;
    }
    mUpdatedSinceDraw = false;
    mCursorChanged = false;
    return true;
}

void LumoAppBase::WaitOneDisplayFrame() {
    // A window's presents never wait for the monitor, so the loop paces them
    // itself: at most one present per display frame.
    const int frameTime =
        mDDInterface != nullptr ? mDDInterface->GetMillisecondsPerFrame() : 1000 / mRefreshRate;
    const int since = TimeDiff(mClock->GetTimer(), mLastPresentTime);
    if (since >= 0 && since < frameTime) {
        mClock->Sleep(static_cast<uint32_t>(frameTime - since));
    }
}

void LumoAppBase::PresentScreen(const Rect* rect) {
    if (mDrawing || mShutdown || mIdlePause.IsOn() || mDDInterface == nullptr) {
        return;
    }
    if (mDDInterface->Redraw(rect)) {
        if (mDisplayLost) {
            mDisplayLost = false;
            mLastDisplayReinitTime = 0;
        }
        mFailedDisplayReinits = 0;
        ++mPresentCount;
        return;
    }

    // The display is lost (or 3D stopped working, which Redraw has already
    // switched off): set it up again, at most once a second while another
    // application is in front, never while minimised.
    D3DInterface::sBeginSceneFailed = false;
    mDisplayLost = true;
    const uint32_t now = mClock->GetTickCount();
    const bool minimised = mMinimized || (mMainWindow != nullptr && mMainWindow->IsMinimized());
    const bool mayTry =
        mActive || (mDisplayIsWindowed && TimeDiff(now, mLastDisplayReinitTime) > 1000);
    if (!mayTry || minimised) {
        ++mPresentCount;
        return;
    }
    mLastDisplayReinitTime = now;
    mWidgetManager->mImage = nullptr;

    if (mIsWindowed && IsWindowTooLargeForDesktop()) {
        if (mFullScreenFailed) {
            ShowFatalErrorWide(GetMessageText("PLEASE_SET_COLOR_DEPTH",
                                              L"Please set your desktop color depth to 16 bit."));
            Quit();
        } else {
            mWindowedRefused = true;
            ChangeWindowedMode(false);
        }
        return;
    }

    const int result = InitDisplay();
    if (mIsWindowed && result == DDInterface::RESULT_INVALID_COLORDEPTH) {
        if (mActive) {
            ChangeWindowedMode(false);
            mWindowedRefused = true;
        }
    } else if (result == DDInterface::RESULT_3D_FAIL) {
        Switch3D(false, true);
    } else if (result == DDInterface::RESULT_OK) {
        mFailedDisplayReinits = 0;
        RestoreAllImages();
        RenewScreenImage();
        ++mPresentCount;
    } else {
        GiveUpOnLostDisplay(result);
    }
}

void LumoAppBase::GiveUpOnLostDisplay(int result) {
    // The next present tries again; a display that stays lost through
    // several tries and a few seconds ends the run, which would otherwise go
    // on without a picture.
    const uint32_t now = mClock->GetTickCount();
    if (mFailedDisplayReinits++ == 0) {
        mFirstFailedReinitTime = now;
    }
    if (mFailedDisplayReinits >= kLostDisplayAttempts &&
        TimeDiff(now, mFirstFailedReinitTime) >= static_cast<int>(kLostDisplayPatienceMs)) {
        FailDisplayInit(result);
    }
}

bool LumoAppBase::IsWindowTooLargeForDesktop() const {
    // Nothing known about the desktop (no video system): nothing to refuse.
    const Platform::IntRect work = Platform::GetWorkArea();
    if (work.width <= 0 || work.height <= 0) {
        return false;
    }
    return mWidth >= work.width || mHeight >= work.height;
}

void LumoAppBase::ResetUpdateTimer() {
    mUpdateTimeAcc = 0.0;
    mLastTimeSample = mClock->GetTimer();
}

void LumoAppBase::AccumulateUpdateTime() {
    const uint32_t now = mClock->GetTimer();
    if (mLastTimeSample != 0) {
        mUpdateTimeAcc = std::min(mUpdateTimeAcc + static_cast<double>(now - mLastTimeSample),
                                  kMaxAccumulatedMs);
    }
    mLastTimeSample = now;
}

void LumoAppBase::DisableRefreshSync() {
    mVSyncBroken = true;
}

void LumoAppBase::SetDisplayRefreshRate(int hertz) {
    if (hertz < 60 || hertz > 100) {
        mVSyncBroken = true;
        return;
    }
    mRefreshRate = hertz;
}

void LumoAppBase::DeleteWidgetLater(Widget* widget) {
    mDeferredDeletions.emplace_back(mNestingDepth, widget);
}

void LumoAppBase::ProcessDeferredDeletions() {
    // A deleted widget may queue further deletions; those wait for the next walk.
    std::list<std::pair<int, Widget*>> due;
    for (auto entry = mDeferredDeletions.begin(); entry != mDeferredDeletions.end();) {
        if (entry->first >= mNestingDepth) {
            due.push_back(*entry);
            entry = mDeferredDeletions.erase(entry);
        } else {
            ++entry;
        }
    }
    for (auto& [depth, widget] : due) {
        (void)depth;
        delete widget;
    }
}

}  // namespace Lumo
