#pragma once

#include <cstdint>

namespace Lumo::Platform {

// Work the program counts as it does it, for the whole process: tests and
// benchmarks measure a cost by what was done (files asked about and opened,
// pictures and sounds decoded, bytes a load paid for) instead of by the
// clock. Counting is one relaxed atomic addition.
enum class Work {
    // Calls to the file system: a file's status, a folder's listing, an open.
    FileStatus,
    FolderListing,
    FileOpen,
    // Names a folder listing delivered.
    FolderEntry,
    // Pictures decoded from a file's bytes; sounds decoded into samples.
    PictureDecode,
    SoundDecode,
    // Bytes a load paid for before making them.
    BytesPaid,
};

void CountWork(Work work, uint64_t amount = 1);
// What was counted since the process started.
uint64_t WorkDone(Work work);
// The calls to the file system among it.
uint64_t FileSystemCalls();

}  // namespace Lumo::Platform
