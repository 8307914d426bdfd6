#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/DataFileKey.h"
#include "data/PakDirectory.h"
#include "data/PakInterface.h"
#include "platform/files/PositionedFile.h"

namespace Lumo {

// One registered archive.
struct PakCollection {
    // Null when the archive did not open or was rejected.
    std::unique_ptr<Platform::PositionedFile> archive;
    std::string archiveName;
    PakDirectory directory;
};

// The answer of a directory lookup.
struct PakRecord {
    const Platform::PositionedFile* archive = nullptr;
    int32_t offset = 0;
    int32_t size = 0;
};

// The pak file system: disk first, then the registered archives in the order
// they were registered.
class AlterPak : public PakInterface {
public:
    // Reads archives scrambled with the build's key.
    AlterPak();
    explicit AlterPak(uint32_t key);

    bool AddPakFile(const char* archiveName) override;
    PFILE* FOpenW(const wchar_t* fileName, const wchar_t* mode) override;
    // Looks for the name folded (FoldDataFileName): "data/./x" and
    // "data/sub/../x" open "data/x" on disk and in the archives alike.
    PFILE* FOpen(const char* fileName, const char* mode) override;

    // Looks the name up in the archives alone (NormalizePakName).
    bool FindInArchives(const std::string& fileName, PakRecord& record) const;

    // The key of the file FOpen would open for the name (DataFileKey), and
    // whether there is one, asked without opening it.
    DataFileResolution Resolve(const std::string& fileName) const;

private:
    uint32_t mKey;
    // Archives are only added on the main thread during start-up, before any
    // other thread opens a file; each record stays at one address for life.
    std::vector<std::unique_ptr<PakCollection>> mCollections;
};

}  // namespace Lumo
