/*
 * Remembers two disk questions for one load behind one mutex: a path's status, keyed by the path
 * string, and a folder's listing, keyed by the folder's identity so that every path to one folder
 * shares one listing. The disk is asked with the mutex released, and emplace keeps whichever
 * answer was stored first.
 */
#include "data/DataLoadDisk.h"

#include <vector>

namespace Lumo {

Platform::FileStatus DataLoadDisk::Status(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(mLock);
        auto found = mStatuses.find(path);
        if (found != mStatuses.end())
            return found->second;
    }
    // Asked unlocked: two threads may both ask for a new path, and find the
    // same.
    const Platform::FileStatus status = Platform::QueryFileStatus(path);
    std::lock_guard<std::mutex> lock(mLock);
    return mStatuses.emplace(path, status).first->second;
}

std::shared_ptr<const Platform::FolderNames> DataLoadDisk::Names(
    const std::string& path, const Platform::FileStatus& folder) {
    {
        std::lock_guard<std::mutex> lock(mLock);
        auto found = mListings.find(folder.identity);
        if (found != mListings.end())
            return found->second;
    }
    std::vector<std::string> entries;
    std::shared_ptr<const Platform::FolderNames> names;
    if (Platform::ListFolder(path, entries))
        names = std::make_shared<const Platform::FolderNames>(entries);
    std::lock_guard<std::mutex> lock(mLock);
    return mListings.emplace(folder.identity, names).first->second;
}

void DataLoadDisk::Forget() {
    std::lock_guard<std::mutex> lock(mLock);
    mStatuses.clear();
    mListings.clear();
}

}  // namespace Lumo
