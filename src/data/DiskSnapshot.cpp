/*
 * Keeps process-wide folder listings, with names lowered to ASCII, while a count of live
 * DiskSnapshotScope objects is above zero, and clears them when the last scope ends.
 * DiskMayHoldDataFile splits a name into folder and leaf, lists the folder once under its spelling
 * as written, and looks up the lowered leaf. PakMayHoldFile checks the registered archives before
 * that. Listing happens under the global mutex, so threads asking about one new folder list it
 * once.
 */
#include "data/DiskSnapshot.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "data/AlterPak.h"
#include "data/PakInterface.h"
#include "platform/files/PathResolver.h"

namespace Lumo {

namespace {

struct FolderEntries {
    bool listed = false;  // false when the folder could not be read
    std::unordered_set<std::string> lowerNames;
};

std::mutex gSnapshotLock;
int gScopes = 0;                                                   // guarded by gSnapshotLock
std::unordered_map<std::string, FolderEntries> gFoldersAsWritten;  // guarded by gSnapshotLock

std::string AsciiLowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

FolderEntries ListFolder(const std::string& folderAsWritten) {
    FolderEntries entries;
    // An empty folder spelling means the current directory; any other spelling is found through
    // ResolveDataPath.
    const std::string folder =
        folderAsWritten.empty() ? std::string(".") : Platform::ResolveDataPath(folderAsWritten);
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        return entries;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            return FolderEntries();
        entries.lowerNames.insert(AsciiLowered(it->path().filename().string()));
    }
    entries.listed = true;
    return entries;
}

}  // namespace

DiskSnapshotScope::DiskSnapshotScope() {
    std::lock_guard<std::mutex> lock(gSnapshotLock);
    ++gScopes;
}

DiskSnapshotScope::~DiskSnapshotScope() {
    std::lock_guard<std::mutex> lock(gSnapshotLock);
    if (--gScopes == 0)
        gFoldersAsWritten.clear();
}

bool DiskMayHoldDataFile(const std::string& name) {
    std::string converted = name;
    std::replace(converted.begin(), converted.end(), '\\', '/');
    const auto slash = converted.rfind('/');
    const std::string leaf = slash == std::string::npos ? converted : converted.substr(slash + 1);
    // A leaf of "", "." or ".." is not an entry name a listing could hold, so no answer is given.
    if (leaf.empty() || leaf == "." || leaf == "..")
        return true;
    std::string folder;
    if (slash != std::string::npos)
        folder = slash == 0 ? std::string("/") : converted.substr(0, slash);

    std::lock_guard<std::mutex> lock(gSnapshotLock);
    if (gScopes == 0)
        return true;
    // Keyed by the folder as written, after backslashes become slashes, so "Data" and "data" are
    // listed separately.
    auto found = gFoldersAsWritten.find(folder);
    if (found == gFoldersAsWritten.end())
        found = gFoldersAsWritten.emplace(folder, ListFolder(folder)).first;
    const FolderEntries& entries = found->second;
    return !entries.listed || entries.lowerNames.count(AsciiLowered(leaf)) != 0;
}

bool PakMayHoldFile(const std::string& name) {
    const auto* pak = dynamic_cast<const AlterPak*>(gPakInterface);
    // Any other file opener cannot be judged here, so the answer is true.
    if (pak == nullptr)
        return true;
    PakRecord record;
    return pak->FindInArchives(name, record) || DiskMayHoldDataFile(name);
}

}  // namespace Lumo
