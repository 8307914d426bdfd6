#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "PictureFixtures.h"
#include "render/imagelib/JpegReader.h"

namespace {

using namespace PictureTest;

std::unique_ptr<ImageLib::Image> DecodeJpegBytes(const std::string& bytes) {
    ImageLib::MemoryPictureSource source(bytes.data(), bytes.size());
    return ImageLib::DecodeJpeg(source);
}

TEST(JpegReader, GreyPictureGivesOpaqueEqualChannels) {
    auto image = DecodeJpegBytes(FixtureBytes("grey.jpg"));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), 16);
    ASSERT_EQ(image->GetHeight(), 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const uint32_t pixel = PixelAt(*image, x, y);
            const uint32_t grey = pixel & 0xFF;
            EXPECT_EQ(pixel, 0xFF000000u | grey * 0x010101u) << x << "," << y;
            // The fixture is the ramp x * 16 + y, stored lossy.
            EXPECT_LE(std::abs(int(grey) - (x * 16 + y)), 12) << x << "," << y;
        }
    }
}

TEST(JpegReader, CmykPictureIsRefused) {
    EXPECT_EQ(DecodeJpegBytes(FixtureBytes("cmyk.jpg")), nullptr);
}

TEST(JpegReader, CutShortAfterItsHeaderDecodesWithTheWarning) {
    const std::string bytes = FixtureBytes("grey.jpg");
    // Up to the start of the scan: every table is there, no picture data.
    const auto scan = bytes.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    testing::internal::CaptureStderr();
    auto image = DecodeJpegBytes(bytes.substr(0, scan + 12));
    const std::string warnings = testing::internal::GetCapturedStderr();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 16);
    EXPECT_EQ(image->GetHeight(), 8);
    EXPECT_EQ(PixelAt(*image, 15, 7) >> 24, 0xFFu);
    EXPECT_NE(warnings.find("Premature end of JPEG file"), std::string::npos) << warnings;

    EXPECT_EQ(DecodeJpegBytes(std::string()), nullptr);
    EXPECT_EQ(DecodeJpegBytes(bytes.substr(0, scan)), nullptr);  // no scan header yet
}

TEST(JpegReader, ReadsTheSizeFromTheHeader) {
    const std::string bytes = FixtureBytes("grey.jpg");
    ImageLib::MemoryPictureSource source(bytes.data(), bytes.size());
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ImageLib::ReadJpegSize(source, width, height));
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 8);
}

// The bytes with the frame header's size replaced.
std::string WithDeclaredSize(std::string bytes, int width, int height) {
    for (size_t i = 2; i + 9 < bytes.size();) {
        const auto byte = [&](size_t at) { return static_cast<uint8_t>(bytes[at]); };
        const uint8_t marker = byte(i + 1);
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            bytes[i + 5] = static_cast<char>(height >> 8);
            bytes[i + 6] = static_cast<char>(height & 0xFF);
            bytes[i + 7] = static_cast<char>(width >> 8);
            bytes[i + 8] = static_cast<char>(width & 0xFF);
            return bytes;
        }
        i += 2 + (static_cast<size_t>(byte(i + 2)) << 8) + byte(i + 3);
    }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

// A progressive file keeps all its coefficients in memory while it decodes: a
// few hundred bytes declaring an allowed but huge size must not make one decode
// take hundreds of megabytes, while a picture of a real size still decodes.
TEST(JpegReader, ProgressivePictureWorkingMemoryIsBounded) {
    const std::string progressive = FixtureBytes("progressive.jpg");
    auto image = DecodeJpegBytes(progressive);
    ASSERT_NE(image, nullptr);

    image = DecodeJpegBytes(WithDeclaredSize(progressive, 2048, 1536));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 2048);
    EXPECT_EQ(image->GetHeight(), 1536);

    // 32 million pixels: 96 MB of coefficients besides 128 MB of pixels.
    EXPECT_EQ(DecodeJpegBytes(WithDeclaredSize(progressive, 8192, 4096)), nullptr);
}

}  // namespace
