#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Fields of a tracker module's headers, read where the file may end before
// them: a field the file does not hold whole reads as 0, as the module library
// reads it.
namespace Lumo::Platform::ModuleHeaderBytes {

inline uint64_t Byte(const std::vector<uint8_t>& file, size_t at) {
    return at < file.size() ? file[at] : 0;
}

inline uint64_t Little16(const std::vector<uint8_t>& file, size_t at) {
    return at + 2 <= file.size() ? Byte(file, at) | Byte(file, at + 1) << 8 : 0;
}

inline uint64_t Little32(const std::vector<uint8_t>& file, size_t at) {
    return at + 4 <= file.size() ? Little16(file, at) | Little16(file, at + 2) << 16 : 0;
}

inline uint64_t Big16(const std::vector<uint8_t>& file, size_t at) {
    return at + 2 <= file.size() ? Byte(file, at) << 8 | Byte(file, at + 1) : 0;
}

}  // namespace Lumo::Platform::ModuleHeaderBytes
