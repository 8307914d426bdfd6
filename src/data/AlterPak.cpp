/*
 * Opens data files from disk first and otherwise from registered archives. AddPakFile opens an
 * archive, reads its directory with the build key and keeps the collection in registration order.
 * FOpen tries a disk path, or a resolved path when writing, and otherwise asks FindInArchives,
 * whose record becomes an ArchivedFile. Resolve answers the same disk-then-archive question
 * without opening anything, and Resolved turns the answer into a key, an existence flag and, for
 * disk files, the path and status.
 */
#include "data/AlterPak.h"

#include <cstdio>
#include <new>

#include "data/PakFiles.h"
#include "data/PakScrambler.h"
#include "platform/files/FileInfo.h"
#include "platform/files/PathResolver.h"

namespace Lumo {

namespace {

// File names reach the system as UTF-8; wide names hold 16-bit units, with
// surrogate pairs for characters beyond the first plane.
std::string WideNameToUtf8(const wchar_t* text) {
    std::string out;
    for (const wchar_t* p = text; *p != 0; ++p) {
        uint32_t c = static_cast<uint32_t>(*p) & 0xFFFF;
        // A high surrogate followed by a low one becomes one code point; reading p[1] is in
        // bounds, since it is at worst the terminator, which fails the test. A lone surrogate is
        // written as three bytes.
        if (c >= 0xD800 && c <= 0xDBFF && (uint32_t(p[1]) & 0xFC00) == 0xDC00) {
            c = 0x10000 + ((c - 0xD800) << 10) + ((uint32_t(p[1]) & 0xFFFF) - 0xDC00);
            ++p;
        }
        // The UTF-8 length follows the range of the code point: unit 0xE9 becomes the two bytes
        // 0xC3 0xA9.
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

bool OnlyReads(const std::string& mode) {
    // Any "w", "a" or "+" counts as writing, so "r+" takes the writing path.
    return mode.find_first_of("wa+") == std::string::npos;
}

PFILE* OpenPath(const std::string& path, const std::string& mode) {
    std::FILE* stream = Platform::OpenFileStream(path, mode.c_str());
    if (stream == nullptr)
        return nullptr;
    PFILE* file = new (std::nothrow) PhysicalFile(stream);
    // When no PhysicalFile could be made, the stream is closed here; otherwise it would stay open
    // with nothing holding it.
    if (file == nullptr)
        std::fclose(stream);
    return file;
}

// A name opened for writing names the file as the resolver finds names; the
// C runtime opens a folder, and then its reads fail and its size is
// nonsense: a folder is not a data file.
PFILE* OpenForWriting(const std::string& fileName, const std::string& mode) {
    const std::string path = Platform::ResolveDataPath(fileName);
    if (Platform::QueryFileStatus(path).folder)
        return nullptr;
    return OpenPath(path, mode);
}

}  // namespace

AlterPak::AlterPak() : AlterPak(PakArchiveKey()) {}

AlterPak::AlterPak(uint32_t key) : mKey(key) {}

bool AlterPak::AddPakFile(const char* archiveName) {
    // A null name is registered under the empty name.
    if (archiveName == nullptr)
        archiveName = "";
    auto collection = std::make_unique<PakCollection>();
    collection->archiveName = archiveName;
    auto archive = std::make_unique<Platform::PositionedFile>();
    if (archive->Open(Platform::ResolveDataPath(archiveName))) {
        const Platform::PositionedFile& file = *archive;
        // The lambda reads through a reference to the opened file; moving the unique_ptr into the
        // collection leaves that object at the same address.
        PakRawReader readAt = [&file](int64_t offset, unsigned char* destination, size_t count) {
            return file.ReadAt(offset, destination, count);
        };
        if (ReadPakDirectory(readAt, file.Size(), mKey, collection->directory))
            collection->archive = std::move(archive);
    }
    // The collection is kept even when the archive failed to open or its directory was rejected.
    // Its archive stays null, FindInArchives skips it, and AddPakFile answers true in every case.
    mCollections.push_back(std::move(collection));
    return true;
}

PFILE* AlterPak::FOpenW(const wchar_t* fileName, const wchar_t* mode) {
    if (fileName == nullptr || mode == nullptr)
        return nullptr;
    const std::string name = WideNameToUtf8(fileName);
    const std::string wideMode = WideNameToUtf8(mode);
    if (!OnlyReads(wideMode))
        return OpenForWriting(name, wideMode);
    Platform::FoundFile found;
    // For reading, FOpenW asks only the disk finder, not DataFileResolutionOf or the archives, so
    // a name held only in an archive gives null here.
    return Platform::FindDataFile(name, found) ? OpenPath(found.path, wideMode) : nullptr;
}

PFILE* AlterPak::FOpen(const char* fileName, const char* mode) {
    if (fileName == nullptr || mode == nullptr)
        return nullptr;
    if (!OnlyReads(mode)) {
        // When opening for writing fails, the name still goes on to the archive lookup below.
        if (PFILE* file = OpenForWriting(fileName, mode))
            return file;
    } else {
        const DataFileResolution resolution = DataFileResolutionOf(fileName);
        if (!resolution.diskPath.empty()) {
            if (PFILE* file = OpenPath(resolution.diskPath, mode))
                return file;
        }
    }
    // Reached when the disk gave no file; the ArchivedFile reads the record's byte range with the
    // same key that decoded the directory.
    PakRecord record;
    if (!FindInArchives(fileName, record))
        return nullptr;
    return new (std::nothrow) ArchivedFile(*record.archive, record.offset, record.size, mKey);
}

bool AlterPak::FindInArchives(const std::string& fileName, PakRecord& record) const {
    std::string key = NormalizePakName(fileName);
    // Collections are searched in registration order, so the first archive holding the name wins.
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
    Platform::FoundFile found;
    const bool onDisk = Platform::FindDataFile(fileName, found);
    return Resolved(fileName, onDisk, found);
}

DataFileResolution AlterPak::Resolve(const std::string& fileName,
                                     Platform::DiskQuestions& disk) const {
    Platform::FoundFile found;
    const bool onDisk = Platform::FindDataFile(fileName, disk, found);
    return Resolved(fileName, onDisk, found);
}

DataFileResolution AlterPak::Resolved(const std::string& fileName, bool onDisk,
                                      const Platform::FoundFile& found) const {
    DataFileResolution resolution;
    if (onDisk) {
        // Keyed by the file's device and inode, so two names that reach one file share a key; only
        // disk answers carry a path and status.
        resolution.key = DiskFileKey(found.status.identity);
        resolution.exists = true;
        resolution.diskPath = found.path;
        resolution.status = found.status;
        return resolution;
    }
    // Otherwise the key is the normalised name whether or not an archive holds it; exists tells
    // whether one does.
    resolution.key = PakNameKey(fileName);
    PakRecord record;
    resolution.exists = FindInArchives(fileName, record);
    return resolution;
}

}  // namespace Lumo
