#pragma once

#include <filesystem>

namespace LumoTest {

// Counts how often one file is opened, by this process or any other (a child
// that does the work), whatever opens it: the C runtime, a stream, the pak
// layer. The kernel queues each open as it happens, so the count holds every
// open once the opening process has returned from it; an open made while
// another handle of the file is still open may be folded into that one's.
class FileOpenCounter {
public:
    // Counts the opens from now on; the file must exist.
    explicit FileOpenCounter(const std::filesystem::path& file);
    ~FileOpenCounter();
    FileOpenCounter(const FileOpenCounter&) = delete;
    FileOpenCounter& operator=(const FileOpenCounter&) = delete;

    // The opens counted so far; -1 when the file could not be watched or more
    // opens came than the kernel queues (some tens of thousands).
    int Opens();

private:
    int mQueue = -1;
    int mOpens = 0;
    bool mOverflowed = false;
};

}  // namespace LumoTest
