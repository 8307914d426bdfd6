#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The typed key/value store that stands in for the registry below
// HKEY_CURRENT_USER\SOFTWARE.
//
// Keys: a key path such as "Vantok\LumoAppFramework\FenwoldGame" (components
// separated by "\", one trailing "\" ignored) is one file below the store's
// root folder: <root>/Vantok/LumoAppFramework/FenwoldGame.settings. A value
// name containing "\" addresses a sub-key: "Test3D\RuntimeError" is the value
// "RuntimeError" of the key <key>\Test3D, split at the last "\". Components
// that could leave the root ("", ".", "..", or containing "/") are refused.
// Value names are matched without regard to ASCII case, as the registry does.
//
// Every read and write happens when it is called (the demo stream depends on
// the order of accesses). By default a write replaces the file at once; a
// store with deferred writes changes the key file's values in memory and
// marks the file, and FlushPendingWrites writes each marked file once, so a
// burst of writes (start-up, saving every setting) costs one file write.
// Pending changes are shared by every store of the process: a read through
// any store sees them. Files are replaced atomically (temporary file and
// rename), so a crash mid-write leaves the previous file. A write answers
// false when the file cannot be written (a deferred write: when its folder
// cannot be made or written, or the file is not a plain file).
//
// File format (UTF-8 safe text, one value per line):
//   FenwoldSettings 1
//   dword MusicVolume=85
//   string LastPlayer=Anna%20Berg
//   binary Blob=0a0bff
// The first line identifies the format. Then "<type> <name>=<value>": dword
// in decimal, string with every byte outside "!".."~" and the characters
// "%", "=" written as %XX, binary as lower-case hex pairs; names are escaped
// like strings. Empty lines and lines starting with "#" are skipped. A file
// with the wrong first line counts as corrupt: reads find nothing in it. A
// line that does not parse is dropped and every other line kept. Either way
// the next successful write first keeps a copy of the file as
// "<file>.corrupt" beside the new one (and says on standard error which lines
// were dropped), so nothing is thrown away unseen.
namespace Lumo::Platform {

// The registry's type numbers, kept because demo files record them.
enum class SettingType : uint32_t {
    String = 1,
    Binary = 3,
    DWord = 4,
};

struct SettingValue {
    SettingType type = SettingType::Binary;
    std::vector<uint8_t> data;
};

class SettingsStore {
public:
    // rootFolder holds the key files; it is created on the first write.
    explicit SettingsStore(std::string rootFolder);

    // A store over the user's configuration folder ($XDG_CONFIG_HOME,
    // default ~/.config).
    static SettingsStore ForCurrentUser();

    // Writes and deletes through this store wait for FlushPendingWrites.
    void SetDeferredWrites(bool deferred) { mDeferred = deferred; }
    // Writes every key file changed by deferred writes since the last flush,
    // each once. A file that cannot be written loses its pending changes, as
    // a failed write would; false then, with its path in failedFile. With
    // waitForWriters false a flush that would wait for another write does
    // nothing (for a crash report, whose thread may hold the lock itself).
    static bool FlushPendingWrites(std::string& failedFile, bool waitForWriters = true);

    // A DWord value must be 4 bytes.
    bool Write(const std::string& key, const std::string& valueName, SettingType type,
               const void* data, size_t size);
    bool Read(const std::string& key, const std::string& valueName, SettingValue& value) const;
    // False when the value was not there or the file could not be written.
    bool Delete(const std::string& key, const std::string& valueName);

    // Typed forms; a read answers false when the stored type differs.
    bool WriteDWord(const std::string& key, const std::string& valueName, uint32_t value);
    bool WriteString(const std::string& key, const std::string& valueName, const std::string& text);
    bool WriteBinary(const std::string& key, const std::string& valueName,
                     const std::vector<uint8_t>& bytes);
    bool ReadDWord(const std::string& key, const std::string& valueName, uint32_t& value) const;
    bool ReadString(const std::string& key, const std::string& valueName, std::string& text) const;
    bool ReadBinary(const std::string& key, const std::string& valueName,
                    std::vector<uint8_t>& bytes) const;

    // The file that holds the value's key, or "" when the names are refused.
    std::string FileFor(const std::string& key, const std::string& valueName) const;

private:
    bool Locate(const std::string& key, const std::string& valueName, std::string& file,
                std::string& name) const;

    std::string mRoot;
    bool mDeferred = false;
};

}  // namespace Lumo::Platform
