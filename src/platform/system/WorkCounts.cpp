/*
 * Keeps one process-wide atomic counter per Work kind in a function-local static array, indexed by
 * the enumerator's value.
 */
#include "platform/system/WorkCounts.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace Lumo::Platform {

namespace {

// BytesPaid must stay the last enumerator, because the array's size comes from it.
constexpr size_t kKinds = static_cast<size_t>(Work::BytesPaid) + 1;

std::array<std::atomic<uint64_t>, kKinds>& Counts() {
    static std::array<std::atomic<uint64_t>, kKinds> counts{};
    return counts;
}

}  // namespace

void CountWork(Work work, uint64_t amount) {
    Counts()[static_cast<size_t>(work)].fetch_add(amount, std::memory_order_relaxed);
}

uint64_t WorkDone(Work work) {
    return Counts()[static_cast<size_t>(work)].load(std::memory_order_relaxed);
}

uint64_t FileSystemCalls() {
    return WorkDone(Work::FileStatus) + WorkDone(Work::FolderListing) + WorkDone(Work::FileOpen);
}

}  // namespace Lumo::Platform
