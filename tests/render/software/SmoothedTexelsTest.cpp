// Bilinear rows that read a texture's smoothed texels draw what the scalar
// reference draws by sampling, byte for byte: on every vector table, for every
// bilinear row routine (blended, additive, tinted, vertex colours, opaque
// destination), on textures of many shapes, at fractions on texel edges, a
// rounding off them and anywhere, over rows that start left of the texture or
// run past it. One SmoothedTexels per texture serves all of its rows, so rows
// are read back, grown and asked for other fractions as a game's frames ask.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "SpanRowsSupport.h"
#include "render/software/SmoothedTexels.h"
#include "render/software/SpanRows.h"
#include "render/software/TriangleSpans.h"

namespace Lumo {
namespace {

struct TextureCase {
    const char* mName;
    int mWidth;
    int mHeight;
    bool mOpaque;
};

const TextureCase kTextures[] = {
    {"tile", 64, 48, false},   {"opaque tile", 40, 33, true}, {"one column", 1, 9, false},
    {"one row", 23, 1, false}, {"one texel", 1, 1, false},    {"narrow", 3, 17, false},
};

// Sprite-like texels: clear runs, solid runs and soft edges.
std::vector<uint32_t> SpriteTexels(std::mt19937& random, const TextureCase& shape) {
    std::vector<uint32_t> texels(static_cast<size_t>(shape.mWidth) * shape.mHeight);
    uint32_t alpha = 255;
    for (uint32_t& texel : texels) {
        if (random() % 5 == 0) {
            const uint32_t kinds[] = {0, 255, 1, 128, 254, static_cast<uint32_t>(random() % 256)};
            alpha = kinds[random() % 6];
        }
        texel = ((shape.mOpaque ? 255u : alpha) << 24) | (random() & 0xFFFFFF);
    }
    return texels;
}

// The 8-bit fractions of a row's samples: on texel edges (half each way), a
// rounding below them, on texel centres, or anywhere.
int32_t RandomFraction(std::mt19937& random) {
    const int32_t kinds[] = {128, 128, 127, 0, static_cast<int32_t>(random() % 256)};
    return kinds[random() % 5];
}

TEST(SmoothedTexelsTest, RowsReadFromThemMatchTheScalarReference) {
    std::mt19937 random(4242);
    const std::vector<const SpanRows::Kernels*> tables = LumoTest::EverySpanTable();
    for (size_t table = 1; table < tables.size(); ++table) {
        const SpanRows::Kernels& fast = *tables[table];
        for (const TextureCase& shape : kTextures) {
            const std::vector<uint32_t> texels = SpriteTexels(random, shape);
            const SpanTexture plain = LumoTest::SpanTextureOf(texels, shape.mWidth, shape.mHeight);
            SmoothedTexels smoothed;
            SpanTexture kept = plain;
            kept.mSmoothed = &smoothed;
            // A few fraction pairs per texture, so that rows are read back
            // as well as made, taken over and grown.
            const int32_t fractions[3][2] = {{RandomFraction(random), RandomFraction(random)},
                                             {RandomFraction(random), RandomFraction(random)},
                                             {128, 128}};
            for (int trial = 0; trial < 400; ++trial) {
                const int index = static_cast<int>(random() % SpanRows::kTriangleRowCount) |
                                  TriangleSpanFlag::Linear;
                const int32_t* pair = fractions[random() % 3];
                // From a column left of the texture to one past it; the
                // bits below the 8-bit fractions never weigh.
                const int column = static_cast<int>(random() % (shape.mWidth + 4)) - 2;
                const int row = static_cast<int>(random() % (shape.mHeight + 4)) - 2;
                SpanRows::TriangleWalk walk{};
                walk.mU =
                    column * 65536 + 32768 + pair[0] * 256 + static_cast<int32_t>(random() % 256);
                walk.mV =
                    row * 65536 + 32768 + pair[1] * 256 + static_cast<int32_t>(random() % 256);
                walk.mDu = 65536;
                walk.mAlpha = static_cast<int32_t>(random() % (300 << 16)) - (20 << 16);
                walk.mRed = static_cast<int32_t>(random() % (256 << 16));
                walk.mGreen = static_cast<int32_t>(random() % (256 << 16));
                walk.mBlue = static_cast<int32_t>(random() % (256 << 16));
                walk.mDAlpha = static_cast<int32_t>(random() % 65536) - 32768;
                walk.mDRed = static_cast<int32_t>(random() % 65536) - 32768;
                const SpanColor color{
                    static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                    static_cast<int>(random() % 256), static_cast<int>(random() % 256)};
                const int count = 1 + static_cast<int>(random() % (shape.mWidth + 6));
                std::vector<uint32_t> dest(static_cast<size_t>(count) + 2);
                for (uint32_t& pixel : dest) {
                    pixel = static_cast<uint32_t>(random());
                }
                std::vector<uint32_t> expected = dest;
                std::vector<uint32_t> actual = dest;
                SpanRows::Scalar().mTriangle[index](expected.data() + 1, count, walk, plain, color);
                fast.mTriangle[index](actual.data() + 1, count, walk, kept, color);
                ASSERT_EQ(actual, expected)
                    << shape.mName << ", " << fast.mName << ", routine " << index << ", trial "
                    << trial << ", column " << column << ", row " << row << ", fractions "
                    << pair[0] << "/" << pair[1] << ", count " << count;
            }
        }
    }
}

// The kept samples are the reference's samples at the asked fractions, in
// every column asked for, and a row asked for other fractions more than for
// its own is made again for them.
TEST(SmoothedTexelsTest, KeepsTheSamplesOfTheFractionsAskedForMost) {
    std::mt19937 random(99);
    const TextureCase shape{"tile", 16, 4, false};
    const std::vector<uint32_t> texels = SpriteTexels(random, shape);
    const SpanTexture plain = LumoTest::SpanTextureOf(texels, shape.mWidth, shape.mHeight);
    const SpanRows::TriangleRowFn sample = SpanRows::Scalar().mTriangle[TriangleSpanFlag::Linear];
    // What the reference samples along texture row 1 at the fractions.
    const auto reference = [&](int32_t fx, int32_t fy) {
        std::vector<uint32_t> row(static_cast<size_t>(shape.mWidth));
        SpanRows::TriangleWalk walk{};
        walk.mU = 32768 + fx * 256;
        walk.mV = 65536 + 32768 + fy * 256;
        walk.mDu = 65536;
        sample(row.data(), shape.mWidth, walk, plain, SpanColor{});
        return row;
    };
    const std::vector<uint32_t> edges = reference(128, 128);
    const std::vector<uint32_t> rounded = reference(128, 127);
    ASSERT_NE(edges, rounded);

    SmoothedTexels smoothed;
    // Two pieces of the row, the second past a gap: the gap is made too.
    smoothed.Row(plain, 1, 128, 128, 2, 5, sample);
    const SmoothedTexels::Samples kept = smoothed.Row(plain, 1, 128, 128, 9, 16, sample);
    ASSERT_NE(kept.mTexels, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(kept.mTexels + 2, kept.mTexels + 16),
              std::vector<uint32_t>(edges.begin() + 2, edges.end()));
    // Outside the seen columns every kept sample is clear, and the first and
    // the last seen ones are not.
    ASSERT_LT(kept.mSeenFirst, kept.mSeenEnd);
    EXPECT_NE(kept.mTexels[kept.mSeenFirst] >> 24, 0u);
    EXPECT_NE(kept.mTexels[kept.mSeenEnd - 1] >> 24, 0u);
    for (int column = 2; column < 16; ++column) {
        if (column < kept.mSeenFirst || column >= kept.mSeenEnd) {
            EXPECT_EQ(kept.mTexels[column] >> 24, 0u) << "column " << column;
        }
    }
    // Other fractions asked for less than the kept ones: the caller samples.
    EXPECT_EQ(smoothed.Row(plain, 1, 128, 127, 0, 4, sample).mTexels, nullptr);
    // Asked for more, they take the row over.
    const uint32_t* takenOver = nullptr;
    for (int ask = 0; ask < 16 && takenOver == nullptr; ++ask) {
        takenOver = smoothed.Row(plain, 1, 128, 127, 0, 16, sample).mTexels;
    }
    ASSERT_NE(takenOver, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(takenOver, takenOver + 16), rounded);
}

}  // namespace
}  // namespace Lumo
