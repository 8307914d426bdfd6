#pragma once

#include <cstdint>

// Monotonic time for the frame loop, the timers and the cursor thread. All
// values come from one steady clock, so they never jump with the wall clock.
namespace Lumo::Platform {

// Milliseconds since an arbitrary start (the first call in this process), as a
// 32-bit count that wraps after about 49.7 days, like the system tick count the
// callers were written against; compare ticks by unsigned difference.
uint32_t GetTickCount();

// High-resolution counter and its frequency in counts per second; the
// frequency is constant for the life of the process and never 0.
int64_t GetPerformanceCounter();
int64_t GetPerformanceFrequency();

// Processor time-stamp counter where the CPU has one, else the performance
// counter; only differences are meaningful.
uint64_t ReadTimeStampCounter();

// Blocks the calling thread for at least the given number of milliseconds;
// 0 gives up the rest of the time slice.
void Sleep(uint32_t milliseconds);

}  // namespace Lumo::Platform
