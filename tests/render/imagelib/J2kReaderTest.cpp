#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "MeasuredRun.h"
#include "PictureBytes.h"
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

// The codec takes a packet's quality layers as they come: 65,535 layers
// declared over a picture cost what one does.
TEST(J2kReaderLayers, ManyDeclaredLayersCostWhatOneDoes) {
    ASSERT_NE(ImageLib::LoadJ2kCodec(), nullptr);
    size_t peaks[2] = {};
    const int layers[2] = {1, 65535};
    for (int i = 0; i < 2; ++i) {
        std::string cod = LumoTest::CodingStyle(5, 4);
        cod[2] = static_cast<char>(layers[i] >> 8);  // after the style and progression order
        cod[3] = static_cast<char>(layers[i] & 0xFF);
        const std::string bytes = LumoTest::J2kCodestream(1024, 1024, 1024, 1, cod);
        const LumoTest::MeasuredRun run = LumoTest::RunMeasured(
            [&bytes] { return DecodeJ2kBytes(bytes) != nullptr; }, std::chrono::seconds(2));
        ASSERT_TRUE(run.ended) << layers[i] << " layers";
        EXPECT_TRUE(run.result) << layers[i] << " layers";
        peaks[i] = run.peakBytes;
    }
    EXPECT_LT(peaks[1], peaks[0] + (size_t{8} << 20));
}

// A codestream of one tile whose main header, or whose tile-part's header,
// holds the comment segments given.
std::string J2kWithComments(int inMainHeader, int inTilePart) {
    const std::string comment("\xFF\x64\x00\x05\x00\x01x", 7);
    std::string bytes = LumoTest::J2kCodestream(64, 64, 64, 1, LumoTest::CodingStyle(3, 4));
    const size_t tilePart = bytes.find(std::string("\xFF\x90", 2));
    // The tile-part's length is 0 (up to the end marker), so nothing counts
    // the bytes put into its header.
    bytes.insert(tilePart + 12, std::string(comment.size() * inTilePart, ' '));
    for (int i = 0; i < inTilePart; ++i) {
        bytes.replace(tilePart + 12 + comment.size() * i, comment.size(), comment);
    }
    std::string mainComments;
    for (int i = 0; i < inMainHeader; ++i) {
        mainComments += comment;
    }
    return bytes.insert(tilePart, mainComments);
}

// The codec lists every marker segment of a header in an array it grows by a
// hundred entries at a time: headers of many more segments than encoders
// write are refused before it reads them, in the main header and in a
// tile-part's, and a picture within the bound decodes.
TEST(J2kReaderHeaders, HeadersOfFarMoreSegmentsThanEncodersWriteAreRefused) {
    ASSERT_NE(ImageLib::LoadJ2kCodec(), nullptr);
    struct Case {
        const char* name;
        int inMainHeader;
        int inTilePart;
        bool decodes;
    };
    const Case cases[] = {
        {"a few comments", 3, 3, true},
        {"the most a main header may hold", 4094, 0, true},
        {"a main header past the bound", 5000, 0, false},
        {"a tile-part header past the bound", 0, 5000, false},
    };
    for (const Case& c : cases) {
        const std::string bytes = J2kWithComments(c.inMainHeader, c.inTilePart);
        EXPECT_EQ(DecodeJ2kBytes(bytes) != nullptr, c.decodes) << c.name;
        ImageLib::MemoryPictureSource source(bytes.data(), bytes.size());
        int width = 0;
        int height = 0;
        EXPECT_EQ(ImageLib::ReadJ2kSize(source, width, height), c.decodes) << c.name;
    }
}

}  // namespace
