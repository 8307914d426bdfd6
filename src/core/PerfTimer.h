#pragma once

#include <cstdint>

namespace Lumo {

// Measures an interval with the high-resolution counter; used for the frame
// rate display and the developer keys.
class PerfTimer {
public:
    using CounterSource = int64_t (*)();

    // The counter and its frequency can be replaced so tests control time.
    PerfTimer();
    PerfTimer(CounterSource counter, CounterSource frequency);

    void Start();
    // When running, measures once more and stops.
    void Stop();
    // When running, measures first; then answers the last duration in ms
    // (0.0 before any start).
    double GetDuration();
    bool IsRunning() const { return mRunning; }

private:
    void Measure();

    CounterSource mCounter;
    CounterSource mFrequency;
    int64_t mStart = 0;
    double mDuration = 0.0;
    bool mRunning = false;
};

// Processor time-stamp ticks per second, estimated once (10 ms of spinning at
// the highest thread priority) and cached; never 0.
uint64_t GetCpuSpeed();

}  // namespace Lumo
