#include "platform/files/PathResolver.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/text/AsciiCase.h"

namespace Lumo::Platform {

namespace {

std::string LowerCased(std::string text) {
    for (char& c : text)
        c = static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
    return text;
}

std::string WithSlashes(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// The path of an entry of the folder at path ("" being the working folder).
std::string Join(const std::string& path, const std::string& entry) {
    if (path.empty())
        return entry;
    return path.back() == '/' ? path + entry : path + '/' + entry;
}

class DirectDiskQuestions : public DiskQuestions {
public:
    FileStatus Status(const std::string& path) override { return QueryFileStatus(path); }

    std::shared_ptr<const FolderNames> Names(const std::string& path,
                                             const FileStatus& folder) override {
        {
            std::lock_guard<std::mutex> lock(mLock);
            auto found = mListings.find(folder.identity);
            if (found != mListings.end() && found->second.modifiedNs == folder.modifiedNs)
                return found->second.names;
        }
        std::vector<std::string> entries;
        if (!ListFolder(path, entries))
            return nullptr;
        auto names = std::make_shared<const FolderNames>(entries);
        std::lock_guard<std::mutex> lock(mLock);
        mListings[folder.identity] = Listing{folder.modifiedNs, names};
        return names;
    }

private:
    struct Listing {
        int64_t modifiedNs = 0;
        std::shared_ptr<const FolderNames> names;
    };
    std::mutex mLock;
    std::map<FileIdentity, Listing> mListings;
};

// Walks the "/"-converted name from the working folder (or the root) one
// component at a time: each is looked up in its folder's entries, exactly or
// without regard to case, and "." and empty components stay in the folder
// reached; ".." is left to the file system, as a link's parent is not the
// folder its name was written in. Every component but the last must reach a
// folder. False when some component reaches nothing.
bool Walk(const std::string& converted, DiskQuestions& disk, FoundFile& found) {
    if (converted.empty())
        return false;
    const bool absolute = converted.front() == '/';
    std::string path = absolute ? "/" : "";
    FileStatus status = disk.Status(absolute ? "/" : ".");
    size_t start = absolute ? 1 : 0;
    for (;;) {
        if (!status.exists || !status.folder)
            return false;
        size_t end = converted.find('/', start);
        if (end == std::string::npos)
            end = converted.size();
        const std::string part = converted.substr(start, end - start);
        if (!part.empty() && part != ".") {
            std::string entry = part;
            if (part != "..") {
                const auto names = disk.Names(path.empty() ? "." : path, status);
                // A folder that cannot be listed may still let a name through.
                if (names != nullptr && !names->Find(part, entry))
                    return false;
            }
            path = Join(path, entry);
            status = disk.Status(path);
        }
        if (end == converted.size())
            break;
        start = end + 1;
    }
    if (!status.exists)
        return false;
    found.path = path.empty() ? "." : path;
    found.status = status;
    return true;
}

}  // namespace

FolderNames::FolderNames(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        mExact.insert(name);
        mByLowerCase.emplace(LowerCased(name), name);
    }
}

bool FolderNames::Find(const std::string& component, std::string& entry) const {
    if (mExact.count(component) != 0) {
        entry = component;
        return true;
    }
    auto found = mByLowerCase.find(LowerCased(component));
    if (found == mByLowerCase.end())
        return false;
    entry = found->second;
    return true;
}

DiskQuestions& DirectDisk() {
    static DirectDiskQuestions disk;
    return disk;
}

std::string ResolveDataPath(const std::string& name) {
    const std::string converted = WithSlashes(name);
    if (converted.empty() || QueryFileStatus(converted).exists)
        return converted;
    FoundFile found;
    return Walk(converted, DirectDisk(), found) ? found.path : converted;
}

bool FindDataFile(const std::string& name, FoundFile& found) {
    const std::string converted = WithSlashes(name);
    if (converted.empty())
        return false;
    const FileStatus status = QueryFileStatus(converted);
    if (status.exists) {
        found = {converted, status};
        return !status.folder;
    }
    return Walk(converted, DirectDisk(), found) && !found.status.folder;
}

bool FindDataFile(const std::string& name, DiskQuestions& disk, FoundFile& found) {
    return Walk(WithSlashes(name), disk, found) && !found.status.folder;
}

}  // namespace Lumo::Platform
