#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Lumo::Platform {

// Last-write time of the file at path (already resolved) in whole seconds
// since 1970-01-01 UTC; false when there is no such file.
bool GetFileModifiedSeconds(const std::string& path, uint64_t& seconds);

// Which file of the file system a path reaches, whatever its spelling: the
// spellings through links, hard links and "/proc/self/cwd" of one file all
// reach one identity.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;

    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
    bool operator<(const FileIdentity& other) const {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

// What one look at a path tells, links followed.
struct FileStatus {
    bool exists = false;
    bool folder = false;
    FileIdentity identity;
    uint64_t size = 0;
    // Last change of the contents and of the file's record, in nanoseconds
    // since 1970: a file rewritten in place changes them.
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
};

// One call to the file system (counted as Work::FileStatus).
FileStatus QueryFileStatus(const std::string& path);

// The names in the folder at path, without "." and "..": one listing
// (counted as Work::FolderListing, its names as Work::FolderEntry); false
// when the folder cannot be read.
bool ListFolder(const std::string& path, std::vector<std::string>& names);

// fopen of the path as it is (counted as Work::FileOpen).
std::FILE* OpenFileStream(const std::string& path, const char* mode);

}  // namespace Lumo::Platform
