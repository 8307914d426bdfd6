/*
 * Decides when the game pauses for the screen saver and when that pause ends. CheckIfDue limits
 * Check to once a second of the loop's timer. Check rereads the saver settings at most every 10
 * seconds, pulls lastInputTime forward from the system's idle time, and switches mOn by comparing
 * idle time with the limit. EndForInput ends the pause on user input. Until SetMonitor supplies a
 * monitor, Check does nothing and returns false.
 */
#include "app/IdlePause.h"

#include <algorithm>

namespace Lumo {

namespace {

constexpr uint32_t kCheckIntervalMs = 1000;
constexpr uint32_t kSettingsIntervalMs = 10000;
// The game stops a little before the saver's own timeout, so it is idle by
// the time the saver looks.
constexpr int kStopBeforeTimeoutSeconds = 2;

}  // namespace

void IdlePause::SetMonitor(std::unique_ptr<Platform::ScreenSaverMonitor> monitor) {
    mMonitor = std::move(monitor);
    mSettingsRead = false;
    mOn = false;
}

bool IdlePause::CheckIfDue(uint32_t now, uint32_t& lastInputTime) {
    // The unsigned subtraction keeps the interval right even when the millisecond timer wraps past
    // zero.
    if (mChecked && now - mLastCheck <= kCheckIntervalMs) {
        return false;
    }
    mChecked = true;
    mLastCheck = now;
    return Check(now, lastInputTime);
}

bool IdlePause::Check(uint32_t now, uint32_t& lastInputTime) {
    if (mMonitor == nullptr) {
        return false;
    }
    bool ended = false;
    if (!mSettingsRead || now - mLastSettingsRead > kSettingsIntervalMs) {
        mSettingsRead = true;
        mLastSettingsRead = now;
        const Platform::ScreenSaverSettings settings = mMonitor->ReadSettings();
        mSaverActive = settings.active;
        // A 60-second timeout gives (60 - 2) * 1000 = 58000 ms; a timeout of 3 seconds or less is
        // clamped to 1000 ms.
        mIdleLimitMs = static_cast<uint32_t>(
                           std::max(settings.timeoutSeconds - kStopBeforeTimeoutSeconds, 1)) *
                       1000;
        if (!mSaverActive && mOn) {
            mOn = false;
            ended = true;
        }
    }
    uint32_t systemIdle = 0;
    if (mMonitor->ReadIdleTime(systemIdle)) {
        // Never later than now: the system's clock and the loop's may differ.
        lastInputTime = now - std::min(systemIdle, now);
    }
    if (!mSaverActive) {
        return ended;
    }
    const uint32_t idle = now - lastInputTime;
    if (mOn) {
        // Once on, the pause ends here only if the saver is not running and input came within the
        // limit, so recent input alone does not end it while the saver still runs.
        if (!mMonitor->IsSaverRunning() && idle < mIdleLimitMs) {
            mOn = false;
            ended = true;
        }
    } else if (idle > mIdleLimitMs) {
        mOn = true;
    }
    return ended;
}

bool IdlePause::EndForInput() {
    const bool wasOn = mOn;
    mOn = false;
    return wasOn;
}

}  // namespace Lumo
