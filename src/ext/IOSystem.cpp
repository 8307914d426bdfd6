/*
 * Maps the extension layer's file access onto the disk. Names become disk paths under a base
 * folder, folders are listed through std::filesystem with a case-insensitive wildcard filter, and
 * files are opened with C stdio in a mode chosen from the open flags. The callback form of
 * enumeration wraps the callback in a short-lived visitor that forwards to the virtual visitor
 * form. OpenRead and OpenWrite both go through OpenStream, which first asks Exists and then
 * resolves the name again before opening. IOManager owns one PhysicalIOSystem built on the same
 * base folder it keeps.
 */
#include "ext/IOSystem.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/PathUtils.h"
#include "ext/Stream.h"
#include "platform/files/PathResolver.h"
#include "platform/text/AsciiCase.h"

namespace Lumo::Ext {

namespace {

namespace fs = std::filesystem;

// Calls the callback with the found name unchanged.
class FunctorFileVisitor final : public IOSystem::FileVisitor {
public:
    explicit FunctorFileVisitor(const IOSystem::FileCallback& callback) : mCallback(callback) {}
    void Visit(const std::string& name) override { mCallback(name); }

private:
    // Only a reference to the caller's callback, so the visitor must not outlive the
    // EnumerateFiles call that builds it.
    const IOSystem::FileCallback& mCallback;
};

// Calls the callback with the searched folder before the found name.
class FullyQualifiedFunctorFileVisitor final : public IOSystem::FileVisitor {
public:
    FullyQualifiedFunctorFileVisitor(const IOSystem::FileCallback& callback, std::string folder)
        : mCallback(callback), mFolder(std::move(folder)) {}
    // mFolder is the folder as EnumerateFiles prepared it, with its trailing separator, so the
    // found name is appended directly.
    void Visit(const std::string& name) override { mCallback(mFolder + name); }

private:
    const IOSystem::FileCallback& mCallback;
    std::string mFolder;
};

// Exists tests only the last path part with this, to choose between a direct look-up and a folder
// search.
bool HasWildcard(const std::string& text) {
    return text.find_first_of("*?") != std::string::npos;
}

}  // namespace

bool MatchesWildcard(const std::string& name, const std::string& pattern) {
    // Greedy matching with one back-tracking point: the last "*" seen.
    size_t n = 0, p = 0;
    // starPattern marks the last "*" met, and starName is where that star's run began in the name;
    // starName grows by one on each retry.
    size_t starPattern = std::string::npos, starName = 0;
    // Example: "ab.txt" against "*.txt". The star is noted, then "a" and "b" each fail against
    // ".", and each failure retries with the star taking one more character. Then ".txt" matches
    // and the pattern is used up.
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || Platform::AsciiLower(static_cast<unsigned char>(pattern[p])) ==
                                      Platform::AsciiLower(static_cast<unsigned char>(name[n])))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (starPattern != std::string::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            // A mismatch with no star to fall back on ends the match.
            return false;
        }
    }
    // Trailing stars match the empty rest, so "abc" matches "abc*". An empty name matches only a
    // pattern made of stars, including the empty pattern.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

// Append wins over truncate, and either gains "+" with read. ModeRead|ModeTruncate gives "w+b",
// ModeRead alone gives "rb" and ModeAppend alone gives "ab". Without read, append or truncate
// flags there is no mode, and OpenStream returns null.
const char* StdioModeForFlags(int flags) {
    const bool read = (flags & ModeRead) != 0;
    const bool append = (flags & (ModeAppendRewind | ModeAppend)) != 0;
    const bool truncate = (flags & ModeTruncate) != 0;
    if (read) {
        return append ? "a+b" : truncate ? "w+b" : "rb";
    }
    return append ? "ab" : truncate ? "wb" : nullptr;
}

void IOSystem::EnumerateFiles(const FileCallback& callback, const std::string& folder, int kinds,
                              bool fullyQualified, const std::string& pattern) {
    // The folder gets its trailing separator here, so the visitor form and fully qualified names
    // both see the same joined form.
    const std::string searched = EnsureTrailingSeparator(false, folder);
    if (fullyQualified) {
        FullyQualifiedFunctorFileVisitor visitor(callback, searched);
        EnumerateFiles(visitor, searched, pattern, kinds);
    } else {
        FunctorFileVisitor visitor(callback);
        EnumerateFiles(visitor, searched, pattern, kinds);
    }
}

std::string PhysicalIOSystem::ResolvePath(const std::string& name) const {
    std::string path = name;
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    // Names not starting with "/" are prefixed with the base folder. An empty name resolves to the
    // base folder itself.
    if (path.empty() || path[0] != '/') {
        path = EnsureTrailingSeparator(false, mBaseFolder) + path;
    }
    return Platform::ResolveDataPath(path);
}

