/*
 * Tests OpacityMap, which records per block of 8 or 32 texels whether a picture's alpha there is
 * clear, solid or mixed. Build reads the blocks either from texels or from a finer map. Split cuts
 * a source rectangle into Solid and Mixed pieces, leaving clear ones out. Random pictures check
 * that the pieces lie in the source, never overlap, cover every non-clear texel and are Solid only
 * over alpha 255. Further cases compare coarse maps read from fine ones, padding, joining, and the
 * one-mixed-piece fallback.
 */
#include "platform/display/OpacityMap.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace Lumo::Platform;

namespace {

// A picture of random blocks of 4x4 texels, each clear, solid or of one
// part-clear alpha, with single odd texels thrown in, so that blocks of
// every size meet every mixture.
std::vector<uint32_t> RandomPicture(int width, int height, uint32_t seed) {
    // Blocks of 4x4, smaller than either map block, so a map block meets mixtures; alpha is 0, 255
    // or 128, the colour bits random.
    std::mt19937 random(seed);
    std::vector<uint32_t> texels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; y += 4) {
        for (int x = 0; x < width; x += 4) {
            const uint32_t alphas[3] = {0u, 255u, 128u};
            const uint32_t alpha = alphas[random() % 3];
            for (int dy = 0; dy < 4 && y + dy < height; ++dy) {
                for (int dx = 0; dx < 4 && x + dx < width; ++dx) {
                    texels[static_cast<size_t>(y + dy) * width + x + dx] =
                        (alpha << 24) | (random() & 0xFFFFFF);
                }
            }
        }
    }
    // About one texel in fifty (140 for 100x70) gets a random alpha and a colour of 0, breaking up
    // otherwise uniform blocks.
    for (int i = 0; i < width * height / 50; ++i) {
        texels[random() % texels.size()] = (static_cast<uint32_t>(random() % 256) << 24);
    }
    return texels;
}

// The pieces lie inside the source without overlapping, cover every texel
// of it that is not clear, and a solid piece holds only solid texels.
void ExpectPiecesDescribe(const std::vector<uint32_t>& texels, int width,
                          const DisplayRect& source,
                          const std::vector<OpacityMap::Piece>& pieces) {
    // Counts how many pieces cover each texel; texels are read with stride equal to width.
    std::vector<int> covered(texels.size(), 0);
    for (const OpacityMap::Piece& piece : pieces) {
        ASSERT_NE(piece.coverage, OpacityMap::Coverage::Clear);
        ASSERT_TRUE(source.Contains(piece.rect));
        for (int y = piece.rect.y; y < piece.rect.y + piece.rect.height; ++y) {
            for (int x = piece.rect.x; x < piece.rect.x + piece.rect.width; ++x) {
                const size_t at = static_cast<size_t>(y) * width + x;
                ++covered[at];
                if (piece.coverage == OpacityMap::Coverage::Solid) {
                    // A Solid piece may cover only texels of alpha 255.
                    ASSERT_EQ(texels[at] >> 24, 255u) << "at " << x << "," << y;
                }
            }
        }
    }
    for (int y = source.y; y < source.y + source.height; ++y) {
        for (int x = source.x; x < source.x + source.width; ++x) {
            const size_t at = static_cast<size_t>(y) * width + x;
            // A texel is covered at most once; a non-clear one exactly once, while a clear texel
            // may be covered or not.
            ASSERT_LE(covered[at], 1) << "at " << x << "," << y;
            if ((texels[at] >> 24) != 0) {
                ASSERT_EQ(covered[at], 1) << "at " << x << "," << y;
            }
        }
    }
}

}  // namespace

TEST(OpacityMapTest, PiecesCoverWhatIsNotClearOnceAndSolidOnlyWhereSolid) {
    const int width = 100;
    const int height = 70;
    // The whole picture, an unaligned inner part, a 2x2 crossing the block edge at 32, the last
    // column, the last row, and a part aligned to 8.
    const DisplayRect sources[] = {{0, 0, 100, 70}, {5, 3, 50, 30}, {31, 31, 2, 2},
                                   {99, 0, 1, 70}, {0, 69, 100, 1}, {8, 8, 64, 32}};
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        const std::vector<uint32_t> texels = RandomPicture(width, height, seed);
        for (int block : {8, 32}) {
            OpacityMap map(block);
            // Arguments are texels, width, height and row stride in texels.
            map.Build(texels.data(), width, height, width);
            for (const DisplayRect& source : sources) {
                SCOPED_TRACE(testing::Message() << "seed " << seed << " block " << block
                                                << " source " << source.x << "," << source.y
                                                << " " << source.width << "x" << source.height);
                std::vector<OpacityMap::Piece> pieces;
                map.Split(source, pieces);
                ExpectPiecesDescribe(texels, width, source, pieces);
            }
        }
    }
}

