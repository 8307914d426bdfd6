#include "platform/system/Clock.h"

#include <chrono>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace Lumo::Platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The origin of the tick count; taken on first use so ticks start near 0,
// which keeps wrap-around far away for any realistic session.
SteadyClock::time_point ProcessStart() {
    static const SteadyClock::time_point start = SteadyClock::now();
    return start;
}

}  // namespace

uint32_t GetTickCount() {
    auto elapsed = SteadyClock::now() - ProcessStart();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

int64_t GetPerformanceCounter() {
    auto sinceEpoch = SteadyClock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count();
}

int64_t GetPerformanceFrequency() {
    return 1000000000;
}

uint64_t ReadTimeStampCounter() {
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return static_cast<uint64_t>(GetPerformanceCounter());
#endif
}

void Sleep(uint32_t milliseconds) {
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace Lumo::Platform
