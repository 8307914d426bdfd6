#include "render/imagelib/J2kHeaderCheck.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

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

// A box's header: its length (the whole box, header included) and type, and
// where its contents begin. False when it does not fit in [position, end).
struct Box {
    uint64_t length = 0;
    char type[4] = {};
    int64_t contents = 0;
};

bool ReadBox(PictureSource& source, int64_t position, int64_t end, Box& box) {
    uint8_t header[16] = {};
    if (position + 8 > end || !ReadExactly(source, position, header, 8)) {
        return false;
    }
    box.length = BigEndian32(header);
    std::memcpy(box.type, header + 4, 4);
    box.contents = position + 8;
    if (box.length == 1) {
        if (position + 16 > end || !ReadExactly(source, position + 8, header + 8, 8)) {
            return false;
        }
        box.length =
            static_cast<uint64_t>(BigEndian32(header + 8)) << 32 | BigEndian32(header + 12);
        box.contents = position + 16;
    } else if (box.length == 0) {
        box.length = static_cast<uint64_t>(end - position);
    }
    return box.length >= static_cast<uint64_t>(box.contents - position) &&
           box.length <= static_cast<uint64_t>(end - position);
}

bool IsType(const Box& box, const char* type) {
    return std::memcmp(box.type, type, 4) == 0;
}

// The channels of a palette box: the codec makes a component of the
// picture's full size for each of them. 0 for a box too short to say.
uint32_t PaletteChannels(PictureSource& source, const Box& box, int64_t end) {
    uint8_t fields[3] = {};
    if (box.contents + 3 > end || !ReadExactly(source, box.contents, fields, sizeof fields)) {
        return 0;
    }
    return fields[2];
}

// The offset of the codestream: 0 for a raw codestream, the contents of the
// "jp2c" box for a JP2 file. False when neither is found. The codec reads
// every box before that one: the header box's boxes and any of them standing
// alone, a palette among them, which gives paletteChannels the most channels
// a palette of the file declares.
bool FindCodestream(PictureSource& source, int64_t fileSize, int64_t& offset,
                    uint32_t& paletteChannels) {
    uint8_t head[4] = {};
    if (!ReadExactly(source, 0, head, sizeof head)) {
        return false;
    }
    if (head[0] == 0xFF && head[1] == 0x4F) {
        offset = 0;
        return true;
    }
    int64_t position = 0;
    for (int count = 0; count < kMaxTopLevelBoxes; ++count) {
        Box box;
        if (!ReadBox(source, position, fileSize, box)) {
            return false;
        }
        if (IsType(box, "jp2c")) {
            offset = box.contents;
            return true;
        }
        const int64_t end = position + static_cast<int64_t>(box.length);
        if (IsType(box, "pclr")) {
            paletteChannels = std::max(paletteChannels, PaletteChannels(source, box, end));
        } else if (IsType(box, "jp2h")) {
            Box inner;
            for (int64_t at = box.contents; ReadBox(source, at, end, inner);
                 at += static_cast<int64_t>(inner.length)) {
                if (IsType(inner, "pclr")) {
                    paletteChannels = std::max(
                        paletteChannels,
                        PaletteChannels(source, inner, at + static_cast<int64_t>(inner.length)));
                }
            }
        }
        position = end;
    }
    return false;
}

uint64_t CeilDivide(uint64_t value, uint64_t divisor) {
    return (value + divisor - 1) / divisor;
}

// The markers the codec knows, each of which it reads as a segment whose
// length comes first. A marker of the main header that it does not know it
// does not step over by a length: it reads on two bytes at a time from there
// until it meets one of these, so whatever stands in such a segment is read
// as markers.
constexpr uint16_t kKnownMarkers[] = {
    0xFF50, 0xFF51, 0xFF52, 0xFF53, 0xFF55, 0xFF57, 0xFF58, 0xFF59, 0xFF5C, 0xFF5D, 0xFF5E,
    0xFF5F, 0xFF60, 0xFF61, 0xFF63, 0xFF64, 0xFF74, 0xFF75, 0xFF77, 0xFF78, 0xFF90, 0xFF91};

bool IsKnownMarker(uint16_t marker) {
    return std::find(std::begin(kKnownMarkers), std::end(kKnownMarkers), marker) !=
           std::end(kKnownMarkers);
}

