/*
 * Path helpers: string work on paths using "\" or "/", a mutex-guarded user data folder, and
 * file-system calls that go through the platform's data-path resolver. The std::filesystem calls
 * all use their error_code forms. DeleteFolderTree checks its target with symlink_status and lets
 * RemoveContents empty it depth first before removing the folder itself.
 */
#include "core/PathUtils.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/files/FileInfo.h"
#include "platform/files/PathResolver.h"

namespace Lumo {

namespace {

namespace fs = std::filesystem;

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Function-local statics are built on their first call, and this lock guards every read and write
// of the folder string; readers get a copy.
std::mutex& UserDataFolderLock() {
    static std::mutex lock;
    return lock;
}

std::string& UserDataFolderValue() {
    static std::string folder;
    return folder;
}

// Removes everything below folder without following links: a link is removed
// as a link, so a link to somewhere else cannot take that place with it.
bool RemoveContents(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return false;
    bool ok = true;
    // increment(error) reports a failed step through error instead of throwing; the check at the
    // top of the next pass ends the walk.
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            return false;
        const fs::path& entry = it->path();
        std::error_code statusError;
        fs::file_status status = fs::symlink_status(entry, statusError);
        // symlink_status describes a link itself, so a link to a folder is not a directory here
        // and is removed below without descending into it.
        if (!statusError && fs::is_directory(status)) {
            if (!RemoveContents(entry))
                ok = false;
        }
        std::error_code removeError;
        // A false answer means nothing was removed; either that or an error counts as a failure,
        // and the walk goes on.
        if (!fs::remove(entry, removeError) || removeError)
            ok = false;
    }
    return ok;
}

}  // namespace

std::string UserDataFolder() {
    std::lock_guard<std::mutex> hold(UserDataFolderLock());
    return UserDataFolderValue();
}

void SetUserDataFolder(const std::string& folder) {
    std::string value = folder;
    if (!value.empty() && !IsSeparator(value.back()))
        value += '\\';
    std::lock_guard<std::mutex> hold(UserDataFolderLock());
    UserDataFolderValue() = value;
}

std::string ResolveRelativePath(const std::string& relative, const std::string& base) {
    if (relative.size() >= 2 && relative[1] == ':')
        return relative;
    bool anyBackslash =
        relative.find('\\') != std::string::npos || base.find('\\') != std::string::npos;
    char separator = anyBackslash ? '\\' : '/';

    std::string drive;
    std::string folder = base;
    // The drive is held apart so that a relative path starting with a separator replaces only the
    // folder.
    if (folder.size() >= 2 && folder[1] == ':') {
        drive = folder.substr(0, 2);
        folder.erase(0, 2);
    }
    if (!folder.empty() && !IsSeparator(folder.back()))
        folder += separator;

    // Leading "." and ".." parts are taken into the folder; the first plain
    // component ends it, and what follows is kept as written.
    std::string rest = relative;
    size_t cut;
    // An empty folder stops the folding: with an empty base the relative path is kept whole, and
    // once ".." climbs to empty the rest stays as written ("..\..\x" on "a\" gives "..\x").
    while (!folder.empty() && (cut = rest.find_first_of("\\/")) != std::string::npos) {
        std::string component = rest.substr(0, cut);
        rest.erase(0, cut + 1);
        if (component == "..") {
            // The folder ends with a separator; its last component lies
            // between the separator before that one and the final character.
            size_t previous = folder.size() >= 2 ? folder.find_last_of("\\/", folder.size() - 2)
                                                 : std::string::npos;
            size_t start = previous == std::string::npos ? 0 : previous + 1;
            // For "fonts\big\" the search from index 8 finds index 5, so start = 6 and "big\" is
            // erased, leaving "fonts\"; a folder ending in ".." gets another "..\" instead.
            if (folder.size() - 1 - start == 2 && folder.compare(start, 2, "..") == 0)
                folder += std::string("..") + separator;
            else
                folder.erase(start);
        } else if (component == ".") {
            continue;
        } else if (component.empty()) {
            // An empty component means the relative path began with a separator, so the folder
            // becomes the root.
            folder = std::string(1, separator);
            break;
        } else {
            folder += component + separator;
            break;
        }
    }

    std::string result = drive + folder + rest;
    std::replace_if(result.begin(), result.end(), IsSeparator, separator);
    return result;
}

void MakeDirectoryPath(const std::string& path) {
    std::string converted = path;
    // Each prefix ending at a "/" is created in turn; i > 0 skips the root of an absolute path.
    std::replace(converted.begin(), converted.end(), '\\', '/');
    std::error_code ignored;
    for (size_t i = 0; i < converted.size(); ++i) {
        if (converted[i] == '/' && i > 0)
            fs::create_directory(converted.substr(0, i), ignored);
    }
    if (!converted.empty())
        fs::create_directory(converted, ignored);
}

bool DeleteFolderTree(const std::string& path) {
    if (path.size() <= 1)
        return false;
    std::string resolved = Platform::ResolveDataPath(StripTrailingSeparator(path));
    std::error_code error;
    fs::file_status status = fs::symlink_status(resolved, error);
    if (error || !fs::is_directory(status))
        return false;
    bool ok = RemoveContents(resolved);
    std::error_code removeError;
    if (!fs::remove(resolved, removeError) || removeError)
        ok = false;
    return ok;
}

std::string GetFileStem(const std::string& path) {
    size_t separator = path.find_last_of("\\/");
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    // The dot is sought in the name only, so dots in folder names never count.
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string DirectoryOfPath(const std::string& path) {
    size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

std::string StripTrailingSeparator(const std::string& path) {
    if (!path.empty() && IsSeparator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string EnsureTrailingSeparator(bool backslash, const std::string& path) {
    if (path.empty() || IsSeparator(path.back()))
        return path;
    return path + (backslash ? '\\' : '/');
}

uint64_t FileModifiedTime(const std::string& path) {
    uint64_t seconds = 0;
    // The platform call's result is not checked; seconds starts at 0 for the case where it is left
    // unset.
    Platform::GetFileModifiedSeconds(Platform::ResolveDataPath(path), seconds);
    return seconds;
}

bool IsWin9x() {
    return false;
}

}  // namespace Lumo
