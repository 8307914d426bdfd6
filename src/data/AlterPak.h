#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/DataFileKey.h"
#include "data/PakDirectory.h"
#include "data/PakInterface.h"
#include "platform/files/PathResolver.h"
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
    // The disk is asked for the name as written (its "\" as "/", any letter
    // case on disk matching); then each archive for it normalised
    // (NormalizePakName). Inside a DataLoadScope the disk's answer is the
    // load's (DataFileResolutionOf).
    PFILE* FOpen(const char* fileName, const char* mode) override;

    // Looks the name up in the archives alone (NormalizePakName).
    bool FindInArchives(const std::string& fileName, PakRecord& record) const;

    // What FOpen would open for the name (DataFileResolution), asked without
    // opening it: of the disk now, or through the questions of a load.
    DataFileResolution Resolve(const std::string& fileName) const;
    DataFileResolution Resolve(const std::string& fileName, Platform::DiskQuestions& disk) const;

private:
    DataFileResolution Resolved(const std::string& fileName, bool onDisk,
                                const Platform::FoundFile& found) const;

    uint32_t mKey;
    // Archives are only added on the main thread during start-up, before any
    // other thread opens a file; each record stays at one address for life.
    std::vector<std::unique_ptr<PakCollection>> mCollections;
};

}  // namespace Lumo