constexpr uint16_t kSot = 0xFF90;
constexpr uint16_t kSod = 0xFF93;
constexpr uint16_t kCod = 0xFF52;
constexpr uint16_t kCoc = 0xFF53;
// A marker segment's marker and length, and a tile-part's SOT segment.
constexpr size_t kMarkerBytes = 4;
constexpr uint32_t kSotBytes = 12;
// Marker segments one header (the main header or a tile-part's) may hold, and
// all the tile-parts' headers together. Encoders write a few: a coding style
// and a quantisation segment, one of each again per component, and at most
// 256 each of the packet-length and packed-header segments (their index is a
// byte). The codec lists every segment it reads in an array it grows by a
// hundred entries at a time, so hundreds of thousands of repeated segments
// would cost the square of their number.
constexpr int kMaxHeaderSegments = 4096;
constexpr int kMaxTilePartSegments = 65536;
// WalkHeader's answer for a header past either bound.
constexpr int64_t kTooManySegments = -2;
// Decomposition levels the format allows, and so resolutions.
constexpr int kMaxResolutions = 33;
// The codec sets up a record of a few hundred bytes for every code block of
// the picture before it decodes a sample, whatever the file holds. Real
// pictures use blocks of 32 x 32 or 64 x 64 samples, some 32,000 blocks at
// the pixel limit; blocks of 4 x 4, or tiny precincts, would make millions.
constexpr double kMaxCodeBlocks = 1 << 18;

// What one coding style segment (COD, or COC for one component) says about
// the size of code blocks: for each resolution, the exponents of the code
// block's width and height, each the smaller of the code block's own and
// the precinct's (halved above the lowest resolution).
struct CodeBlockShape {
    int resolutions = 0;
    int widthExponent[kMaxResolutions] = {};
    int heightExponent[kMaxResolutions] = {};
};

// Reads the style from its decomposition levels on (SPcod or SPcoc); false
// when the segment is too short or out of the format's ranges.
bool ReadCodeBlockShape(const uint8_t* style, size_t length, bool precincts,
                        CodeBlockShape& shape) {
    if (length < 5 || style[0] > kMaxResolutions - 1 || style[1] > 8 || style[2] > 8) {
        return false;
    }
    shape.resolutions = style[0] + 1;
    if (precincts && length < 5 + static_cast<size_t>(shape.resolutions)) {
        return false;
    }
    for (int r = 0; r < shape.resolutions; ++r) {
        int precinctWidth = 15;
        int precinctHeight = 15;
        if (precincts) {
            precinctWidth = style[5 + r] & 0x0F;
            precinctHeight = style[5 + r] >> 4;
        }
        const int halved = r == 0 ? 0 : 1;
        shape.widthExponent[r] = std::max(0, std::min(style[1] + 2, precinctWidth - halved));
        shape.heightExponent[r] = std::max(0, std::min(style[2] + 2, precinctHeight - halved));
    }
    return true;
}

// About how many code blocks a style cuts the samples of one component
// into: each resolution's share of the samples (the lowest keeps a quarter
// per level above it, each higher one three quarters of its own level) over
// its block's area, and at least one block for each of its bands in each tile.
double CodeBlocksOf(const CodeBlockShape& shape, double samples, uint64_t tiles) {
    double blocks = 0.0;
    const int levels = shape.resolutions - 1;
    for (int r = 0; r < shape.resolutions; ++r) {
        const double share =
            r == 0 ? std::ldexp(1.0, -2 * levels) : 3.0 * std::ldexp(1.0, -2 * (levels - r + 1));
        const int areaExponent = shape.widthExponent[r] + shape.heightExponent[r];
        blocks += samples * share / std::ldexp(1.0, areaExponent) +
                  static_cast<double>(tiles) * (r == 0 ? 1 : 3);
    }
    return blocks;
}

// The code blocks of a COD or COC segment whose contents (after its length)
// are given, for every component: COC's style is taken for them all.
bool CountCodeBlocks(uint16_t marker, const uint8_t* contents, size_t length,
                     const J2kDeclaredSize& size, double& most) {
    // COD: Scod, then progression, layers and transform before SPcod. COC:
    // the component (one byte while components are below 257) and Scoc.
    const size_t styleAt = marker == kCod ? 5 : 2;
    const size_t flagsAt = marker == kCod ? 0 : 1;
    if (length <= styleAt) {
        return false;
    }
    CodeBlockShape shape;
    if (!ReadCodeBlockShape(contents + styleAt, length - styleAt, (contents[flagsAt] & 1) != 0,
                            shape)) {
        return false;
    }
    const double samples = static_cast<double>(size.width) * static_cast<double>(size.height);
    most = std::max(most, CodeBlocksOf(shape, samples, size.tiles) * size.components);
    return true;
}

// Where the first marker the codec knows stands, reading two bytes at a time
// from position; -1 when none does before the end.
int64_t NextKnownMarker(PictureSource& source, int64_t position, int64_t end) {
    constexpr size_t kChunk = 4096;
    uint8_t words[kChunk];
    while (position + 2 <= end) {
        const size_t count =
            static_cast<size_t>(std::min<int64_t>(kChunk, (end - position) / 2 * 2));
        if (!ReadExactly(source, position, words, count)) {
            return -1;
        }
        for (size_t at = 0; at < count; at += 2) {
            if (IsKnownMarker(BigEndian16(words + at))) {
                return position + static_cast<int64_t>(at);
            }
        }
        position += static_cast<int64_t>(count);
    }
    return -1;
}

