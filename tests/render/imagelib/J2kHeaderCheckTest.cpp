// The JPEG 2000 check reads a file as the codec reads it: what the codec sets
// up from a header the check has seen first.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "MeasuredRun.h"
#include "PictureBytes.h"
#include "render/imagelib/J2kCodec.h"
#include "render/imagelib/J2kReader.h"
#include "render/imagelib/PictureSource.h"

namespace {

struct Case {
    const char* what;
    std::string bytes;
    bool decodes;
};

// Each file decodes or is refused, in little time and memory.
void ExpectCheapOutcomes(const Case* cases, size_t count) {
    ASSERT_NE(ImageLib::LoadJ2kCodec(), nullptr);
    for (size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.bytes.size()) + " bytes");
        const LumoTest::MeasuredRun run = LumoTest::RunMeasured(
            [&c] {
                ImageLib::MemoryPictureSource source(c.bytes.data(), c.bytes.size());
                return (ImageLib::DecodeJ2k(source) != nullptr) == c.decodes;
            },
            std::chrono::seconds(2));
        if (!run.ended) {
            continue;  // a failure already, naming the bound
        }
        EXPECT_TRUE(run.result);
        EXPECT_LT(run.peakBytes, size_t{64} << 20);
    }
}

// The codec reads a marker of the main header that it does not know two bytes
// at a time, so a coding style inside such a segment is one it reads: a
// 105-byte codestream whose 4 x 4 code blocks stood there passed the check,
// which stepped over the segment by its length, and took the codec 1 GB.
TEST(J2kHeaderCheck, ACodingStyleInsideASegmentTheCodecDoesNotKnowIsCounted) {
    const Case cases[] = {
        {"4 x 4 code blocks over 5,792 x 5,792 samples",
         LumoTest::J2kWithCodingStyleInAnUnknownSegment(5792, LumoTest::CodingStyle(5, 0)), false},
        {"64 x 64 code blocks over 1,024 x 1,024 samples",
         LumoTest::J2kWithCodingStyleInAnUnknownSegment(1024, LumoTest::CodingStyle(5, 4)), true},
    };
    ExpectCheapOutcomes(cases, sizeof cases / sizeof cases[0]);
}

// The codec makes a component of the picture's size for every channel of a
// JP2 file's palette, from the header box or from a palette box after it: a
// 1.7 KB file declaring 255 channels took it 1 GB. A palette of more channels
// than a picture has components is refused, and the palette's components count
// with the decoded ones against the samples a picture may hold.
TEST(J2kHeaderCheck, APalettesChannelsCountAsComponents) {
    const Case cases[] = {
        {"255 channels in the header box", LumoTest::Jp2WithPalette(1024, 255), false},
        {"255 channels after the header box", LumoTest::Jp2WithPalette(1024, 255, false), false},
        {"3 channels over 5,792 x 5,792 samples", LumoTest::Jp2WithPalette(5792, 3), false},
        {"3 channels over 256 x 256 samples", LumoTest::Jp2WithPalette(256, 3), true},
    };
    ExpectCheapOutcomes(cases, sizeof cases / sizeof cases[0]);
}

}  // namespace
