#pragma once

#include <cstddef>
#include <string>

namespace Lumo {

// Report of allocations still alive at exit, written to "mem_leaks.txt" and
// the debugger output. Off unless the report switch is set; nothing in the
// game records allocations, so it is a developer's tool.
class LeakTracker {
public:
    static void SetReportEnabled(bool enabled);
    static void RecordAllocation(const void* address, size_t size, const char* file, int line);
    static void ForgetAllocation(const void* address);
    // Writes the report to file now (atomically), when the switch is set and
    // the tracker is active; false when it could not be written.
    static bool WriteReport(const std::string& file = "mem_leaks.txt");
};

}  // namespace Lumo
