#include "platform/settings/SettingsStore.h"

#include <filesystem>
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

std::vector<NamedValue>::iterator FindValue(std::vector<NamedValue>& values,
                                            const std::string& name) {
    for (auto it = values.begin(); it != values.end(); ++it)
        if (EqualsIgnoringAsciiCase(it->name, name))
            return it;
    return values.end();
}

bool SafeComponent(const std::string& component) {
    return !component.empty() && component != "." && component != ".." &&
           component.find('/') == std::string::npos && component.find('\0') == std::string::npos;
}

// Loads, changes and rewrites one key file. A corrupt file is kept beside the
// new one before it is replaced; an unreadable one is never replaced, as its
// values could not be carried over.
template <typename Change>
bool Rewrite(const std::string& file, Change change) {
    std::vector<NamedValue> values;
    LoadResult loaded = SettingsFile::Load(file, values);
    if (loaded == LoadResult::Unreadable)
        return false;
    if (!change(values))
        return false;

    std::error_code error;
    fs::create_directories(fs::path(file).parent_path(), error);
    if (error)
        return false;
    if (loaded == LoadResult::Corrupt) {
        std::string keep = file + ".corrupt";
        if (!fs::copy_file(file, keep, fs::copy_options::overwrite_existing, error) || error)
            return false;
        WriteDebugOutput("Settings file " + file + " could not be read; kept as " + keep + "\n");
    }
    return WriteFileAtomically(file, SettingsFile::Serialize(values));
}

}  // namespace

SettingsStore::SettingsStore(std::string rootFolder) : mRoot(std::move(rootFolder)) {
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
    if (!keyPath.empty() && (keyPath.back() == '\\'))
        keyPath.pop_back();
    if (keyPath.empty())
        return false;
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
    if (type != SettingType::String && type != SettingType::Binary && type != SettingType::DWord)
        return false;
    if ((type == SettingType::DWord && size != 4) || (size > 0 && !data))
        return false;
    std::string file;
    std::string name;
    if (!Locate(key, valueName, file, name))
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    SettingValue value{type, std::vector<uint8_t>(bytes, bytes + size)};

    std::lock_guard<std::mutex> hold(mLock);
    return Rewrite(file, [&](std::vector<NamedValue>& values) {
        auto found = FindValue(values, name);
        if (found != values.end())
            found->value = value;
        else
            values.push_back({name, value});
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
        std::lock_guard<std::mutex> hold(mLock);
        if (SettingsFile::Load(file, values) != LoadResult::Loaded)
            return false;
    }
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
    std::lock_guard<std::mutex> hold(mLock);
    return Rewrite(file, [&](std::vector<NamedValue>& values) {
        auto found = FindValue(values, name);
        if (found == values.end())
            return false;
        values.erase(found);
        return true;
    });
}

bool SettingsStore::WriteDWord(const std::string& key, const std::string& valueName,
                               uint32_t value) {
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
