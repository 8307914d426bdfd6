#include "platform/files/PathResolver.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/text/AsciiCase.h"

namespace Lumo::Platform {

namespace {

namespace fs = std::filesystem;

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// The names in a folder, kept with the folder's modification time: a missing
// name is looked up without regard to case in the listing, and the folder is
// read again only when an entry was added, removed or renamed since. Picture
// loading asks for many names that do not exist (alpha companions), so
// reading the folder each time would make loading a folder of n pictures
// cost n times n directory entries.
struct FolderListing {
    fs::file_time_type modified;
    bool read = false;
    // Lower-cased name -> the entry's own name (the first one listed).
    std::unordered_map<std::string, std::string> names;
};

std::string LowerCased(std::string text) {
    for (char& c : text)
        c = static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
    return text;
}

std::mutex gListingLock;
std::map<std::string, FolderListing> gListings;

bool ListFolder(const fs::path& folder, FolderListing& listing) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return false;
    listing.names.clear();
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            return false;
        std::string name = it->path().filename().string();
        listing.names.emplace(LowerCased(name), name);
    }
    return true;
}

bool FindEntryIgnoringCase(const fs::path& folder, const std::string& component,
                           std::string& entry) {
    std::error_code error;
    const fs::file_time_type modified = fs::last_write_time(folder, error);
    if (error)
        return false;
    std::lock_guard<std::mutex> lock(gListingLock);
    FolderListing& listing = gListings[fs::absolute(folder, error).string()];
    if (!listing.read || listing.modified != modified) {
        listing.read = ListFolder(folder, listing);
        listing.modified = modified;
        if (!listing.read)
            return false;
    }
    auto found = listing.names.find(LowerCased(component));
    if (found == listing.names.end())
        return false;
    entry = found->second;
    return true;
}

// Finds the entry of folder whose name equals component without regard to
// case; an exact match wins so that two names differing only in case resolve
// predictably.
bool FindEntry(const fs::path& folder, const std::string& component, fs::path& found) {
    fs::path exact = folder / component;
    if (Exists(exact)) {
        found = exact;
        return true;
    }
    std::string entry;
    if (!FindEntryIgnoringCase(folder.empty() ? fs::path(".") : folder, component, entry))
        return false;
    found = folder / entry;
    return true;
}

std::vector<std::string> SplitComponents(const std::string& path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '/') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

// Resolves the "/"-converted name component by component; false when some
// component has no entry in any case.
bool ResolveComponents(const std::string& converted, fs::path& resolved) {
    std::vector<std::string> parts = SplitComponents(converted);
    size_t first = 0;
    if (converted.front() == '/') {
        resolved = "/";
        first = 1;
    }
    for (size_t i = first; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        // Empty, "." and ".." components are kept as written: they name no
        // entry whose case could differ.
        if (part.empty() || part == "." || part == "..") {
            resolved /= part;
            continue;
        }
        fs::path next;
        if (!FindEntry(resolved, part, next))
            return false;
        resolved = next;
    }
    return true;
}

}  // namespace

std::string ResolveDataPath(const std::string& name) {
    std::string converted = name;
    std::replace(converted.begin(), converted.end(), '\\', '/');
    if (converted.empty() || Exists(converted))
        return converted;
    fs::path resolved;
    return ResolveComponents(converted, resolved) ? resolved.generic_string() : converted;
}

bool FindDataFile(const std::string& name, std::string& path) {
    std::string converted = name;
    std::replace(converted.begin(), converted.end(), '\\', '/');
    if (converted.empty())
        return false;
    std::error_code error;
    fs::file_status status = fs::status(converted, error);
    if (fs::exists(status)) {
        path = converted;
        return !fs::is_directory(status);
    }
    fs::path resolved;
    if (!ResolveComponents(converted, resolved))
        return false;
    // The last component was found in its folder's listing; whether it is a
    // folder takes one more look.
    path = resolved.generic_string();
    status = fs::status(resolved, error);
    return fs::exists(status) && !fs::is_directory(status);
}

}  // namespace Lumo::Platform
