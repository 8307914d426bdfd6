#include "data/AlterPak.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#include "data/PakFiles.h"
#include "data/PakScrambler.h"
#include "platform/files/PathResolver.h"

namespace Lumo {

namespace {

// File names reach the system as UTF-8; wide names hold 16-bit units, with
// surrogate pairs for characters beyond the first plane.
std::string WideNameToUtf8(const wchar_t* text) {
    std::string out;
    for (const wchar_t* p = text; *p != 0; ++p) {
        uint32_t c = static_cast<uint32_t>(*p) & 0xFFFF;
        if (c >= 0xD800 && c <= 0xDBFF && (uint32_t(p[1]) & 0xFC00) == 0xDC00) {
            c = 0x10000 + ((c - 0xD800) << 10) + ((uint32_t(p[1]) & 0xFFFF) - 0xDC00);
            ++p;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The C runtime opens a folder for reading, and then its reads fail and its
// size is nonsense; a folder is not a data file.
bool IsFolder(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

bool OnlyReads(const std::string& mode) {
    return mode.find_first_of("wa+") == std::string::npos;
}

PFILE* OpenOnDisk(const std::string& fileName, const std::string& mode) {
    std::string path;
    if (OnlyReads(mode)) {
        if (!Platform::FindDataFile(fileName, path))
            return nullptr;
    } else {
        path = Platform::ResolveDataPath(fileName);
        if (IsFolder(path))
            return nullptr;
    }
    std::FILE* stream = std::fopen(path.c_str(), mode.c_str());
    if (stream == nullptr)
        return nullptr;
    PFILE* file = new (std::nothrow) PhysicalFile(stream);
    if (file == nullptr)
        std::fclose(stream);
    return file;
}

}  // namespace

AlterPak::AlterPak() : AlterPak(PakArchiveKey()) {}

AlterPak::AlterPak(uint32_t key) : mKey(key) {}

bool AlterPak::AddPakFile(const char* archiveName) {
    if (archiveName == nullptr)
        archiveName = "";
    auto collection = std::make_unique<PakCollection>();
    collection->archiveName = archiveName;
    auto archive = std::make_unique<Platform::PositionedFile>();
    if (archive->Open(Platform::ResolveDataPath(archiveName))) {
        const Platform::PositionedFile& file = *archive;
        PakRawReader readAt = [&file](int64_t offset, unsigned char* destination, size_t count) {
            return file.ReadAt(offset, destination, count);
        };
        if (ReadPakDirectory(readAt, file.Size(), mKey, collection->directory))
            collection->archive = std::move(archive);
    }
    mCollections.push_back(std::move(collection));
    return true;
}

PFILE* AlterPak::FOpenW(const wchar_t* fileName, const wchar_t* mode) {
    if (fileName == nullptr || mode == nullptr)
        return nullptr;
    return OpenOnDisk(WideNameToUtf8(fileName), WideNameToUtf8(mode));
}

PFILE* AlterPak::FOpen(const char* fileName, const char* mode) {
    if (fileName == nullptr || mode == nullptr)
        return nullptr;
    const std::string folded = FoldDataFileName(fileName);
    if (PFILE* file = OpenOnDisk(folded, mode))
        return file;
    PakRecord record;
    if (!FindInArchives(folded, record))
        return nullptr;
    return new (std::nothrow) ArchivedFile(*record.archive, record.offset, record.size, mKey);
}

bool AlterPak::FindInArchives(const std::string& fileName, PakRecord& record) const {
    std::string key = NormalizePakName(fileName);
    for (const auto& collection : mCollections) {
        if (!collection->archive)
            continue;
        auto found = collection->directory.find(key);
        if (found != collection->directory.end()) {
            record.archive = collection->archive.get();
            record.offset = found->second.offset;
            record.size = found->second.size;
            return true;
        }
    }
    return false;
}

DataFileResolution AlterPak::Resolve(const std::string& fileName) const {
    const std::string folded = FoldDataFileName(fileName);
    DataFileResolution resolution;
    // The resolver answers the entry's own spelling when the disk holds the
    // name in any case.
    if (Platform::FindDataFile(folded, resolution.key)) {
        resolution.exists = true;
        return resolution;
    }
    resolution.key = NormalizePakName(folded);
    PakRecord record;
    resolution.exists = FindInArchives(folded, record);
    return resolution;
}

}  // namespace Lumo
