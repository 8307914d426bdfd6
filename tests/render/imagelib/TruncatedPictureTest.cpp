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
};

class TruncatedPicture : public testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override { ASSERT_NE(ImageLib::LoadJ2kCodec(), nullptr); }
};

// Every fixture decodes whole and is refused when cut anywhere inside its
// picture data (the last bytes of some formats are only an end marker).
TEST_P(TruncatedPicture, WholeDecodesCutIsRefused) {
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
    for (double fraction : {0.0, 0.05, 0.25, 0.5, 0.75, 0.9}) {
        const size_t length = size_t(bytes.size() * fraction);
        ImageLib::MemoryPictureSource cut(bytes.data(), length);
        EXPECT_EQ(test.decode(cut), nullptr) << test.file << " cut to " << length;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TruncatedPicture,
                         testing::Values(FormatCase{"sample.tga", ImageLib::DecodeTga},
                                         FormatCase{"grey.jpg", ImageLib::DecodeJpeg},
                                         FormatCase{"rgba16_interlaced.png", ImageLib::DecodePng},
                                         FormatCase{"palette_trns.png", ImageLib::DecodePng},
                                         FormatCase{"compressed.gif", ImageLib::DecodeGif},
                                         FormatCase{"picture.j2k", ImageLib::DecodeJ2k},
                                         FormatCase{"picture.jp2", ImageLib::DecodeJ2k}));

}  // namespace
