#pragma once

#include <cstdint>
#include <memory>

#include "platform/window/ScreenSaverMonitor.h"

namespace Lumo {

// Stands the windowed game still while the user is away, so the desktop's
// screen saver can start: once the user has been idle for the saver's
// timeout less 2 seconds (at least 1 second), or while the saver runs,
// nothing updates, draws or presents. Input ends the pause.
class IdlePause {
public:
    void SetMonitor(std::unique_ptr<Platform::ScreenSaverMonitor> monitor);
    Platform::ScreenSaverMonitor* Monitor() const { return mMonitor.get(); }

    bool IsOn() const { return mOn; }
    uint32_t IdleLimitMs() const { return mIdleLimitMs; }

    // The check runs at most once a second (now is the loop's timer, ms).
    // The settings are read again every 10 seconds; the system's idle time,
    // when it knows one, moves lastInputTime. True when the pause ended.
    bool CheckIfDue(uint32_t now, uint32_t& lastInputTime);
    bool Check(uint32_t now, uint32_t& lastInputTime);
    // The user gave input: true when that ended the pause.
    bool EndForInput();

private:
    std::unique_ptr<Platform::ScreenSaverMonitor> mMonitor;
    bool mOn = false;
    bool mSettingsRead = false;
    uint32_t mLastSettingsRead = 0;
    bool mChecked = false;
    uint32_t mLastCheck = 0;
    bool mSaverActive = false;
    uint32_t mIdleLimitMs = 0;
};

}  // namespace Lumo
