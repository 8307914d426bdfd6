#pragma once

#include <cstdint>

namespace Lumo {

// The one door through which the application reads time and sleeps: the frame
// loop, its pacing, the statistics and the waits all go through it, so a test
// can drive thousands of updates in milliseconds with a clock of its own.
class AppClock {
public:
    virtual ~AppClock() = default;

    // Milliseconds of the fine timer that paces the loop (1 ms resolution).
    virtual uint32_t GetTimer() = 0;
    // Milliseconds of the coarse tick count (loading time, session time).
    virtual uint32_t GetTickCount() = 0;
    // Blocks the caller for the given milliseconds.
    virtual void Sleep(uint32_t milliseconds) = 0;
};

// The real clock of the process, shared by every application object.
AppClock& GetSystemAppClock();

}  // namespace Lumo
