#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/imagelib/Image.h"

// Fixtures and small picture writers shared by the picture-library tests.
namespace PictureTest {

// The formulas behind the checked-in fixtures (tests/data/imagelib/
// make_fixtures.sh): 13 x 9 pictures whose 8-bit channels are these values.
constexpr int kFixtureWidth = 13;
constexpr int kFixtureHeight = 9;
inline int Red8(int x, int y) {
    return (x * 40 + y * 7) & 255;
}
inline int Green8(int x, int y) {
    return (y * 30 + x * 3 + 17) & 255;
}
inline int Blue8(int x, int y) {
    return (x * y * 5 + 3) & 255;
}
inline int Alpha8(int x, int y) {
    return (255 - (x + y) * 12) & 255;
}

// compressed.gif: 200 x 150, sixteen colours.
inline int GifIndex(int x, int y) {
    return (x * 7 + y * 3 + (x * y) % 5) % 16;
}
inline uint32_t GifColor(int index) {
    return 0xFF000000u | (uint32_t(index * 16) << 16) | (uint32_t(255 - index * 16) << 8) |
           uint32_t((index * 37) & 255);
}

inline uint32_t Argb(int a, int r, int g, int b) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// tests/data/imagelib/<name>, through FENWOLD_TEST_DATA.
std::filesystem::path FixturePath(const std::string& name);
std::string FixtureBytes(const std::string& name);

std::unique_ptr<ImageLib::Image> MakeImage(int width, int height,
                                           const std::function<uint32_t(int, int)>& pixel);
uint32_t PixelAt(const ImageLib::Image& image, int x, int y);

// An 18-byte TGA header with the given fields, an image ID of idLength bytes
// and the pixels as blue, green, red, alpha.
std::string MakeTga(const ImageLib::Image& image, int pixelDepth = 32, int descriptor = 0x28,
                    int idLength = 0, int imageType = 2);

// A GIF written the simplest valid way: every index sent as a literal code.
struct GifRecipe {
    int screenWidth = 0;  // 0: the image's size
    int screenHeight = 0;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> palette;  // 0xRRGGBB, 2..256 entries (a power of two)
    std::vector<uint8_t> indexes;   // in stored order (pass order when interlaced)
    int transparentIndex = -1;      // written in a graphic control extension
    bool interlaced = false;
    int minimumCodeSize = 0;    // 0: from the palette size
    bool clearWhenFull = true;  // false: go on with 12-bit codes once the table is full
    bool endEarly = false;      // the end code after half of the indexes
    bool corruptCode = false;   // the code above the free code after the first index
};
std::string MakeGif(const GifRecipe& recipe);

}  // namespace PictureTest
