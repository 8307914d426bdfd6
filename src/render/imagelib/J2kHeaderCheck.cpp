#include "render/imagelib/J2kHeaderCheck.h"

#include <cstring>

#include "render/imagelib/Image.h"

namespace ImageLib {

namespace {

// Far more tiles than any encoder makes for a picture within our size
// limits, and few enough that their records stay a few tens of megabytes.
constexpr uint64_t kMaxTiles = 4096;
// A tile's smallest presence in the file: an SOT segment (12 bytes) and SOD.
constexpr uint64_t kMinBytesPerTile = 14;
// SIZ from Lsiz up to and including Csiz, and the bytes per component.
constexpr uint32_t kSizFixedBytes = 38;
constexpr uint32_t kSizBytesPerComponent = 3;
// JP2 boxes nest only a few deep and a file has few top-level boxes; a walk
// longer than this is not a picture.
constexpr int kMaxTopLevelBoxes = 64;

uint32_t BigEndian32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

uint16_t BigEndian16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

bool ReadExactly(PictureSource& source, int64_t position, void* destination, size_t count) {
    return source.Seek(position) && source.Read(destination, count) == count;
}

// The offset of the codestream: 0 for a raw codestream, the contents of the
// "jp2c" box for a JP2 file. False when neither is found.
bool FindCodestream(PictureSource& source, int64_t fileSize, int64_t& offset) {
    uint8_t head[4] = {};
    if (!ReadExactly(source, 0, head, sizeof head)) {
        return false;
    }
    if (head[0] == 0xFF && head[1] == 0x4F) {
        offset = 0;
        return true;
    }
    int64_t position = 0;
    for (int box = 0; box < kMaxTopLevelBoxes && position + 8 <= fileSize; ++box) {
        uint8_t header[16] = {};
        if (!ReadExactly(source, position, header, 8)) {
            return false;
        }
        uint64_t length = BigEndian32(header);
        int64_t contents = position + 8;
        if (length == 1) {
            if (!ReadExactly(source, position + 8, header + 8, 8)) {
                return false;
            }
            length =
                static_cast<uint64_t>(BigEndian32(header + 8)) << 32 | BigEndian32(header + 12);
            contents = position + 16;
        } else if (length == 0) {
            length = static_cast<uint64_t>(fileSize - position);
        }
        if (std::memcmp(header + 4, "jp2c", 4) == 0) {
            offset = contents;
            return true;
        }
        if (length < static_cast<uint64_t>(contents - position) ||
            length > static_cast<uint64_t>(fileSize - position)) {
            return false;
        }
        position += static_cast<int64_t>(length);
    }
    return false;
}

uint64_t CeilDivide(uint64_t value, uint64_t divisor) {
    return (value + divisor - 1) / divisor;
}

}  // namespace

bool CheckJ2kDeclaredSize(PictureSource& source, J2kDeclaredSize& size) {
    const int64_t fileSize = source.Size();
    int64_t codestream = 0;
    const bool found = fileSize > 0 && FindCodestream(source, fileSize, codestream);
    // SOC, then the SIZ marker and its fixed part.
    uint8_t siz[4 + kSizFixedBytes] = {};
    const bool read = found && ReadExactly(source, codestream, siz, sizeof siz);
    const bool rewound = source.Seek(0);
    if (!read || !rewound || siz[0] != 0xFF || siz[1] != 0x4F || siz[2] != 0xFF || siz[3] != 0x51) {
        return false;
    }
    const uint8_t* fields = siz + 4;
    const uint32_t segmentLength = BigEndian16(fields);
    const uint32_t xSize = BigEndian32(fields + 4);
    const uint32_t ySize = BigEndian32(fields + 8);
    const uint32_t xOffset = BigEndian32(fields + 12);
    const uint32_t yOffset = BigEndian32(fields + 16);
    const uint32_t tileWidth = BigEndian32(fields + 20);
    const uint32_t tileHeight = BigEndian32(fields + 24);
    const uint32_t tileXOffset = BigEndian32(fields + 28);
    const uint32_t tileYOffset = BigEndian32(fields + 32);
    size.components = BigEndian16(fields + 36);

    if (xSize <= xOffset || ySize <= yOffset || tileWidth == 0 || tileHeight == 0 ||
        tileXOffset > xOffset || tileYOffset > yOffset) {
        return false;
    }
    size.width = static_cast<int64_t>(xSize) - xOffset;
    size.height = static_cast<int64_t>(ySize) - yOffset;
    if (!Image::IsAcceptableSize(size.width, size.height) || size.components < 1 ||
        size.components > kMaxJ2kComponents ||
        segmentLength != kSizFixedBytes + kSizBytesPerComponent * size.components ||
        codestream + 2 + segmentLength > fileSize) {
        return false;
    }
    size.tiles =
        CeilDivide(xSize - tileXOffset, tileWidth) * CeilDivide(ySize - tileYOffset, tileHeight);
    const uint64_t bytesAfterSiz = static_cast<uint64_t>(fileSize - codestream - 2 - segmentLength);
    return size.tiles <= kMaxTiles && size.tiles * kMinBytesPerTile <= bytesAfterSiz;
}

}  // namespace ImageLib
