/*
 * Wraps one read-only POSIX descriptor and its size as seen at open. Open checks that the path is
 * a regular file and records its size, Close releases it and resets the object, and ReadAt uses
 * pread at the caller's offset, looping until the request is filled. The destructor calls Close,
 * so an open descriptor is released with the object.
 */
#include "platform/files/PositionedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Lumo::Platform {

PositionedFile::~PositionedFile() {
    Close();
}

bool PositionedFile::Open(const std::string& path) {
    // Reopening releases the previous descriptor first, so only one is ever held.
    Close();
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat info {};
    // fstat on the opened descriptor checks the file actually opened, and a rejected one is closed
    // before returning so it does not leak.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return false;
    }
    mDescriptor = descriptor;
    mSize = static_cast<int64_t>(info.st_size);
    return true;
}

void PositionedFile::Close() {
    if (mDescriptor >= 0)
        ::close(mDescriptor);
    mDescriptor = -1;
    mSize = 0;
}

size_t PositionedFile::ReadAt(int64_t offset, void* destination, size_t count) const {
    if (mDescriptor < 0 || offset < 0)
        return 0;
    auto* out = static_cast<unsigned char*>(destination);
    size_t done = 0;
    // pread may deliver less than asked (signals, large counts); keep going
    // until the end of the file or a real error.
    while (done < count) {
        // Each pass reads at offset + done: for count 100 where the first pread gives 60, the next
        // asks 40 bytes at offset + 60.
        ssize_t got =
            ::pread(mDescriptor, out + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // A zero return means end of file, which leaves done short of count.
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

}  // namespace Lumo::Platform
