#include <gtest/gtest.h>

#include "PictureFixtures.h"
#include "render/imagelib/GifReader.h"
#include "render/imagelib/J2kCodec.h"
#include "render/imagelib/J2kReader.h"
#include "render/imagelib/JpegReader.h"
#include "render/imagelib/PngReader.h"
#include "render/imagelib/TgaReader.h"

namespace {

using namespace PictureTest;

struct FormatCase {
    const char* file;
    std::unique_ptr<ImageLib::Image> (*decode)(ImageLib::PictureSource&);
    // For the formats that keep what was decoded before the file ended: where
    // the picture data starts. Null for the formats that refuse a cut file.
    size_t (*pictureDataStart)(const std::string& bytes);
};

// After the start-of-scan segment.
size_t JpegScanStart(const std::string& bytes) {
    const size_t marker = bytes.find("\xFF\xDA");
    const size_t length = (uint8_t(bytes[marker + 2]) << 8) | uint8_t(bytes[marker + 3]);
    return marker + 2 + length;
}

// After the first image descriptor, its colour table and the minimum code size.
size_t GifImageDataStart(const std::string& bytes) {
    auto table = [&](size_t flags) { return (flags & 0x80) ? 3u << ((flags & 7) + 1) : 0u; };
    size_t at = 13 + table(uint8_t(bytes[10]));
    while (bytes[at] == '!') {
        at += 2;
        while (bytes[at] != 0) {
            at += 1 + uint8_t(bytes[at]);
        }
        ++at;
    }
    return at + 10 + table(uint8_t(bytes[at + 9])) + 1;
}

class TruncatedPicture : public testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override { ASSERT_NE(ImageLib::LoadJ2kCodec(), nullptr); }
};

// Every fixture decodes whole. Cut inside its header it is refused; cut
// inside its picture data it is refused too, except by the JPEG and GIF
// readers, which answer the whole picture with what was decoded.
TEST_P(TruncatedPicture, WholeDecodesCutIsRefusedOrKeepsWhatWasDecoded) {
    const FormatCase& test = GetParam();
    std::string bytes;
    if (std::string(test.file) == "sample.tga") {
        auto image = MakeImage(6, 5, [](int x, int y) { return Argb(x, y, x + y, 9); });
        bytes = MakeTga(*image);
    } else {
        bytes = FixtureBytes(test.file);
    }
    {
        ImageLib::MemoryPictureSource whole(bytes.data(), bytes.size());
        ASSERT_NE(test.decode(whole), nullptr) << test.file;
    }
    const size_t dataStart =
        test.pictureDataStart != nullptr ? test.pictureDataStart(bytes) : bytes.size();
    for (double fraction : {0.0, 0.05, 0.25, 0.5, 0.75, 0.9}) {
        const size_t length = size_t(bytes.size() * fraction);
        ImageLib::MemoryPictureSource cut(bytes.data(), length);
        auto image = test.decode(cut);
        if (length < dataStart) {
            EXPECT_EQ(image, nullptr) << test.file << " cut to " << length;
            continue;
        }
        ASSERT_NE(image, nullptr) << test.file << " cut to " << length;
        ImageLib::MemoryPictureSource whole(bytes.data(), bytes.size());
        EXPECT_EQ(image->GetWidth(), test.decode(whole)->GetWidth());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TruncatedPicture,
    testing::Values(FormatCase{"sample.tga", ImageLib::DecodeTga, nullptr},
                    FormatCase{"grey.jpg", ImageLib::DecodeJpeg, JpegScanStart},
                    FormatCase{"rgba16_interlaced.png", ImageLib::DecodePng, nullptr},
                    FormatCase{"palette_trns.png", ImageLib::DecodePng, nullptr},
                    FormatCase{"compressed.gif", ImageLib::DecodeGif, GifImageDataStart},
                    FormatCase{"picture.j2k", ImageLib::DecodeJ2k, nullptr},
                    FormatCase{"picture.jp2", ImageLib::DecodeJ2k, nullptr}));

}  // namespace