TEST(OpacityMapTest, LargeBlocksReadFromSmallOnesMatchLargeBlocksReadFromTheTexels) {
    // 90x75 is a multiple of neither 8 nor 32, so edge blocks are partial.
    const int width = 90;
    const int height = 75;
    const std::vector<uint32_t> texels = RandomPicture(width, height, 11);
    OpacityMap fine(8);
    fine.Build(texels.data(), width, height, width);
    OpacityMap fromFine(32);
    fromFine.Build(fine);
    OpacityMap direct(32);
    direct.Build(texels.data(), width, height, width);
    std::vector<OpacityMap::Piece> a;
    std::vector<OpacityMap::Piece> b;
    fromFine.Split(DisplayRect{0, 0, width, height}, a);
    direct.Split(DisplayRect{0, 0, width, height}, b);
    // The pieces must match in number, rectangles, coverage and order.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].rect, b[i].rect);
        EXPECT_EQ(a[i].coverage, b[i].coverage);
    }
}

// A texture is padded to its size with clear texels; small blocks still find
// a solid picture of 24 rows solid, where large ones mix it with the padding.
TEST(OpacityMapTest, SmallBlocksSeeASolidPictureInAPaddedTextureAsSolid) {
    const int width = 64;
    const int height = 32;
    std::vector<uint32_t> texels(static_cast<size_t>(width) * height, 0);
    // Only the top 24 rows are solid; rows 24 to 31 stay clear, like padding.
    std::fill(texels.begin(), texels.begin() + width * 24, 0xFF336699u);
    const DisplayRect picture{0, 0, width, 24};
    OpacityMap fine(8);
    fine.Build(texels.data(), width, height, width);
    std::vector<OpacityMap::Piece> pieces;
    fine.Split(picture, pieces);
    // With 8-texel blocks, rows 0 to 23 are three whole block rows, all solid, joined into one
    // piece.
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].rect, picture);
    EXPECT_EQ(pieces[0].coverage, OpacityMap::Coverage::Solid);

    OpacityMap coarse(32);
    coarse.Build(fine);
    // Split replaces the vector's contents: the one piece from before is gone. The 32-row block
    // takes in the 8 clear rows, so the piece is Mixed.
    coarse.Split(picture, pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].coverage, OpacityMap::Coverage::Mixed);
}

// Neighbouring blocks of one kind are joined, across and down.
TEST(OpacityMapTest, ASolidPictureIsOnePieceAndAClearOneNone) {
    for (uint32_t texel : {0xFF102030u, 0x00102030u}) {
        std::vector<uint32_t> texels(96 * 80, texel);
        OpacityMap map(8);
        map.Build(texels.data(), 96, 80, 96);
        std::vector<OpacityMap::Piece> pieces;
        // The source is not aligned to blocks; the solid piece is cut to the source, not to block
        // edges.
        map.Split(DisplayRect{3, 5, 90, 70}, pieces);
        if ((texel >> 24) == 0) {
            EXPECT_TRUE(pieces.empty());
        } else {
            ASSERT_EQ(pieces.size(), 1u);
            EXPECT_EQ(pieces[0].rect, (DisplayRect{3, 5, 90, 70}));
        }
    }
}

// Without a map, or for a source reaching outside the picture, the whole
// source is one mixed piece: it is blended as it always was.
TEST(OpacityMapTest, WhatIsNotKnownIsOneMixedPiece) {
    std::vector<uint32_t> texels(16 * 16, 0xFF000000u);
    OpacityMap map(8);
    std::vector<OpacityMap::Piece> pieces;
    // Before Build there is no map, so the whole source is one Mixed piece.
    map.Split(DisplayRect{0, 0, 16, 16}, pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].coverage, OpacityMap::Coverage::Mixed);

    map.Build(texels.data(), 16, 16, 16);
    // {8,8,16,16} reaches to 24, past the 16x16 picture, so the map is not used.
    map.Split(DisplayRect{8, 8, 16, 16}, pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].rect, (DisplayRect{8, 8, 16, 16}));
    EXPECT_EQ(pieces[0].coverage, OpacityMap::Coverage::Mixed);

    // Forget drops the map, and Split falls back as before Build.
    map.Forget();
    map.Split(DisplayRect{0, 0, 4, 4}, pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].coverage, OpacityMap::Coverage::Mixed);
}
