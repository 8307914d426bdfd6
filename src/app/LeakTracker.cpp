/*
 * Keeps a map from address to allocation site and size, guarded by one lock in a function-local
 * static, and turns it into a text report. RecordAllocation and ForgetAllocation edit the map. The
 * report lists every entry still present, adds the total, and goes both to debug output and to a
 * file written atomically. At exit the state's destructor writes the default report, then marks
 * the tracker inactive.
 */
#include "app/LeakTracker.h"

#include <ctime>
#include <map>

#include "core/CritSect.h"
#include "core/TextUtils.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/PathResolver.h"
#include "platform/system/DebugOutput.h"

namespace Lumo {

namespace {

struct Allocation {
    std::string file;
    int line;
    size_t size;
};

struct TrackerState;
// Declared ahead so that the state's destructor can call it.
bool WriteReportOf(TrackerState& state, const std::string& file);

struct TrackerState {
    bool active = true;
    bool reportEnabled = false;
    CriticalSection lock;
    std::map<const void*, Allocation> allocations;

    // At exit the report is written when asked for; afterwards the tracker
    // stops taking records, as later static destructors may still free.
    ~TrackerState() {
        if (reportEnabled && active)
            WriteReportOf(*this, "mem_leaks.txt");
        active = false;
    }
};

TrackerState& State() {
    // Built on first use and destroyed at exit along with the other statics.
    static TrackerState state;
    return state;
}

bool WriteReportOf(TrackerState& state, const std::string& file) {
    ScopedLock hold(state.lock);
    if (!state.reportEnabled || !state.active)
        return false;

    std::time_t now = std::time(nullptr);
    char timeText[64] = "";
    std::tm local{};
    // If the local time cannot be read, the header is written with an empty time.
    if (localtime_r(&now, &local))
        std::strftime(timeText, sizeof timeText, "%a %b %e %H:%M:%S %Y\n", &local);

    std::string report = FormatString("Memory Leak Report for %s\n", timeText);
    size_t total = 0;
    for (const auto& [address, allocation] : state.allocations) {
        report += FormatString("%s(%d) : Leak %zu byte%s\n", allocation.file.c_str(),
                               allocation.line, allocation.size, allocation.size > 1 ? "s" : "");
        total += allocation.size;
    }
    report += "-----------------------------------------------------------\n";
    // A total of 3000 bytes prints as 3000 bytes (2KB): the kilobytes round down.
    report += FormatString("Total Unfreed: %zu bytes (%zuKB)\n\n", total, total / 1024);

    Platform::WriteDebugOutput("\n" + report);
    return Platform::WriteFileAtomically(Platform::ResolveDataPath(file), report);
}

}  // namespace

void LeakTracker::SetReportEnabled(bool enabled) {
    TrackerState& state = State();
    ScopedLock hold(state.lock);
    state.reportEnabled = enabled;
}

void LeakTracker::RecordAllocation(const void* address, size_t size, const char* file, int line) {
    TrackerState& state = State();
    ScopedLock hold(state.lock);
    if (state.active)
        state.allocations[address] = {file ? file : "", line, size};
}

void LeakTracker::ForgetAllocation(const void* address) {
    TrackerState& state = State();
    ScopedLock hold(state.lock);
    // Erasing is done even after the tracker is inactive, so frees from late static destructors
    // only remove entries.
    state.allocations.erase(address);
}

bool LeakTracker::WriteReport(const std::string& file) {
    return WriteReportOf(State(), file);
}

}  // namespace Lumo
