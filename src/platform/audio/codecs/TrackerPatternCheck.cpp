#include "platform/audio/codecs/TrackerPatternCheck.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

#include "platform/audio/codecs/ModuleHeaderBytes.h"

namespace Lumo::Platform {

namespace {

using ModuleHeaderBytes::Little16;
using ModuleHeaderBytes::Little32;

// The library reads at most this many rows into a pattern; a pattern of no
// rows, or of more, gets the usual 64.
constexpr uint64_t kMostRows = 1024;
constexpr uint64_t kUsualRows = 64;

// What a module the walk cannot follow as the library does counts as.
constexpr uint64_t kPastTheBound = UINT64_MAX;

uint64_t RowsAsTaken(uint64_t rows) {
    return rows == 0 ? kUsualRows : std::min(rows, kMostRows);
}

bool BeginsWith(const std::vector<uint8_t>& file, const char* mark, bool anyCase) {
    const size_t length = std::strlen(mark);
    if (file.size() < length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        const int a = anyCase ? std::tolower(file[i]) : file[i];
        const int b = anyCase ? std::tolower(static_cast<unsigned char>(mark[i]))
                              : static_cast<unsigned char>(mark[i]);
        if (a != b) {
            return false;
        }
    }
    return true;
}

// An XM: its header (from byte 60) gives the channels and the patterns. From
// version 1.04 on the patterns follow the header, each with a header of its
// own, walked as the library walks them: its length, its rows and the size of
// its packed notes are read, then the library moves to where the length says
// the header ends (staying after the fields when the file ends first, going
// back when the length is shorter than the fields) and on past the notes, or
// what is left of the file. Fields past the end read as 0, so every pattern
// the file holds no header for has the usual rows; a header cut short by the
// end counts as many rows as a pattern may have. The library reads the
// patterns where the XM's header says it ends; a header that says it ends
// past the file leaves the library reading from wherever it stopped, which no
// XM relies on, and counts as past the bound. Versions before 1.04 keep their
// patterns after the instruments: every pattern there counts as the most rows
// it may have, which version 1.02 gives in one byte (less one) and the others
// in two.
uint64_t XmCells(const std::vector<uint8_t>& file) {
    constexpr size_t kVersionAt = 58;
    constexpr size_t kHeaderAt = 60;
    constexpr uint64_t kPatternFields = 9;
    const uint64_t version = Little16(file, kVersionAt);
    const uint64_t channels = Little16(file, kHeaderAt + 8);
    const uint64_t patterns = Little16(file, kHeaderAt + 10);
    if (version < 0x0104) {
        return patterns * (version == 0x0102 ? 256 : kMostRows) * channels;
    }
    const uint64_t size = file.size();
    uint64_t at = kHeaderAt + Little32(file, kHeaderAt);
    if (patterns > 0 && at > size) {
        return kPastTheBound;
    }
    uint64_t cells = 0;
    for (uint64_t p = 0; p < patterns; ++p) {
        if (at + kPatternFields > size) {
            const uint64_t rows = at >= size ? kUsualRows : kMostRows;
            return cells + (patterns - p) * rows * channels;
        }
        const uint64_t headerLength = Little32(file, at);
        cells += RowsAsTaken(Little16(file, at + 5)) * channels;
        const uint64_t packedBytes = Little16(file, at + 7);
        at = at + headerLength <= size ? at + headerLength : at + kPatternFields;
        at += std::min<uint64_t>(packedBytes, size - at);
    }
    return cells;
}

// An IT: the header's counts place the table of pattern offsets; each
// pattern's header gives its rows, a null offset an empty pattern of 64. Its
// notes reach 64 channels, but a chunk of channel names may name up to 127,
// and the library gives every pattern as many.
uint64_t ItCells(const std::vector<uint8_t>& file) {
    const uint64_t orders = Little16(file, 0x20);
    const uint64_t instruments = Little16(file, 0x22);
    const uint64_t samples = Little16(file, 0x24);
    const uint64_t patterns = Little16(file, 0x26);
    const uint64_t channels = 127;
    const uint64_t table = 0xC0 + orders + 4 * instruments + 4 * samples;
    uint64_t cells = 0;
    for (uint64_t p = 0; p < patterns; ++p) {
        const uint64_t offset = Little32(file, table + 4 * p);
        const uint64_t rows = offset == 0 || offset + 4 > file.size()
                                  ? kUsualRows
                                  : RowsAsTaken(Little16(file, offset + 2));
        cells += rows * channels;
    }
    return cells;
}

}  // namespace

uint64_t DeclaredPatternCells(const std::vector<uint8_t>& file) {
    if (BeginsWith(file, "Extended Module: ", true)) {
        return XmCells(file);
    }
    if (BeginsWith(file, "IMPM", false)) {
        return ItCells(file);
    }
    return 0;
}

}  // namespace Lumo::Platform
