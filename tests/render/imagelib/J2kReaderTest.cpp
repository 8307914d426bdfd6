#include <gtest/gtest.h>

#include <cstdlib>

#include "PictureFixtures.h"
#include "render/imagelib/J2kCodec.h"
#include "render/imagelib/J2kReader.h"

namespace {

using namespace PictureTest;

class J2kReader : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_NE(ImageLib::LoadJ2kCodec(), nullptr); }
};

std::unique_ptr<ImageLib::Image> DecodeJ2kBytes(const std::string& bytes) {
    ImageLib::MemoryPictureSource source(bytes.data(), bytes.size());
    return ImageLib::DecodeJ2k(source);
}

TEST_P(J2kReader, DecodesTheFixtureOpaque) {
    auto image = DecodeJ2kBytes(FixtureBytes(GetParam()));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), kFixtureWidth);
    ASSERT_EQ(image->GetHeight(), kFixtureHeight);
    for (int y = 0; y < kFixtureHeight; ++y) {
        for (int x = 0; x < kFixtureWidth; ++x) {
            const uint32_t pixel = PixelAt(*image, x, y);
            EXPECT_EQ(pixel >> 24, 0xFFu);
            EXPECT_LE(std::abs(int((pixel >> 16) & 0xFF) - Red8(x, y)), 2) << x << "," << y;
            EXPECT_LE(std::abs(int((pixel >> 8) & 0xFF) - Green8(x, y)), 2) << x << "," << y;
            EXPECT_LE(std::abs(int(pixel & 0xFF) - Blue8(x, y)), 2) << x << "," << y;
        }
    }
}

TEST_P(J2kReader, ReadsTheSize) {
    const std::string bytes = FixtureBytes(GetParam());
    ImageLib::MemoryPictureSource source(bytes.data(), bytes.size());
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ImageLib::ReadJ2kSize(source, width, height));
    EXPECT_EQ(width, kFixtureWidth);
    EXPECT_EQ(height, kFixtureHeight);
}

TEST_P(J2kReader, UnavailableWhileTheCodecIsOff) {
    EXPECT_TRUE(ImageLib::UnloadJ2kCodec());
    EXPECT_FALSE(ImageLib::UnloadJ2kCodec());
    EXPECT_EQ(DecodeJ2kBytes(FixtureBytes(GetParam())), nullptr);
    ASSERT_NE(ImageLib::LoadJ2kCodec(), nullptr);
    EXPECT_NE(DecodeJ2kBytes(FixtureBytes(GetParam())), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, J2kReader, testing::Values("picture.j2k", "picture.jp2"));

}  // namespace
