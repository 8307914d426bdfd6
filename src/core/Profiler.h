#pragma once

#include <string>

namespace Lumo {

// Section profiler reached from the developer keys. Sections are marked with
// BeginSection/EndSection while it is active; times come from the processor's
// time-stamp counter and are converted with GetCpuSpeed when it stops.
// Process-wide, main thread only.
class Profiler {
public:
    static void Start();
    static void Stop();
    static bool IsActive();
    // "Total Time: ..." and one line per section, names ordered without
    // regard to case.
    static std::string GetReport();

    static void BeginSection(const std::string& name);
    static void EndSection(const std::string& name);
};

}  // namespace Lumo