void PhysicalIOSystem::EnumerateFiles(FileVisitor& visitor, const std::string& folder,
                                      const std::string& pattern, int kinds) {
    std::error_code error;
    // The error_code form makes a missing or unreadable folder end the enumeration quietly, with
    // no visits. An empty folder means the base folder.
    fs::directory_iterator entries(ResolvePath(folder.empty() ? "." : folder), error);
    if (error) {
        return;
    }
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.' || !MatchesWildcard(name, pattern)) {
            continue;
        }
        // When the entry's type cannot be read, is_directory answers false and the entry counts as
        // a file.
        const bool isFolder = entry.is_directory(error);
        if ((isFolder && (kinds & EnumFolders) != 0) || (!isFolder && (kinds & EnumFiles) != 0)) {
            visitor.Visit(name);
        }
    }
}

bool PhysicalIOSystem::Exists(const std::string& written) {
    std::error_code error;
    std::string name = written;
    // Backslashes become slashes first, so fs::path splits the leaf off whichever separator was
    // written.
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::string leaf = fs::path(name).filename().string();
    if (!HasWildcard(leaf)) {
        return fs::exists(ResolvePath(name), error);
    }
    // A wildcard name: the folder is resolved alone, then searched.
    const std::string folder = name.substr(0, name.size() - leaf.size());
    fs::directory_iterator entries(ResolvePath(folder.empty() ? "." : folder), error);
    if (error) {
        return false;
    }
    // Unlike EnumerateFiles, names starting with "." and folders also count as matches here.
    for (const fs::directory_entry& entry : entries) {
        if (MatchesWildcard(entry.path().filename().string(), leaf)) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<Stream> PhysicalIOSystem::OpenStream(const std::string& name, int flags) {
    // Without ModeNoExistCheck, a missing file yields null even for write flags, so creating a new
    // file needs that flag.
    if ((flags & ModeNoExistCheck) == 0 && !Exists(name)) {
        return nullptr;
    }
    const char* mode = StdioModeForFlags(flags);
    if (mode == nullptr) {
        return nullptr;
    }
    const std::string path = ResolvePath(name);
    std::error_code error;
    // A folder that passed Exists is refused here rather than handed to fopen.
    if (fs::is_directory(path, error)) {
        return nullptr;
    }
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (file == nullptr) {
        return nullptr;
    }
    // The seek moves the read position to the start. In C append mode, writes still land at the
    // end of the file.
    if ((flags & ModeAppendRewind) != 0) {
        std::fseek(file, 0, SEEK_SET);
    }
    const bool writable = (flags & (ModeAppendRewind | ModeAppend | ModeTruncate)) != 0;
    return std::make_shared<PhysicalFileStream>(file, (flags & ModeRead) != 0, writable);
}

std::shared_ptr<StreamReader> PhysicalIOSystem::OpenRead(const std::string& name) {
    std::shared_ptr<Stream> stream = OpenStream(name, ModeRead);
    return stream != nullptr ? stream->GetReader() : nullptr;
}

std::shared_ptr<StreamWriter> PhysicalIOSystem::OpenWrite(const std::string& name, int flags) {
    // ModeRead is cleared, so a writer never opens with "+". ModeAppend|ModeRead would otherwise
    // give "a+b".
    std::shared_ptr<Stream> stream = OpenStream(name, flags & ~ModeRead);
    return stream != nullptr ? stream->GetWriter() : nullptr;
}

namespace {

std::string CurrentFolder() {
    std::error_code error;
    const fs::path current = fs::current_path(error);
    // If the working directory cannot be read, "." stands for it.
    return error ? std::string(".") : current.string();
}

}  // namespace

IOManager::IOManager() : IOManager(CurrentFolder()) {}

IOManager::IOManager(const std::string& baseFolder)
    : mBaseFolder(baseFolder), mIOSystem(std::make_unique<PhysicalIOSystem>(baseFolder)) {}

std::shared_ptr<StreamReader> IOManager::OpenRead(const std::string& name) {
    return mIOSystem->OpenRead(name);
}

void IOManager::EnumerateFiles(const IOSystem::FileCallback& callback, const std::string& folder,
                               int kinds, bool fullyQualified, const std::string& pattern) {
    // Calls the base's callback overload. PhysicalIOSystem's using declaration keeps it visible,
    // and the qualification names it directly.
    mIOSystem->IOSystem::EnumerateFiles(callback, folder, kinds, fullyQualified, pattern);
}

}  // namespace Lumo::Ext
