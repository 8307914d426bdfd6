#pragma once

#include <memory>
#include <string>
#include <vector>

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
    PFILE* FOpen(const char* fileName, const char* mode) override;

    // Looks the name up in the archives alone.
    bool FindInArchives(const std::string& fileName, PakRecord& record) const;

private:
    uint32_t mKey;
    // Archives are only added on the main thread during start-up, before any
    // other thread opens a file; each record stays at one address for life.
    std::vector<std::unique_ptr<PakCollection>> mCollections;
};

}  // namespace Lumo
