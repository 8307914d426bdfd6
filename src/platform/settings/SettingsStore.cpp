/*
 * Maps backslash-separated key paths and value names onto one text file per key below a root
 * folder, and reads, writes and deletes single values in those files. Locate turns a key and a
 * name into a file path and a bare value name. Write and Delete go through ChangeFile, which edits
 * the process-wide pending copy or the file as loaded. It then writes at once, or, for a store
 * whose mDeferred is set, leaves the result in gPending until FlushPendingWrites writes it. Read
 * prefers the pending copy, so deferred changes read back before a flush. Every touch of the files
 * or gPending happens under gFilesLock, and value names match ignoring ASCII case.
 */
#include "platform/settings/SettingsStore.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/files/AtomicFile.h"
#include "platform/files/UserFolders.h"
#include "platform/settings/SettingsFile.h"
#include "platform/system/DebugOutput.h"
#include "platform/text/AsciiCase.h"

namespace Lumo::Platform {

namespace {

namespace fs = std::filesystem;
using SettingsFile::LoadResult;
using SettingsFile::NamedValue;

// A key file's values as this process has changed them, not yet written.
struct PendingFile {
    // The whole list the file will hold once written, in file order.
    std::vector<NamedValue> values;
    // How the file read when it was first changed: a damaged or corrupt file
    // is copied aside before it is replaced.
    LoadResult loadedAs = LoadResult::Missing;
    // Kept from the first load only for the message written when the old file is copied aside.
    std::vector<int> droppedLines;
};

// One lock and one set of pending files for every store of the process, as
// they all stand for the one registry.
std::mutex gFilesLock;
std::map<std::string, PendingFile> gPending;

// Linear search for the first name equal ignoring ASCII case, so "Volume" and "volume" are one
// value; end() when there is none.
std::vector<NamedValue>::iterator FindValue(std::vector<NamedValue>& values,
                                            const std::string& name) {
    for (auto it = values.begin(); it != values.end(); ++it)
        if (EqualsIgnoringAsciiCase(it->name, name))
            return it;
    return values.end();
}

// Each key part must be one plain file or folder name, so a key such as Game\..\Other, or one with
// two backslashes in a row, is refused and the path stays below the root.
bool SafeComponent(const std::string& component) {
    return !component.empty() && component != "." && component != ".." &&
           component.find('/') == std::string::npos && component.find('\0') == std::string::npos;
}

std::string ListLines(const std::vector<int>& lines) {
    std::string text;
    for (int line : lines)
        text += (text.empty() ? "" : ", ") + std::to_string(line);
    return text;
}

// A deferred write must know now whether the file can be written later.
bool FolderAcceptsFiles(const std::string& file) {
    const fs::path folder = fs::path(file).parent_path();
    std::error_code error;
    // Creating the folder now means a later flush needs only to write the file; an existing folder
    // is not an error.
    fs::create_directories(folder, error);
    return !error && access(folder.c_str(), W_OK) == 0;
}

// Writes the pending values over the file. A damaged or corrupt file is kept
// beside the new one first; when that copy fails the file is left alone, as
// its values were not all carried over. Called with gFilesLock held.
bool WritePending(const std::string& file, const PendingFile& pending) {
    std::error_code error;
    fs::create_directories(fs::path(file).parent_path(), error);
    if (error)
        return false;
    if (pending.loadedAs == LoadResult::Corrupt || pending.loadedAs == LoadResult::Damaged) {
        const std::string keep = file + ".corrupt";
        if (!CopyFileAtomically(file, keep))
            return false;
        if (pending.loadedAs == LoadResult::Corrupt) {
            WriteDebugOutput("Settings file " + file + " could not be read; kept as " + keep +
                             "\n");
        } else {
            const char* lines = pending.droppedLines.size() == 1 ? "line " : "lines ";
            WriteDebugOutput("Settings file " + file + ": dropped unreadable " + lines +
                             ListLines(pending.droppedLines) + ", kept every other value; the " +
                             "file as it was is kept as " + keep + "\n");
        }
    }
    // The whole list replaces the file, and a Missing file is created here.
    return WriteFileAtomically(file, SettingsFile::Serialize(pending.values));
}

// Changes one key file's values: the pending copy when there is one, else the
// file as it reads now. An unreadable file (a folder, say) is never replaced,
// as its values could not be carried over. Without deferral the file is
// written at once. Called with gFilesLock held.
template <typename Change>
bool ChangeFile(const std::string& file, bool deferred, Change change) {
    // A pending copy already holds this process's earlier changes and takes precedence over the
    // file on disk.
    auto found = gPending.find(file);
    PendingFile fresh;
    if (found == gPending.end()) {
        SettingsFile::Contents contents;
        // Missing and Corrupt both start from an empty list, since Load clears contents for them;
        // Damaged keeps every line that parsed.
        fresh.loadedAs = SettingsFile::Load(file, contents);
        if (fresh.loadedAs == LoadResult::Unreadable)
            return false;
        fresh.values = std::move(contents.values);
        fresh.droppedLines = std::move(contents.droppedLines);
    }
    PendingFile& pending = found != gPending.end() ? found->second : fresh;
    // Checked before the change, so a refused deferred write leaves any pending copy as it was.
    if (deferred && !FolderAcceptsFiles(file))
        return false;
    // A sound file that the change leaves as it is needs no write (saving
    // settings that did not change, say).
    const bool sound = found == gPending.end() && fresh.loadedAs == LoadResult::Loaded;
    const std::string before = sound ? SettingsFile::Serialize(fresh.values) : std::string();
    // A change that returns false, such as deleting an absent name, leaves the file unwritten and
    // adds nothing to gPending.
    if (!change(pending.values))
        return false;
    // For example, saving a dword equal to the one stored in a sound file returns true without
    // touching it; Damaged, Corrupt and Missing files are always written.
    if (sound && SettingsFile::Serialize(pending.values) == before)
        return true;
    if (!deferred) {
        const bool written = WritePending(file, pending);
        // Erasing drops any pending copy this write has just carried to disk, so a later flush
        // does not write it again.
        gPending.erase(file);
        return written;
    }
    // An existing entry was edited in place; only a freshly loaded one is added, keeping its
    // loadedAs so the flush still copies a damaged file aside.
    if (found == gPending.end())
        gPending.emplace(file, std::move(fresh));
    return true;
}

}  // namespace

bool SettingsStore::FlushPendingWrites(std::string& failedFile, bool waitForWriters) {
    // Without waitForWriters, a busy lock returns true at once, writing nothing and leaving every
    // entry pending.
    std::unique_lock<std::mutex> hold(gFilesLock, std::defer_lock);
    if (waitForWriters)
        hold.lock();
    else if (!hold.try_lock())
        return true;
    bool allWritten = true;
    for (const auto& [file, pending] : gPending) {
        // Every entry is tried even after a failure; failedFile names only the first that failed,
        // in sorted path order.
        if (!WritePending(file, pending) && allWritten) {
            allWritten = false;
            failedFile = file;
        }
    }
    // The list is emptied whether or not each write succeeded, so a failed file's changes are not
    // retried.
    gPending.clear();
    return allWritten;
}

SettingsStore::SettingsStore(std::string rootFolder) : mRoot(std::move(rootFolder)) {
    // A trailing '/' lets Locate append relative paths; an empty root stays empty, and Locate then
    // refuses every key.
    if (!mRoot.empty() && mRoot.back() != '/')
        mRoot += '/';
}

SettingsStore SettingsStore::ForCurrentUser() {
    return SettingsStore(ConfigFolder());
}

bool SettingsStore::Locate(const std::string& key, const std::string& valueName, std::string& file,
                           std::string& name) const {
    if (mRoot.empty())
        return false;
    std::string keyPath = key;
    // One trailing backslash is dropped, so "Game\" and "Game" name the same key.
    if (!keyPath.empty() && (keyPath.back() == '\\'))
        keyPath.pop_back();
    if (keyPath.empty())
        return false;
    // A backslash in the value name moves its leading part into the key. Key Game\Video with name
    // Window\Width gives the file Game/Video/Window.settings under the root and the bare name
    // "Width".
    size_t split = valueName.rfind('\\');
    if (split == std::string::npos) {
        name = valueName;
    } else {
        keyPath += "\\" + valueName.substr(0, split);
        name = valueName.substr(split + 1);
    }

    std::string relative;
    size_t start = 0;
    for (;;) {
        size_t end = keyPath.find('\\', start);
        std::string component = keyPath.substr(start, end - start);
        if (!SafeComponent(component))
            return false;
        relative += (relative.empty() ? "" : "/") + component;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // The bare name is not checked here, as Escape lets any bytes into the file.
    file = mRoot + relative + ".settings";
    return true;
}

std::string SettingsStore::FileFor(const std::string& key, const std::string& valueName) const {
    std::string file;
    std::string name;
    return Locate(key, valueName, file, name) ? file : std::string();
}

bool SettingsStore::Write(const std::string& key, const std::string& valueName, SettingType type,
                          const void* data, size_t size) {
    // Refuses any other value the enum type could hold, so Serialize meets only these three.
    if (type != SettingType::String && type != SettingType::Binary && type != SettingType::DWord)
        return false;
    // A dword must be exactly four bytes, and null data is allowed only with size 0.
    if ((type == SettingType::DWord && size != 4) || (size > 0 && !data))
        return false;
    std::string file;
    std::string name;
    if (!Locate(key, valueName, file, name))
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    SettingValue value{type, std::vector<uint8_t>(bytes, bytes + size)};

    std::lock_guard<std::mutex> hold(gFilesLock);
    return ChangeFile(file, mDeferred, [&](std::vector<NamedValue>& values) {
        auto found = FindValue(values, name);
        // Replacing keeps the spelling already stored for the name.
        if (found != values.end())
            found->value = value;
        else
            values.push_back({name, value});
        // Always true, so a write that gets this far fails only in ChangeFile's load or write
        // steps.
        return true;
    });
}

bool SettingsStore::Read(const std::string& key, const std::string& valueName,
                         SettingValue& value) const {
    std::string file;
    std::string name;
    if (!Locate(key, valueName, file, name))
        return false;
    std::vector<NamedValue> values;
    {
        std::lock_guard<std::mutex> hold(gFilesLock);
        auto pending = gPending.find(file);
        if (pending != gPending.end()) {
            values = pending->second.values;
        } else {
            SettingsFile::Contents contents;
            const LoadResult loaded = SettingsFile::Load(file, contents);
            // Missing, Corrupt and Unreadable files hold no readable value; a Damaged file still
            // answers for the lines that parsed.
            if (loaded != LoadResult::Loaded && loaded != LoadResult::Damaged)
                return false;
            values = std::move(contents.values);
        }
    }
    // The search runs on a copy, outside the lock.
    auto found = FindValue(values, name);
    if (found == values.end())
        return false;
    value = found->value;
    return true;
}

bool SettingsStore::Delete(const std::string& key, const std::string& valueName) {
    std::string file;
    std::string name;
    if (!Locate(key, valueName, file, name))
        return false;
    std::lock_guard<std::mutex> hold(gFilesLock);
    return ChangeFile(file, mDeferred, [&](std::vector<NamedValue>& values) {
        auto found = FindValue(values, name);
        if (found == values.end())
            return false;
        values.erase(found);
        return true;
    });
}

bool SettingsStore::WriteDWord(const std::string& key, const std::string& valueName,
                               uint32_t value) {
    // Little-endian, the order ParseLine and ReadDWord use: 0x01020304 becomes {4, 3, 2, 1}.
    uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return Write(key, valueName, SettingType::DWord, bytes, sizeof bytes);
}

bool SettingsStore::WriteString(const std::string& key, const std::string& valueName,
                                const std::string& text) {
    return Write(key, valueName, SettingType::String, text.data(), text.size());
}

bool SettingsStore::WriteBinary(const std::string& key, const std::string& valueName,
                                const std::vector<uint8_t>& bytes) {
    return Write(key, valueName, SettingType::Binary, bytes.data(), bytes.size());
}

bool SettingsStore::ReadDWord(const std::string& key, const std::string& valueName,
                              uint32_t& value) const {
    SettingValue stored;
    // A value stored under another type is not read as a dword, even when it is four bytes long.
    if (!Read(key, valueName, stored) || stored.type != SettingType::DWord ||
        stored.data.size() != 4)
        return false;
    value = static_cast<uint32_t>(stored.data[0]) | static_cast<uint32_t>(stored.data[1]) << 8 |
            static_cast<uint32_t>(stored.data[2]) << 16 |
            static_cast<uint32_t>(stored.data[3]) << 24;
    return true;
}

bool SettingsStore::ReadString(const std::string& key, const std::string& valueName,
                               std::string& text) const {
    SettingValue stored;
    if (!Read(key, valueName, stored) || stored.type != SettingType::String)
        return false;
    text.assign(stored.data.begin(), stored.data.end());
    return true;
}

bool SettingsStore::ReadBinary(const std::string& key, const std::string& valueName,
                               std::vector<uint8_t>& bytes) const {
    SettingValue stored;
    if (!Read(key, valueName, stored) || stored.type != SettingType::Binary)
        return false;
    bytes = stored.data;
    return true;
}

}  // namespace Lumo::Platform