// Walks the marker segments from position up to the first SOT (main header)
// or SOD (a tile-part's header), counting the code blocks of each coding
// style found and the segments, which are taken from segmentsLeft. In the main
// header a marker the codec does not know is read past two bytes at a time,
// as the codec reads it. Answers where the walk stopped, kTooManySegments for
// a header past a bound, or -1 for a segment that does not fit the file or a
// style that cannot be read.
int64_t WalkHeader(PictureSource& source, int64_t position, int64_t end, uint16_t stop,
                   const J2kDeclaredSize& size, double& most, int& segmentsLeft) {
    std::vector<uint8_t> contents;
    int segments = 0;
    while (position + static_cast<int64_t>(kMarkerBytes) <= end) {
        uint8_t head[kMarkerBytes];
        if (!ReadExactly(source, position, head, sizeof head)) {
            return -1;
        }
        const uint16_t marker = BigEndian16(head);
        if (marker == stop) {
            return position;
        }
        if (++segments > kMaxHeaderSegments || --segmentsLeft < 0) {
            return kTooManySegments;
        }
        if (stop == kSot && !IsKnownMarker(marker)) {
            position = NextKnownMarker(source, position + 2, end);
            if (position < 0) {
                return -1;
            }
            continue;
        }
        const uint16_t length = BigEndian16(head + 2);
        if (length < 2 || position + 2 + length > end) {
            return -1;
        }
        if (marker == kCod || marker == kCoc) {
            contents.resize(length - 2u);
            if (!ReadExactly(source, position + kMarkerBytes, contents.data(), contents.size()) ||
                !CountCodeBlocks(marker, contents.data(), contents.size(), size, most)) {
                return -1;
            }
        }
        position += 2 + length;
    }
    return -1;
}

// Whether the headers of the codestream (its main header and the tile-parts')
// stay within the bounds on their marker segments, and the code blocks any
// coding style of them would cut the picture into within theirs. The walk
// starts after the SIZ segment; a codestream whose structure breaks off is
// left to the codec to refuse.
bool HeadersWithinBounds(PictureSource& source, int64_t afterSiz, int64_t fileSize,
                         const J2kDeclaredSize& size) {
    double most = 0.0;
    int mainSegmentsLeft = kMaxHeaderSegments;
    int tilePartSegmentsLeft = kMaxTilePartSegments;
    int64_t position = WalkHeader(source, afterSiz, fileSize, kSot, size, most, mainSegmentsLeft);
    while (position >= 0 && most <= kMaxCodeBlocks) {
        uint8_t sot[kSotBytes];
        if (!ReadExactly(source, position, sot, sizeof sot)) {
            break;
        }
        const uint32_t tilePartLength = BigEndian32(sot + 6);
        const int64_t end = tilePartLength == 0 ? fileSize : position + tilePartLength;
        if (tilePartLength != 0 && (tilePartLength < kSotBytes + 2 || end > fileSize)) {
            break;
        }
        const int64_t walked =
            WalkHeader(source, position + kSotBytes, end, kSod, size, most, tilePartSegmentsLeft);
        if (walked == kTooManySegments) {
            return false;
        }
        if (walked < 0 || tilePartLength == 0) {
            break;
        }
        position = end;
    }
    return position != kTooManySegments && most <= kMaxCodeBlocks;
}

}  // namespace

bool CheckJ2kDeclaredSize(PictureSource& source, J2kDeclaredSize& size) {
    const int64_t fileSize = source.Size();
    int64_t codestream = 0;
    const bool found =
        fileSize > 0 && FindCodestream(source, fileSize, codestream, size.paletteChannels);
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
        size.components > kMaxJ2kComponents || size.paletteChannels > kMaxJ2kComponents ||
        segmentLength != kSizFixedBytes + kSizBytesPerComponent * size.components ||
        codestream + 2 + segmentLength > fileSize) {
        return false;
    }
    size.tiles =
        CeilDivide(xSize - tileXOffset, tileWidth) * CeilDivide(ySize - tileYOffset, tileHeight);
    const uint64_t bytesAfterSiz = static_cast<uint64_t>(fileSize - codestream - 2 - segmentLength);
    const bool fits =
        size.tiles <= kMaxTiles && size.tiles * kMinBytesPerTile <= bytesAfterSiz &&
        HeadersWithinBounds(source, codestream + 2 + 2 + segmentLength, fileSize, size);
    return source.Seek(0) && fits;
}

}  // namespace ImageLib
