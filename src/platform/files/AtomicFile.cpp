#include "platform/files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace Lumo::Platform {

namespace {

std::atomic<AtomicWriteObserver> gObserver{nullptr};
std::atomic<int> gInjectedFailures{0};

// Takes one injected failure when any is pending.
bool TakeInjectedFailure() {
    int pending = gInjectedFailures.load();
    while (pending > 0) {
        if (gInjectedFailures.compare_exchange_weak(pending, pending - 1))
            return true;
    }
    return false;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename itself durable; failure here does not undo a completed
// write, so it is not reported.
void SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Creates a fresh temporary file beside path, lets fill write it, flushes it
// to the disk and renames it over path.
template <typename Fill>
bool ReplaceAtomically(const std::string& path, Fill fill) {
    if (path.empty() || path.back() == '/')
        return false;
    std::string temporary = path + ".tmp-XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // mkostemp creates the file as 0600; give it the usual mode for user files.
    fchmod(fd, 0644);
    bool ok = fill(fd) && fsync(fd) == 0 && !TakeInjectedFailure();
    ok = (close(fd) == 0) && ok;
    if (ok)
        ok = rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(FolderOf(path));
    if (AtomicWriteObserver observer = gObserver.load())
        observer(path);
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const void* data, size_t size) {
    return ReplaceAtomically(
        path, [&](int fd) { return WriteAll(fd, static_cast<const char*>(data), size); });
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

bool CopyFileAtomically(const std::string& from, const std::string& to) {
    const int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return false;
    const bool copied = ReplaceAtomically(to, [&](int fd) {
        char chunk[16384];
        for (;;) {
            const ssize_t got = read(source, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return got == 0;
            if (!WriteAll(fd, chunk, static_cast<size_t>(got)))
                return false;
        }
    });
    close(source);
    return copied;
}

void SetAtomicWriteObserver(AtomicWriteObserver observer) {
    gObserver.store(observer);
}

void InjectAtomicWriteFailures(int count) {
    gInjectedFailures.store(count > 0 ? count : 0);
}

}  // namespace Lumo::Platform
