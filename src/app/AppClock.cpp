/*
 * Supplies the process's real clock: one function-local SystemAppClock whose fine timer and coarse
 * tick count both read the same platform tick count.
 */
#include "app/AppClock.h"

#include "platform/system/Clock.h"

namespace Lumo {
namespace {

class SystemAppClock : public AppClock {
public:
    uint32_t GetTimer() override { return Platform::GetTickCount(); }
    uint32_t GetTickCount() override { return Platform::GetTickCount(); }
    void Sleep(uint32_t milliseconds) override { Platform::Sleep(milliseconds); }
};

}  // namespace

AppClock& GetSystemAppClock() {
    static SystemAppClock clock;
    return clock;
}

}  // namespace Lumo
