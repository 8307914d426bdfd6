/*
 * Builds an archive image in memory and writes it whole. Each entry's data offset counts from the
 * start of the file, so the directory's length is summed first. The magic, count, directory
 * records and data then follow in entry order, and the whole buffer is scrambled starting at file
 * offset zero.
 */
#include "data/PakArchiveWriter.h"

#include <limits>

#include "data/PakScrambler.h"
#include "platform/files/AtomicFile.h"

namespace Lumo {

namespace {

void AppendInt32(std::string& out, uint32_t value) {
    // Little-endian: the lowest byte comes first.
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

bool BuildPakArchive(const std::vector<PakSourceEntry>& entries, uint32_t key,
                     std::string& archive) {
    archive.clear();
    constexpr uint64_t kLimit = uint64_t(std::numeric_limits<int32_t>::max());
    // There are 3 magic bytes and 4 count bytes, then per entry a 4-byte name length, the name, a
    // 4-byte offset and a 4-byte size. For example, one entry "a.png" of 10 bytes gives a
    // directory of 24 bytes, a total of 34, and a data offset of 24.
    uint64_t directorySize = 3 + 4;
    for (const PakSourceEntry& entry : entries)
        directorySize += 4 + entry.name.size() + 4 + 4;
    uint64_t total = directorySize;
    for (const PakSourceEntry& entry : entries)
        total += entry.bytes.size();
    // Offsets and sizes are stored in 4 bytes and read back as signed, so the whole file must stay
    // within the int32 maximum.
    if (total > kLimit || entries.size() > kLimit)
        return false;

    archive.reserve(static_cast<size_t>(total));
    archive += "ARC";
    AppendInt32(archive, static_cast<uint32_t>(entries.size()));
    uint64_t dataOffset = directorySize;
    for (const PakSourceEntry& entry : entries) {
        AppendInt32(archive, static_cast<uint32_t>(entry.name.size()));
        archive += entry.name;
        AppendInt32(archive, static_cast<uint32_t>(dataOffset));
        AppendInt32(archive, static_cast<uint32_t>(entry.bytes.size()));
        dataOffset += entry.bytes.size();
    }
    for (const PakSourceEntry& entry : entries)
        archive += entry.bytes;
    PakScramble(reinterpret_cast<unsigned char*>(archive.data()), archive.size(), 0, key);
    return true;
}

bool WritePakArchive(const std::string& path, const std::vector<PakSourceEntry>& entries,
                     uint32_t key, std::string& error) {
    std::string archive;
    if (!BuildPakArchive(entries, key, archive)) {
        error = "archive would exceed 2 GiB";
        return false;
    }
    if (!Platform::WriteFileAtomically(path, archive)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace Lumo
