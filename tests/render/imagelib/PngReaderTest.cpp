/*
 * Decodes PNG fixtures from memory and compares every pixel against the formulas the fixtures were
 * made from, covering 16-bit, interlaced, grey and palette files. Other cases check three things:
 * the size is read from the header alone, a stream that inflates far beyond its one-pixel picture
 * costs only the rows it needs, and decoding refuses a forged 30000 x 30000 header even though its
 * size can still be read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "MeasuredRun.h"
#include "PictureBytes.h"
#include "PictureFixtures.h"
#include "render/imagelib/PngReader.h"

namespace {

using namespace PictureTest;

std::unique_ptr<ImageLib::Image> DecodeFixture(const std::string& name) {
    const std::string bytes = FixtureBytes(name);
    // The source reads from `bytes`, which stays alive until DecodePng returns.
    ImageLib::MemoryPictureSource source(bytes.data(), bytes.size());
    return ImageLib::DecodePng(source);
}

struct PngCase {
    const char* file;
    // The expected pixel from the fixture formulas.
    uint32_t (*expected)(int x, int y);
};

uint32_t Rgba(int x, int y) {
    return Argb(Alpha8(x, y), Red8(x, y), Green8(x, y), Blue8(x, y));
}
// The grey fixtures carry the red formula in every channel.
uint32_t Grey(int x, int y) {
    return Argb(255, Red8(x, y), Red8(x, y), Red8(x, y));
}
uint32_t GreyAlpha(int x, int y) {
    return Argb(Alpha8(x, y), Red8(x, y), Red8(x, y), Red8(x, y));
}

class PngFixture : public testing::TestWithParam<PngCase> {};

// 16-bit channels keep their high byte; interlaced pictures come out whole.
TEST_P(PngFixture, DecodesPixelExact) {
    const PngCase& test = GetParam();
    auto image = DecodeFixture(test.file);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), kFixtureWidth);
    ASSERT_EQ(image->GetHeight(), kFixtureHeight);
    for (int y = 0; y < kFixtureHeight; ++y) {
        for (int x = 0; x < kFixtureWidth; ++x) {
            EXPECT_EQ(PixelAt(*image, x, y), test.expected(x, y)) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PngFixture,
                         testing::Values(PngCase{"rgba16.png", Rgba},
                                         PngCase{"rgba16_interlaced.png", Rgba},
                                         PngCase{"rgba8_interlaced.png", Rgba},
                                         PngCase{"grey16.png", Grey},
                                         PngCase{"greyalpha8_interlaced.png", GreyAlpha}));

TEST(PngReader, PaletteTransparencyBecomesAlpha) {
    auto image = DecodeFixture("palette_trns.png");
    ASSERT_NE(image, nullptr);
    const uint32_t opaque[] = {0, 0xFFFF0000u, 0xFF00FF00u, 0xFF0A141Eu};
    for (int y = 0; y < kFixtureHeight; ++y) {
        for (int x = 0; x < kFixtureWidth; ++x) {
            // The palette index cycles through four entries, and index 0 is the transparent one,
            // so only its alpha is checked. For example, (0,2) gives k = 4 % 4 = 0, and (1,0)
            // gives the pure red entry.
            const int k = (x + 2 * y) % 4;
            if (k == 0) {
                EXPECT_EQ(PixelAt(*image, x, y) >> 24, 0u) << x << "," << y;
            } else {
                EXPECT_EQ(PixelAt(*image, x, y), opaque[k]) << x << "," << y;
            }
        }
    }
}

TEST(PngReader, ReadsTheSizeFromTheHeader) {
    const std::string bytes = FixtureBytes("rgba16_interlaced.png");
    ImageLib::MemoryPictureSource source(bytes.data(), bytes.size());
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ImageLib::ReadPngSize(source, width, height));
    EXPECT_EQ(width, kFixtureWidth);
    EXPECT_EQ(height, kFixtureHeight);
}

// The compressed stream is inflated into the rows and no further: pixel
// data opening to 32 MB behind a picture of one pixel costs its row, and
// time that grows with the file.
TEST(PngReader, PixelDataInflatingPastItsRowsCostsTheRows) {
    const std::string bytes = LumoTest::PngOfOnePixelInflatingTo(size_t{32} << 20);
    const LumoTest::MeasuredRun run = LumoTest::RunMeasured(
        [&bytes] {
            ImageLib::MemoryPictureSource source(bytes.data(), bytes.size());
            ImageLib::DecodePng(source);
            return true;
        },
        std::chrono::seconds(2));
    // The run must end within the two-second limit, and its peak memory must stay under 8 MB, a
    // quarter of the 32 MB the stream would inflate to.
    ASSERT_TRUE(run.ended);
    EXPECT_LT(run.peakBytes, size_t{8} << 20) << bytes.size() << " bytes";
}

TEST(PngReader, RefusesAForgedHugeSize) {
    // The header claims 30000 x 30000 pixels (with a valid chunk CRC, so it is
    // the size check that refuses it, before any pixel memory is asked for).
    std::string bytes = FixtureBytes("rgba16.png");
    const char side[4] = {0x00, 0x00, 0x75, 0x30};
    // Width and height sit at bytes 16 to 23, after the 8-byte signature, the chunk length and the
    // chunk type.
    bytes.replace(16, 4, side, 4);
    bytes.replace(20, 4, side, 4);
    uint32_t crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) {  // "IHDR" and its 13 data bytes
        crc ^= uint8_t(bytes[i]);
        for (int k = 0; k < 8; ++k) {
            // This is the reflected CRC-32 that PNG uses, computed one bit per step: the mask is
            // all ones only when the low bit is set, so the polynomial is applied only then.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) {
        // The CRC follows the 13 data bytes at offset 29 and is stored most significant byte
        // first.
        bytes[29 + i] = char(crc >> (24 - 8 * i));
    }
    ImageLib::MemoryPictureSource source(bytes.data(), bytes.size());
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ImageLib::ReadPngSize(source, width, height));
    EXPECT_EQ(width, 30000);
    ImageLib::MemoryPictureSource again(bytes.data(), bytes.size());
    // A second source lets the decode start from the first byte, whatever ReadPngSize read from
    // the first source.
    EXPECT_EQ(ImageLib::DecodePng(again), nullptr);
}

}  // namespace
