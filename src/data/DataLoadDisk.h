#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/files/PathResolver.h"

namespace Lumo {

// What one load has asked the disk, answered again from memory for the rest
// of the load: the status of each path reached, asked once, and the entries
// of each folder, listed once whatever names reach it (by the folder's
// identity: through links, "/proc/self/cwd" or in another letter case). A
// name the load has not seen then costs lookups in what it holds, not a walk
// of the disk. Safe to use from the threads of one load side by side.
class DataLoadDisk : public Platform::DiskQuestions {
public:
    Platform::FileStatus Status(const std::string& path) override;
    std::shared_ptr<const Platform::FolderNames> Names(const std::string& path,
                                                       const Platform::FileStatus& folder) override;

    // Drops what the load has asked: a file was written meanwhile.
    void Forget();

private:
    std::mutex mLock;
    std::unordered_map<std::string, Platform::FileStatus> mStatuses;  // by path
    // By the folder's identity; null for a folder that could not be listed.
    std::map<Platform::FileIdentity, std::shared_ptr<const Platform::FolderNames>> mListings;
};

}  // namespace Lumo
