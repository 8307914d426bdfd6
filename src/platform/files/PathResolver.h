#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/files/FileInfo.h"

namespace Lumo::Platform {

// The entries of one folder, as a lookup without regard to case finds them.
class FolderNames {
public:
    explicit FolderNames(const std::vector<std::string>& names);

    // The entry a path component names: the component itself when the folder
    // holds it, else the first entry listed that equals it without regard to
    // ASCII case; false when none does.
    bool Find(const std::string& component, std::string& entry) const;

private:
    std::unordered_set<std::string> mExact;
    std::unordered_map<std::string, std::string> mByLowerCase;
};

// What a lookup of a data-file name asks of the disk.
class DiskQuestions {
public:
    virtual ~DiskQuestions() = default;

    // A path's status, links followed.
    virtual FileStatus Status(const std::string& path) = 0;
    // The entries of the folder at path, whose status is folder; null when it
    // cannot be listed.
    virtual std::shared_ptr<const FolderNames> Names(const std::string& path,
                                                     const FileStatus& folder) = 0;
};

// Asks the disk every time, except that a folder's listing is kept until the
// folder changes (its modification time): picture loading looks up many
// names that do not exist in one folder, and listing it each time would cost
// n times n entries for a folder of n pictures.
DiskQuestions& DirectDisk();

// Turns a data-file name written for a case-insensitive file system with "\"
// separators into a path that exists here. "\" becomes "/"; when that exact
// path exists it is the answer; otherwise each component is matched without
// regard to ASCII case against its folder's entries; when no match is found
// the "/"-converted name is answered, so the caller's open fails normally.
std::string ResolveDataPath(const std::string& name);

// A file found for a data-file name: the path that reaches it here and its
// status from the look that found it.
struct FoundFile {
    std::string path;
    FileStatus status;
};

// Finds a file (not a folder) as ResolveDataPath finds names: true, with its
// path and status, when there is one. The name is asked for as written ("\"
// as "/") first, and looked up component by component only when that misses.
bool FindDataFile(const std::string& name, FoundFile& found);

// The same with every question put to disk: each component is looked up in
// its folder's entries and each path reached has its status asked, so one
// that remembers its answers (a load) finds a name it has not seen yet, in
// folders it has listed, without asking the file system anything new but the
// status of the file found.
bool FindDataFile(const std::string& name, DiskQuestions& disk, FoundFile& found);

}  // namespace Lumo::Platform
