#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Lumo::Ext {

class Stream;
class StreamReader;
class StreamWriter;

// What an enumeration hands to its visitor (a bit set).
enum EnumKinds { EnumFiles = 1, EnumFolders = 2 };

// How a stream is opened (a bit set).
enum OpenFlags {
    ModeRead = 1,
    ModeAppendRewind = 2,  // append access, the position set back to the start
    ModeAppend = 4,
    ModeTruncate = 8,       // create the file, or empty an existing one
    ModeNoExistCheck = 16,  // open even when Exists denies the name
};

// The extension layer's file system: disk files only, never the archive.
class IOSystem {
public:
    // Receives each name an enumeration finds.
    class FileVisitor {
    public:
        virtual ~FileVisitor() = default;
        virtual void Visit(const std::string& name) = 0;
    };
    using FileCallback = std::function<void(const std::string&)>;

    virtual ~IOSystem() = default;

    // Hands the visitor the bare name of every entry of the folder that matches
    // the pattern ("*" and "?", ASCII case ignored) and is of the kinds asked
    // for. Names starting with "." are never visited. Entries are visited while
    // the search runs, so a visitor may start a nested enumeration.
    virtual void EnumerateFiles(FileVisitor& visitor, const std::string& folder,
                                const std::string& pattern, int kinds) = 0;
    virtual std::shared_ptr<StreamReader> OpenRead(const std::string& name) = 0;
    virtual std::shared_ptr<StreamWriter> OpenWrite(const std::string& name, int flags) = 0;
    virtual std::shared_ptr<Stream> OpenStream(const std::string& name, int flags) = 0;
    // A file or folder of that name, or an entry a wildcard name matches.
    virtual bool Exists(const std::string& name) = 0;

    // The callback form: fully qualified names are the folder (with one "/"
    // added when it has no trailing separator) followed by the found name.
    void EnumerateFiles(const FileCallback& callback, const std::string& folder, int kinds,
                        bool fullyQualified, const std::string& pattern);
};

// The disk file system. Relative names are taken relative to the base folder
// and go through the data-file name resolver ("\" as "/", letter case
// ignored when the exact name is missing); the process's working directory is
// never changed.
class PhysicalIOSystem final : public IOSystem {
public:
    explicit PhysicalIOSystem(std::string baseFolder) : mBaseFolder(std::move(baseFolder)) {}

    using IOSystem::EnumerateFiles;
    void EnumerateFiles(FileVisitor& visitor, const std::string& folder, const std::string& pattern,
                        int kinds) override;
    std::shared_ptr<StreamReader> OpenRead(const std::string& name) override;
    std::shared_ptr<StreamWriter> OpenWrite(const std::string& name, int flags) override;
    std::shared_ptr<Stream> OpenStream(const std::string& name, int flags) override;
    bool Exists(const std::string& name) override;

    // The disk path a name stands for.
    std::string ResolvePath(const std::string& name) const;

private:
    std::string mBaseFolder;
};

// The standard I/O mode the open flags stand for; null when none.
const char* StdioModeForFlags(int flags);

// Whether the name matches the pattern ("*" any run, "?" one character), ASCII
// letter case ignored.
bool MatchesWildcard(const std::string& name, const std::string& pattern);

// Owns the layer's file system, anchored at the data folder.
class IOManager {
public:
    // The data folder is the process's working directory at this moment: the
    // application's start-up has made the data folder current by then.
    IOManager();
    explicit IOManager(const std::string& baseFolder);
    IOManager(const IOManager&) = delete;
    IOManager& operator=(const IOManager&) = delete;
    virtual ~IOManager() = default;

    const std::string& GetBaseFolder() const { return mBaseFolder; }
    IOSystem& GetIOSystem() { return *mIOSystem; }

    std::shared_ptr<StreamReader> OpenRead(const std::string& name);
    void EnumerateFiles(const IOSystem::FileCallback& callback, const std::string& folder,
                        int kinds, bool fullyQualified, const std::string& pattern);

private:
    std::string mBaseFolder;
    std::unique_ptr<PhysicalIOSystem> mIOSystem;
};

}  // namespace Lumo::Ext
