#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

// One file to be stored in an archive: its entry name and its bytes.
struct PakSourceEntry {
    std::string name;
    std::string bytes;
};

// Lays out an archive: magic, count, directory, then each entry's bytes in the
// given order, everything scrambled with key. Answers false (archive left
// empty) when the archive would not fit the format's 32-bit offsets.
bool BuildPakArchive(const std::vector<PakSourceEntry>& entries, uint32_t key,
                     std::string& archive);

// Builds the archive and writes it to path through a temporary file renamed
// into place, so a reader never sees half an archive. On failure answers false
// and says why in error.
bool WritePakArchive(const std::string& path, const std::vector<PakSourceEntry>& entries,
                     uint32_t key, std::string& error);

}  // namespace Lumo
