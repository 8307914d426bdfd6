#include <gtest/gtest.h>

#include <cstdlib>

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

}  // namespace
