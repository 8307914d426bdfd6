/*
 * Answers questions about paths through stat, readdir and fopen, and counts the status, listing,
 * entry and open calls as work. QueryFileStatus fills a FileStatus from one stat with links
 * followed; ListFolder gives a folder's names all at once or none.
 */
#include "platform/files/FileInfo.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/system/WorkCounts.h"

namespace Lumo::Platform {

namespace {

// Whole seconds and the nanosecond part combine, so 2 s and 5 ns give 2000000005.
int64_t Nanoseconds(const timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + static_cast<int64_t>(time.tv_nsec);
}

}  // namespace

bool GetFileModifiedSeconds(const std::string& path, uint64_t& seconds) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        seconds = 0;
        return false;
    }
    // Times before 1970 cannot be expressed; they count as the epoch.
    seconds = info.st_mtime > 0 ? static_cast<uint64_t>(info.st_mtime) : 0;
    return true;
}

FileStatus QueryFileStatus(const std::string& path) {
    CountWork(Work::FileStatus);
    FileStatus status;
    struct stat info {};
    // An empty path skips stat and answers a status whose exists is false.
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return status;
    status.exists = true;
    status.folder = S_ISDIR(info.st_mode);
    status.identity = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    status.size = info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
    status.modifiedNs = Nanoseconds(info.st_mtim);
    status.changedNs = Nanoseconds(info.st_ctim);
    return status;
}

bool ListFolder(const std::string& path, std::vector<std::string>& names) {
    CountWork(Work::FolderListing);
    names.clear();
    DIR* folder = opendir(path.empty() ? "." : path.c_str());
    if (folder == nullptr)
        return false;
    // readdir answers null at the end and on an error, which only errno tells apart.
    errno = 0;
    while (const dirent* entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
        // Clearing errno after each entry leaves, at the loop's end, only the last readdir's
        // error.
        errno = 0;
    }
    const bool complete = errno == 0;
    closedir(folder);
    // Names are counted even when a failed listing is then dropped.
    CountWork(Work::FolderEntry, names.size());
    if (!complete)
        names.clear();
    return complete;
}

std::FILE* OpenFileStream(const std::string& path, const char* mode) {
    CountWork(Work::FileOpen);
    return std::fopen(path.c_str(), mode);
}

}  // namespace Lumo::Platform
