#include "XwdPicture.h"

#include <set>

namespace LumoTest {

namespace {

// Header fields of the dump, each a 32-bit word in the server's byte order
// as the tool writes it: big-endian.
enum XwdField : size_t {
    kHeaderSize = 0,
    kWidth = 4,
    kHeight = 5,
    kByteOrder = 7,
    kBitsPerPixel = 11,
    kBytesPerLine = 12,
    kColourCount = 19,
    kFieldCount = 25,
};

uint32_t BigEndianWord(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    }
    return value;
}

}  // namespace

bool ReadXwd(const std::string& dump, XwdPicture& picture) {
    if (dump.size() < kFieldCount * 4) {
        return false;
    }
    auto field = [&](XwdField index) { return BigEndianWord(dump, index * 4); };
    const uint64_t width = field(kWidth);
    const uint64_t height = field(kHeight);
    const uint64_t bytesPerLine = field(kBytesPerLine);
    const uint64_t start = uint64_t{field(kHeaderSize)} + uint64_t{field(kColourCount)} * 12;
    const uint32_t bitsPerPixel = field(kBitsPerPixel);
    if ((bitsPerPixel != 24 && bitsPerPixel != 32) || width == 0 || height == 0 ||
        width > (uint64_t{1} << 16) || bytesPerLine < width * (bitsPerPixel / 8) ||
        start + bytesPerLine * height > dump.size()) {
        return false;
    }
    // A screen with windows of several visuals (a window manager's frames
    // round a window of its own visual) is dumped as 24 bits per pixel,
    // packed in three bytes, in lines as long as those of a 32-bit dump.
    const uint64_t step = bitsPerPixel / 8;
    const bool mostSignificantFirst = field(kByteOrder) == 1;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.assign(width * height, 0);
    for (uint64_t y = 0; y < height; ++y) {
        for (uint64_t x = 0; x < width; ++x) {
            const char* at = dump.data() + start + y * bytesPerLine + x * step;
            uint32_t value = 0;
            for (uint64_t i = 0; i < step; ++i) {
                const uint32_t byte = static_cast<unsigned char>(at[i]);
                value = mostSignificantFirst ? (value << 8) | byte : value | (byte << (8 * i));
            }
            picture.pixels[y * width + x] = value & 0xFFFFFFu;
        }
    }
    return true;
}

size_t CountXwdColours(const std::string& dump) {
    XwdPicture picture;
    if (!ReadXwd(dump, picture)) {
        return 0;
    }
    return std::set<uint32_t>(picture.pixels.begin(), picture.pixels.end()).size();
}

}  // namespace LumoTest
