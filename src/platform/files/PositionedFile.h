#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Lumo::Platform {

// A read-only file read at explicit offsets. Each read carries its own offset
// and never moves a shared position, so any number of threads may read one
// open file at the same time without a lock.
class PositionedFile {
public:
    PositionedFile() = default;
    ~PositionedFile();
    PositionedFile(const PositionedFile&) = delete;
    PositionedFile& operator=(const PositionedFile&) = delete;

    // Opens the file for reading; false when it cannot be opened or is not a
    // regular file. A file already open is closed first.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return mDescriptor >= 0; }

    // Size in bytes at the time the file was opened.
    int64_t Size() const { return mSize; }

    // Reads up to count bytes starting at offset into destination and answers
    // the number of bytes read: fewer than count only at the end of the file
    // or on a read error, 0 for a negative offset or a closed file.
    size_t ReadAt(int64_t offset, void* destination, size_t count) const;

private:
    int mDescriptor = -1;
    int64_t mSize = 0;
};

}  // namespace Lumo::Platform
