// Feeds arbitrary bytes to the archive directory reader. The input is the
// plain (unscrambled) archive, scrambled here with the build's key, so the
// fuzzer explores the directory layout itself rather than the key.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/PakDirectory.h"
#include "data/PakScrambler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t key = Lumo::PakArchiveKey();
    std::string archive(reinterpret_cast<const char*>(data), size);
    Lumo::PakScramble(reinterpret_cast<unsigned char*>(archive.data()), archive.size(), 0, key);

    Lumo::PakRawReader readAt = [&archive](int64_t offset, unsigned char* destination,
                                           size_t count) -> size_t {
        if (offset < 0 || uint64_t(offset) > archive.size())
            std::abort();
        size_t available = archive.size() - size_t(offset);
        if (count > available)
            std::abort();
        std::memcpy(destination, archive.data() + offset, count);
        return count;
    };
    Lumo::PakDirectory directory;
    Lumo::ReadPakDirectory(readAt, int64_t(archive.size()), key, directory);
    for (const auto& [name, entry] : directory) {
        if (entry.offset < 0 || entry.size < 0 ||
            int64_t(entry.offset) + int64_t(entry.size) > int64_t(archive.size()))
            std::abort();
    }
    return 0;
}
