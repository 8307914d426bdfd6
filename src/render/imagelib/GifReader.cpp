/*
 * Decodes the first image of a GIF file into an Image. It reads the signature and logical screen
 * descriptor, then any global colour table, then skips extensions up to the first image descriptor
 * while noting a transparent index. After reading any local table, it lets GifLzwDecoder pass
 * colour indexes through the table into rows placed by RowOrder. The size reader looks only at the
 * logical screen; the path functions hand pak files to these.
 */
#include "render/imagelib/GifReader.h"

#include <cstdint>
#include <cstring>

#include "render/imagelib/GifLzwDecoder.h"
#include "render/imagelib/PakPictureSource.h"

namespace ImageLib {

namespace {

constexpr uint8_t kImageIntroducer = 0x2C;      // ','
constexpr uint8_t kTrailer = 0x3B;              // ';'
constexpr uint8_t kExtensionIntroducer = 0x21;  // '!'
constexpr uint8_t kGraphicControlLabel = 0xF9;
constexpr uint8_t kHasColorTable = 0x80;
constexpr uint8_t kInterlaced = 0x40;
constexpr uint8_t kHasTransparency = 0x01;
constexpr int kNoTransparency = -1;

bool ReadSignature(PictureSource& source) {
    uint8_t signature[6];
    if (source.Read(signature, sizeof signature) != sizeof signature) {
        return false;
    }
    return std::memcmp(signature, "GIF87", 5) == 0 || std::memcmp(signature, "GIF89", 5) == 0;
}

// 256 entries whatever the file's table holds: an index beyond the file's
// table reads one of the zero entries instead of memory beyond the table.
struct ColorTable {
    uint32_t colors[256] = {};
};

bool ReadColorTable(PictureSource& source, uint8_t flags, ColorTable& table) {
    // The low three flag bits give the table size as a power of two: 0 gives 2 entries and 7 gives
    // 256, which fills the 768-byte rgb buffer.
    const int entries = 1 << ((flags & 7) + 1);
    uint8_t rgb[256 * 3];
    const size_t bytes = static_cast<size_t>(entries) * 3;
    if (source.Read(rgb, bytes) != bytes) {
        return false;
    }
    table = ColorTable{};
    for (int i = 0; i < entries; ++i) {
        // Each entry is made opaque, alpha 0xFF above the red, green and blue bytes, so bytes 0x10
        // 0x20 0x30 become 0xFF102030.
        table.colors[i] = 0xFF000000u | (static_cast<uint32_t>(rgb[i * 3]) << 16) |
                          (static_cast<uint32_t>(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
    }
    return true;
}

// Reads one extension after its introducer; the graphic control extension may
// name the transparent index. False when the file ends inside it.
bool ReadExtension(PictureSource& source, int& transparentIndex) {
    uint8_t label = 0;
    if (source.Read(&label, 1) != 1) {
        return false;
    }
    uint8_t block[255];
    bool first = true;
    for (;;) {
        const int length = ReadGifSubBlock(source, block);
        if (length < 0) {
            return false;
        }
        if (length == 0) {
            return true;
        }
        // Only the first sub-block of a graphic control extension is looked at, with the packed
        // flags in byte 0 and the transparent index in byte 3. Later sub-blocks and other
        // extensions are read and dropped.
        if (label == kGraphicControlLabel && first && length >= 4 &&
            (block[0] & kHasTransparency) != 0) {
            transparentIndex = block[3];
        }
        first = false;
    }
}

// Visits the rows of the picture in the order the file stores them: top to
// bottom, or the four passes of an interlaced picture.
class RowOrder {
public:
    RowOrder(int height, bool interlaced) : mHeight(height), mInterlaced(interlaced) {}

    int Current() const { return mRow; }
    void Advance() {
        if (!mInterlaced) {
            ++mRow;
            return;
        }
        // The passes visit rows 0, 8, 16 and on, then from 4 in steps of 8, then from 2 in steps
        // of 4, then the odd rows. For height 5 the order is 0, 4, 2, 1, 3.
        static constexpr int kStart[4] = {0, 4, 2, 1};
        static constexpr int kStep[4] = {8, 8, 4, 2};
        mRow += kStep[mPass];
        // The loop skips passes that start at or past the height. For height 2, row 8 moves on to
        // pass 1's row 4 and pass 2's row 2, both too far, so it lands on pass 3's row 1.
        while (mRow >= mHeight && mPass < 3) {
            ++mPass;
            mRow = kStart[mPass];
        }
    }

private:
    int mHeight;
    bool mInterlaced;
    int mPass = 0;
    int mRow = 0;
};

}  // namespace

std::unique_ptr<Image> DecodeGif(PictureSource& source) {
    if (!ReadSignature(source)) {
        return nullptr;
    }
    uint8_t screen[7];
    if (source.Read(screen, sizeof screen) != sizeof screen) {
        return nullptr;
    }
    ColorTable globalTable;
    if ((screen[4] & kHasColorTable) != 0 && !ReadColorTable(source, screen[4], globalTable)) {
        return nullptr;
    }

    int transparentIndex = kNoTransparency;
    for (;;) {
        uint8_t introducer = 0;
        if (source.Read(&introducer, 1) != 1 || introducer == kTrailer) {
            return nullptr;
        }
        if (introducer == kImageIntroducer) {
            break;
        }
        if (introducer == kExtensionIntroducer && !ReadExtension(source, transparentIndex)) {
            return nullptr;
        }
    }

    uint8_t descriptor[9];
    if (source.Read(descriptor, sizeof descriptor) != sizeof descriptor) {
        return nullptr;
    }
    // The first four descriptor bytes, the image's left and top position, are not used; the
    // picture is made at the image's own size.
    const int width = ReadLe16(descriptor + 4);
    const int height = ReadLe16(descriptor + 6);
    const uint8_t flags = descriptor[8];
    if (width == 0 || height == 0) {
        return nullptr;
    }
    ColorTable localTable;
    const bool hasLocalTable = (flags & kHasColorTable) != 0;
    if (hasLocalTable && !ReadColorTable(source, flags, localTable)) {
        return nullptr;
    }
    ColorTable& table = hasLocalTable ? localTable : globalTable;
    if (transparentIndex != kNoTransparency) {
        // Only the table this image uses is changed. The index is a byte, so it stays within the
        // 256 entries.
        table.colors[transparentIndex] = 0;
    }

    uint8_t minimumCodeSize = 0;
    if (source.Read(&minimumCodeSize, 1) != 1) {
        return nullptr;
    }
    auto image = std::make_unique<Image>();
    // The load is paid before allocating, so a refused payment allocates nothing. Allocate zeroes
    // every pixel, which is what pixels the data never reaches keep.
    if (!PayForPicture(width, height) || !image->Allocate(width, height)) {
        return nullptr;
    }
    uint32_t* pixels = image->GetPixels();
    RowOrder rows(height, (flags & kInterlaced) != 0);
    int column = 0;
    auto storeIndex = [&](uint8_t index) {
        pixels[static_cast<size_t>(rows.Current()) * width + column] = table.colors[index];
        if (++column == width) {
            column = 0;
            rows.Advance();
        }
    };
    // Its tables take about 16 KB and are kept on the heap rather than the stack.
    auto decoder = std::make_unique<GifLzwDecoder>();
    const int64_t count = static_cast<int64_t>(width) * height;
    // Data that stops early (or stops making sense) leaves the rows done so
    // far; the pixels it never reached stay transparent black.
    if (decoder->Decode(source, minimumCodeSize, count, storeIndex) ==
        GifLzwDecoder::Result::Corrupt) {
        // Only a Corrupt result refuses the file; a Stopped decode still hands back the picture.
        return nullptr;
    }
    return image;
}

bool ReadGifSize(PictureSource& source, int& width, int& height) {
    if (!ReadSignature(source)) {
        return false;
    }
    uint8_t size[4];
    if (source.Read(size, sizeof size) != sizeof size) {
        return false;
    }
    width = ReadLe16(size);
    height = ReadLe16(size + 2);
    return true;
}

std::unique_ptr<Image> LoadGif(const std::string& path) {
    return DecodePakFile(path, DecodeGif);
}

bool ReadGifSize(const std::string& path, int& width, int& height) {
    return ReadPakFileSize(path, ReadGifSize, width, height);
}

}  // namespace ImageLib
