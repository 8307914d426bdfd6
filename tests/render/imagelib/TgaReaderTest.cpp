/*
 * Decodes TGA bytes that MakeTga builds from a small sample picture. Uncompressed 32-bit top-down
 * files come back pixel exact, with or without an image-ID field. Other depths, bottom-up rows,
 * run-length files, cut files and empty pictures are refused, yet the size can still be read from
 * a header the decoder refuses.
 */
#include <gtest/gtest.h>

#include "PictureFixtures.h"
#include "render/imagelib/TgaReader.h"

namespace {

using namespace PictureTest;

std::unique_ptr<ImageLib::Image> DecodeTgaBytes(const std::string& bytes) {
    ImageLib::MemoryPictureSource source(bytes.data(), bytes.size());
    return ImageLib::DecodeTga(source);
}

std::unique_ptr<ImageLib::Image> Sample() {
    // Alpha, red and green each vary with x or y, so a swapped channel or a flipped row shows, and
    // every channel stays within 0..200.
    return MakeImage(5, 3, [](int x, int y) { return Argb(x * 50, y * 100, x * 7, 200 - x); });
}

TEST(TgaReader, ReadsTopDownThirtyTwoBitPictures) {
    auto sample = Sample();
    // An ID length of 9 puts nine bytes between the header and the pixels, which the reader must
    // skip.
    for (int idLength : {0, 9}) {
        auto image = DecodeTgaBytes(MakeTga(*sample, 32, 0x28, idLength));
        ASSERT_NE(image, nullptr) << idLength;
        ASSERT_EQ(image->GetWidth(), 5);
        ASSERT_EQ(image->GetHeight(), 3);
        for (int i = 0; i < 15; ++i) {
            EXPECT_EQ(image->GetPixels()[i], sample->GetPixels()[i]) << idLength << ":" << i;
        }
    }
}

TEST(TgaReader, RefusesOtherKinds) {
    auto sample = Sample();
    struct Case {
        const char* what;
        int depth;
        int descriptor;
        int type;
    };
    const Case cases[] = {
        {"24-bit", 24, 0x28, 2},
        {"first row at the bottom", 32, 0x08, 2},
        {"run-length compressed", 32, 0x28, 10},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(DecodeTgaBytes(MakeTga(*sample, test.depth, test.descriptor, 0, test.type)), nullptr)
            << test.what;
    }
}

TEST(TgaReader, RefusesMissingPixelsAndEmptySize) {
    auto sample = Sample();
    const std::string bytes = MakeTga(*sample);
    EXPECT_EQ(DecodeTgaBytes(bytes.substr(0, bytes.size() - 1)), nullptr);
    // Ten bytes are fewer than the 18-byte TGA header, so even the size is missing.
    EXPECT_EQ(DecodeTgaBytes(bytes.substr(0, 10)), nullptr);
    auto empty = MakeImage(0, 0, [](int, int) { return 0u; });
    EXPECT_EQ(DecodeTgaBytes(MakeTga(*empty)), nullptr);
}

TEST(TgaReader, SizeComesStraightFromTheHeader) {
    auto sample = Sample();
    // A 24-bit file is refused by the reader but its size is still answered.
    const std::string bytes = MakeTga(*sample, 24);
    ImageLib::MemoryPictureSource source(bytes.data(), bytes.size());
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ImageLib::ReadTgaSize(source, width, height));
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
}

}  // namespace
