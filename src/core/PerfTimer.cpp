/*
 * Times intervals from an injectable counter and frequency, defaulting to the platform's
 * performance counter. Start records the counter, and Stop or GetDuration turn the elapsed count
 * into milliseconds. GetCpuSpeed estimates time-stamp ticks per second once and caches the result.
 */
#include "core/PerfTimer.h"

#include "platform/system/Clock.h"
#include "platform/system/Thread.h"

namespace Lumo {

PerfTimer::PerfTimer()
    : PerfTimer(&Platform::GetPerformanceCounter, &Platform::GetPerformanceFrequency) {}

PerfTimer::PerfTimer(CounterSource counter, CounterSource frequency)
    : mCounter(counter), mFrequency(frequency) {}

void PerfTimer::Start() {
    mRunning = true;
    mStart = mCounter();
}

void PerfTimer::Stop() {
    if (!mRunning)
        return;
    Measure();
    mRunning = false;
}

double PerfTimer::GetDuration() {
    if (mRunning)
        Measure();
    return mDuration;
}

void PerfTimer::Measure() {
    int64_t frequency = mFrequency();
    // With no usable frequency, the previous duration is kept.
    if (frequency <= 0)
        return;
    int64_t elapsed = mCounter() - mStart;
    // Whole milliseconds in integers first would lose the fraction; the
    // product of counts and 1000 fits 64 bits for centuries of nanoseconds.
    mDuration = static_cast<double>(elapsed * 1000) / static_cast<double>(frequency);
}

uint64_t GetCpuSpeed() {
    static uint64_t cached = 0;
    if (cached > 0)
        return cached;

    // The raised priority lessens the chance that the spin is interrupted; the old priority is
    // restored afterwards.
    Platform::ThreadPriority saved = Platform::GetCurrentThreadPriority();
    Platform::SetCurrentThreadPriority(Platform::ThreadPriority::Highest);
    uint64_t estimate = 0;
    int64_t frequency = Platform::GetPerformanceFrequency();
    if (frequency > 0) {
        // The spin lasts frequency / 100 counts, a hundredth of a second, so the stamp ticks times
        // 100 give ticks per second.
        int64_t target = Platform::GetPerformanceCounter() + frequency / 100;
        uint64_t firstStamp = Platform::ReadTimeStampCounter();
        while (Platform::GetPerformanceCounter() < target) {
        }
        estimate = (Platform::ReadTimeStampCounter() - firstStamp) * 100;
    }
    Platform::SetCurrentThreadPriority(saved);

    // A zero estimate is stored as 1 so the cache check passes and the spin is not repeated.
    cached = estimate > 0 ? estimate : 1;
    return cached;
}

}  // namespace Lumo
