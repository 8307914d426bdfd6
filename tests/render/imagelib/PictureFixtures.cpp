/*
 * Builds inputs for the picture-library tests: fixture paths and bytes, images filled from a
 * per-pixel function, and hand-written TGA and GIF files. Images are row-major, pixel (x, y) at
 * index y * width + x, which is how both MakeImage and PixelAt index them. MakeGif packs its LZW
 * codes through the BitWriter, then cuts the packed bytes into sub-blocks.
 */
#include "PictureFixtures.h"

#include <cstdlib>

#include "TempDir.h"

namespace PictureTest {

std::filesystem::path FixturePath(const std::string& name) {
    // The test programs' start-up sets the variable to the checked-in fixtures.
    const char* root = std::getenv("FENWOLD_TEST_DATA");
    // With the variable unset, the path is relative: imagelib/<name> under the current directory.
    return std::filesystem::path(root != nullptr ? root : "") / "imagelib" / name;
}

std::string FixtureBytes(const std::string& name) {
    return LumoTest::ReadFile(FixturePath(name));
}

std::unique_ptr<ImageLib::Image> MakeImage(int width, int height,
                                           const std::function<uint32_t(int, int)>& pixel) {
    auto image = std::make_unique<ImageLib::Image>();
    image->Allocate(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image->GetPixels()[y * width + x] = pixel(x, y);
        }
    }
    return image;
}

uint32_t PixelAt(const ImageLib::Image& image, int x, int y) {
    return image.GetPixels()[y * image.GetWidth() + x];
}

namespace {

// Low byte first, as TGA and GIF store 16-bit fields; only the low 16 bits of value are written.
void PutLe16(std::string& out, int value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

// Packs codes of varying width least significant bit first.
class BitWriter {
public:
    void Put(int code, int width) {
        // Codes go above the mCount bits already pending. At most 7 bits stay pending between
        // calls, so a 12-bit code fits in the 32-bit accumulator.
        mBits |= uint32_t(code) << mCount;
        mCount += width;
        while (mCount >= 8) {
            mBytes += char(mBits & 0xFF);
            mBits >>= 8;
            mCount -= 8;
        }
    }
    std::string Finish() {
        // The last partial byte goes out with its unused high bits zero.
        if (mCount > 0) {
            mBytes += char(mBits & 0xFF);
        }
        return mBytes;
    }

private:
    std::string mBytes;
    uint32_t mBits = 0;
    int mCount = 0;
};

}  // namespace

std::string MakeTga(const ImageLib::Image& image, int pixelDepth, int descriptor, int idLength,
                    int imageType) {
    std::string out;
    out += char(idLength);
    out += char(0);  // no colour map
    out += char(imageType);
    out += std::string(5, '\0');  // colour-map origin, length, entry size
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe16(out, image.GetWidth());
    PutLe16(out, image.GetHeight());
    out += char(pixelDepth);
    out += char(descriptor);
    out += std::string(idLength, 'I');
    // Four bytes per pixel, blue, green, red, alpha, taken from the 0xAARRGGBB value.
    const int count = image.GetWidth() * image.GetHeight();
    for (int i = 0; i < count; ++i) {
        const uint32_t p = image.GetPixels()[i];
        out += char(p & 0xFF);
        out += char((p >> 8) & 0xFF);
        out += char((p >> 16) & 0xFF);
        out += char(p >> 24);
    }
    return out;
}

std::string MakeGif(const GifRecipe& recipe) {
    // The smallest table of at least two entries that holds the palette. Sixteen colours give 4
    // bits; three colours give 2 bits, and the table is padded to four entries with zeros.
    int tableBits = 1;
    while ((1 << tableBits) < int(recipe.palette.size())) {
        ++tableBits;
    }
    std::string out = "GIF89a";
    PutLe16(out, recipe.screenWidth != 0 ? recipe.screenWidth : recipe.width);
    PutLe16(out, recipe.screenHeight != 0 ? recipe.screenHeight : recipe.height);
    // The high bit marks a global colour table, with size field tableBits - 1; the background
    // index and aspect ratio follow as 0.
    out += char(0x80 | (tableBits - 1));
    out += char(0);
    out += char(0);
    for (int i = 0; i < (1 << tableBits); ++i) {
        const uint32_t rgb = i < int(recipe.palette.size()) ? recipe.palette[i] : 0;
        out += char((rgb >> 16) & 0xFF);
        out += char((rgb >> 8) & 0xFF);
        out += char(rgb & 0xFF);
    }
    // A comment extension first, which the reader must skip.
    out += "\x21\xFE\x05hello";
    out += char(0);
    if (recipe.transparentIndex >= 0) {
        out += "\x21\xF9\x04\x01";
        PutLe16(out, 0);
        out += char(recipe.transparentIndex);
        out += char(0);
    }
    out += ',';
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe16(out, recipe.width);
    PutLe16(out, recipe.height);
    out += char(recipe.interlaced ? 0x40 : 0x00);

    // Never below 2: a two-colour palette (1 table bit) still gets code size 2 and clear code 4.
    const int minimumCodeSize =
        recipe.minimumCodeSize != 0 ? recipe.minimumCodeSize : std::max(2, tableBits);
    out += char(minimumCodeSize);
    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    BitWriter bits;
    // With minimum code size 4: clear is 16, end is 17, codes start 5 bits wide and the first free
    // code is 18. After fifteen indexes freeCode reaches 32, and later codes are 6 bits wide.
    int width = minimumCodeSize + 1;
    int freeCode = clearCode + 2;
    bool first = true;
    bits.Put(clearCode, width);
    // The decoder adds a table entry for every code but the first after a
    // clear; the writer follows the same count to know the code width.
    size_t count = recipe.endEarly ? recipe.indexes.size() / 2 : recipe.indexes.size();
    for (size_t i = 0; i < count; ++i) {
        // When the table is full, a clear code sent at 12 bits resets the width and the table
        // before the next index.
        if (recipe.clearWhenFull && freeCode == 4096) {
            bits.Put(clearCode, width);
            width = minimumCodeSize + 1;
            freeCode = clearCode + 2;
            first = true;
        }
        // Each index is sent as a literal code, so it must be below the clear code.
        bits.Put(recipe.indexes[i], width);
        if (!first && freeCode < 4096) {
            ++freeCode;
            if (freeCode == (1 << width) && width < 12) {
                ++width;
            }
        }
        first = false;
        if (recipe.corruptCode && i == 0) {
            bits.Put(freeCode + 1, width);
        }
    }
    bits.Put(endCode, width);
    const std::string data = bits.Finish();
    // Sub-blocks of at most 255 bytes, each after its length byte: 600 bytes go out as 255, 255
    // and 90.
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t length = std::min<size_t>(255, data.size() - at);
        out += char(length);
        out += data.substr(at, length);
    }
    // A zero-length block ends the image data, and ';' ends the file.
    out += char(0);
    out += ';';
    return out;
}

}  // namespace PictureTest
