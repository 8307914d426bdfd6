#include "render/imagelib/TgaReader.h"

#include <cstdint>

#include "render/imagelib/PakPictureSource.h"

namespace ImageLib {

namespace {

constexpr size_t kHeaderSize = 18;
constexpr uint8_t kUncompressedTrueColor = 2;
constexpr uint8_t kPixelDepth = 32;
// 8 alpha bits (low nibble) and bit 5: the first row is the top row.
constexpr uint8_t kTopDownWithAlpha = 0x28;

}  // namespace

std::unique_ptr<Image> DecodeTga(PictureSource& source) {
    uint8_t header[kHeaderSize];
    if (source.Read(header, kHeaderSize) != kHeaderSize) {
        return nullptr;
    }
    const int idLength = header[0];
    const int colorMapType = header[1];
    const int imageType = header[2];
    const int colorMapLength = ReadLe16(header + 5);
    const int colorMapEntryBits = header[7];
    const int width = ReadLe16(header + 12);
    const int height = ReadLe16(header + 14);
    if (header[16] != kPixelDepth || header[17] != kTopDownWithAlpha) {
        return nullptr;
    }
    // Run-length or colour-mapped pixels read as raw words would be garbage.
    if (imageType != kUncompressedTrueColor) {
        return nullptr;
    }
    // The pixels start after the image ID and any colour map, not straight
    // after the header.
    int64_t pixelStart = static_cast<int64_t>(kHeaderSize) + idLength;
    if (colorMapType == 1) {
        pixelStart += (static_cast<int64_t>(colorMapLength) * colorMapEntryBits + 7) / 8;
    }
    if (!Image::IsAcceptableSize(width, height)) {
        return nullptr;
    }
    const int64_t pixelBytes = static_cast<int64_t>(width) * height * 4;
    const int64_t fileSize = source.Size();
    if (fileSize >= 0 && fileSize - pixelStart < pixelBytes) {
        return nullptr;
    }
    if (!source.Seek(pixelStart)) {
        return nullptr;
    }

    auto image = std::make_unique<Image>();
    if (!PayForPicture(width, height) || !image->Allocate(width, height)) {
        return nullptr;
    }
    uint32_t* pixels = image->GetPixels();
    auto* bytes = reinterpret_cast<uint8_t*>(pixels);
    if (source.Read(bytes, static_cast<size_t>(pixelBytes)) != static_cast<size_t>(pixelBytes)) {
        return nullptr;
    }
    // Stored blue, green, red, alpha: the in-memory order of 0xAARRGGBB on a
    // little-endian machine; assembled explicitly so the value is right anywhere.
    const size_t count = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = bytes + i * 4;
        pixels[i] = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                    (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    return image;
}

bool ReadTgaSize(PictureSource& source, int& width, int& height) {
    uint8_t header[16];
    if (source.Read(header, sizeof header) != sizeof header) {
        return false;
    }
    width = ReadLe16(header + 12);
    height = ReadLe16(header + 14);
    return true;
}

std::unique_ptr<Image> LoadTga(const std::string& path) {
    return DecodePakFile(path, DecodeTga);
}

bool ReadTgaSize(const std::string& path, int& width, int& height) {
    return ReadPakFileSize(path, ReadTgaSize, width, height);
}

}  // namespace ImageLib
