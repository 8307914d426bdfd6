/*
 * Collects named section timings between Start and Stop and turns them into a text report.
 * BeginSection and EndSection only append stamped events to a pending list while the profiler is
 * active. Stop folds that list into per-name sections and converts ticks to milliseconds with
 * GetCpuSpeed, and GetReport reads the converted figures. All calls share the one ProfilerState
 * returned by State, so the sections must be marked between Start and Stop, and Stop must come
 * before GetReport for the report to show that run.
 */
#include "core/Profiler.h"

#include <map>
#include <vector>

#include "core/PerfTimer.h"
#include "core/TextUtils.h"
#include "platform/system/Clock.h"

namespace Lumo {

namespace {

struct Event {
    std::string name;
    uint64_t stamp;
    bool isStart;
};

// Per-name totals in ticks and, after Stop, in milliseconds; depth counts the open begins of the
// name, so only the outermost pair of a nested name is timed.
struct Section {
    int calls = 0;
    int depth = 0;
    uint64_t startStamp = 0;
    uint64_t totalTicks = 0;
    double totalMs = 0.0;
    uint64_t longestTicks = 0;
    double longestMs = 0.0;
};

struct ProfilerState {
    bool active = false;
    uint64_t startStamp = 0;
    uint64_t overhead = 0;
    std::vector<Event> pending;
    // Keyed with NoCaseLess, so "Draw" and "DRAW" fold into one section and the report lists names
    // in case-insensitive order.
    std::map<std::string, Section, NoCaseLess> sections;
    double totalMs = 0.0;
};

ProfilerState& State() {
    static ProfilerState state;
    return state;
}

// Folds the pending events into the sections; the time this takes is kept as
// overhead so it does not count toward the run.
void ProcessPending(ProfilerState& state) {
    uint64_t began = Platform::ReadTimeStampCounter();
    for (const Event& event : state.pending) {
        if (event.isStart) {
            // operator[] creates the section on its first begin, and calls counts every begin,
            // nested ones too: begins at 100 and 150 with ends at 200 and 300 give 2 calls and 200
            // ticks.
            Section& section = state.sections[event.name];
            ++section.calls;
            if (++section.depth == 1)
                section.startStamp = event.stamp;
            continue;
        }
        auto found = state.sections.find(event.name);
        // An end with no open begin of that name is skipped rather than driving depth below zero;
        // a section still open when Stop runs adds no ticks.
        if (found == state.sections.end() || found->second.depth <= 0)
            continue;
        Section& section = found->second;
        if (--section.depth == 0) {
            uint64_t ticks = event.stamp - section.startStamp;
            section.totalTicks += ticks;
            if (ticks > section.longestTicks)
                section.longestTicks = ticks;
        }
    }
    state.pending.clear();
    state.overhead += Platform::ReadTimeStampCounter() - began;
}

void Record(const std::string& name, bool isStart) {
    ProfilerState& state = State();
    // Marks made while inactive are dropped, so only marks between Start and Stop are counted.
    if (state.active)
        state.pending.push_back({name, Platform::ReadTimeStampCounter(), isStart});
}

}  // namespace

void Profiler::Start() {
    ProfilerState& state = State();
    state.sections.clear();
    state.pending.clear();
    state.overhead = 0;
    state.active = true;
    state.startStamp = Platform::ReadTimeStampCounter();
}

void Profiler::Stop() {
    ProfilerState& state = State();
    uint64_t stopStamp = Platform::ReadTimeStampCounter();
    ProcessPending(state);
    state.active = false;
    double speed = static_cast<double>(GetCpuSpeed());
    uint64_t measured = stopStamp - state.startStamp;
    // Clamped at zero so that an overhead larger than the measured span cannot wrap the unsigned
    // difference into a huge total.
    uint64_t net = measured > state.overhead ? measured - state.overhead : 0;
    state.totalMs = static_cast<double>(net) * 1000.0 / speed;
    for (auto& [name, section] : state.sections) {
        section.totalMs = static_cast<double>(section.totalTicks) * 1000.0 / speed;
        section.longestMs = static_cast<double>(section.longestTicks) * 1000.0 / speed;
    }
}

bool Profiler::IsActive() {
    return State().active;
}

std::string Profiler::GetReport() {
    const ProfilerState& state = State();
    std::string report = FormatString("Total Time: %.2f\n", state.totalMs);
    for (const auto& [name, section] : state.sections) {
        // Both ratios guard against dividing by zero; a section of 25 ms in a 100 ms run shows
        // 25.00, printed after a literal percent sign produced by the "%%" in the format.
        double share = state.totalMs > 0 ? section.totalMs / state.totalMs * 100 : 0.0;
        double average = section.calls > 0 ? section.totalMs / section.calls : 0.0;
        report += FormatString("%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n",
                               name.c_str(), section.calls, share, section.totalMs, average,
                               section.longestMs);
    }
    return report;
}

void Profiler::BeginSection(const std::string& name) {
    Record(name, true);
}

void Profiler::EndSection(const std::string& name) {
    Record(name, false);
}

}  // namespace Lumo
