#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Lumo {

// Where an archived file's bytes lie in its archive.
struct PakEntry {
    int32_t offset = 0;
    int32_t size = 0;
};

// Normalised entry name -> entry, as read from an archive's directory.
using PakDirectory = std::map<std::string, PakEntry>;

// Archive names match after every "\" becomes "/" and the ASCII letters A-Z
// are lowered; nothing else changes ("./", "..", doubled and leading
// slashes stay), in the directory and in a lookup alike.
std::string NormalizePakName(const std::string& name);

// Reads raw (still scrambled) archive bytes at an absolute file offset and
// answers how many arrived.
using PakRawReader =
    std::function<size_t(int64_t offset, unsigned char* destination, size_t count)>;

// Reads the directory of an archive of fileSize bytes. Answers false, with an
// empty directory, when the magic is not "ARC". A directory cut short keeps
// the entries read whole before the cut; an entry whose data would reach past
// the end of the file, or has a negative offset or size, is skipped; of two
// entries with one name the first stays.
bool ReadPakDirectory(const PakRawReader& readAt, int64_t fileSize, uint32_t key,
                      PakDirectory& directory);

}  // namespace Lumo
