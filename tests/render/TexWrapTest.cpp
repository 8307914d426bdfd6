// Textured triangles whose picture repeats sideways, drawn on the memory road.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "render/TexWrap.h"

namespace {

using Lumo::Graphics;
using Lumo::MemoryImage;
using Lumo::TextureU;
using Lumo::TexVertex;

constexpr uint32_t kTexels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};

// A picture of four texels in one row: red, green, blue, white.
void MakeStrip(MemoryImage& strip) {
    strip.SetSize(4, 1);
    for (int x = 0; x < 4; ++x) {
        strip.AccessPixels()[x] = kTexels[x];
    }
    strip.FlagBitsChanged();
}

// A quad 32 pixels wide and 4 high whose u runs from u0 to u0 + 2: eight
// texels of four pixels each.
std::vector<uint32_t> DrawQuad(float u0, TextureU addressU) {
    MemoryImage strip;
    MakeStrip(strip);
    MemoryImage dest;
    dest.SetSize(32, 4);
    Graphics graphics(&dest);
    // u runs over two picture widths in 32 pixels: 16 pixels per width, 4 per texel.
    const TexVertex quad[2][3] = {
        {{-0.5f, -0.5f, u0, 0}, {31.5f, -0.5f, u0 + 2, 0}, {-0.5f, 3.5f, u0, 1}},
        {{31.5f, -0.5f, u0 + 2, 0}, {31.5f, 3.5f, u0 + 2, 1}, {-0.5f, 3.5f, u0, 1}},
    };
    graphics.DrawTexturedTriangles(&strip, quad, 2, addressU);
    // Copied out before dest goes out of scope.
    return std::vector<uint32_t>(dest.AccessPixels(), dest.AccessPixels() + 32 * 4);
}

struct WrapCase {
    const char* name;
    float u0;
    TextureU addressU;
    int texels[8];  // the texel shown by each four-pixel group
};

class TexWrapTest : public ::testing::TestWithParam<WrapCase> {};

// Only the middle two pixels of each group, in rows 0 and 3, are checked. This keeps away from
// texel boundaries, where rounding decides which texel shows.
TEST_P(TexWrapTest, EveryGroupShowsItsTexel) {
    const WrapCase& c = GetParam();
    const std::vector<uint32_t> pixels = DrawQuad(c.u0, c.addressU);
    for (int group = 0; group < 8; ++group) {
        for (int y : {0, 3}) {
            for (int x = 4 * group + 1; x < 4 * group + 3; ++x) {
                EXPECT_EQ(pixels[y * 32 + x], kTexels[c.texels[group]])
                    << "group " << group << " x " << x << " y " << y;
            }
        }
    }
}

// The first texel is u0 times four, taken after wrapping. 0.5 starts at texel 2; -1.25 wraps to
// 0.75 and starts at texel 3; 1000 wraps to 0. Clamp keeps showing texel 3 once u passes 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TexWrapTest,
    ::testing::Values(
        WrapCase{"ClampStretchesTheLastColumn", 0.0f, TextureU::Clamp, {0, 1, 2, 3, 3, 3, 3, 3}},
        WrapCase{"WrapRepeats", 0.0f, TextureU::Wrap, {0, 1, 2, 3, 0, 1, 2, 3}},
        WrapCase{"WrapFromHalfway", 0.5f, TextureU::Wrap, {2, 3, 0, 1, 2, 3, 0, 1}},
        WrapCase{"WrapBelowZero", -1.25f, TextureU::Wrap, {3, 0, 1, 2, 3, 0, 1, 2}},
        WrapCase{"WrapFarOut", 1000.0f, TextureU::Wrap, {0, 1, 2, 3, 0, 1, 2, 3}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return info.param.name; });

// Shifting u by one whole width must give the same pixels, for positive, negative and fractional
// starts.
TEST(TexWrapPiecesTest, OnePictureWidthFurtherGivesTheSamePicture) {
    for (float u0 : {0.3f, -0.7f, 0.125f}) {
        SCOPED_TRACE(u0);
        EXPECT_EQ(DrawQuad(u0, TextureU::Wrap), DrawQuad(u0 + 1.0f, TextureU::Wrap));
    }
}

TEST(TexWrapPiecesTest, TrianglesAreCutAtEveryWholeU) {
    // u runs from -0.5 to 2.5 and crosses 0, 1 and 2. Cutting must therefore give more than three
    // pieces, each with u inside [0, 1].
    const TexVertex wide[1][3] = {{{0, 0, -0.5f, 0}, {30, 0, 2.5f, 0}, {0, 10, -0.5f, 1}}};
    Lumo::WrappedTriangles pieces;
    pieces.Build(wide, 1);
    ASSERT_GT(pieces.Count(), 3);
    for (int t = 0; t < pieces.Count(); ++t) {
        for (const TexVertex& vertex : pieces.Triangles()[t]) {
            EXPECT_GE(vertex.mU, 0.0f);
            EXPECT_LE(vertex.mU, 1.0f);
        }
    }
    // Too many picture widths, or no number at all: no endless cutting.
    const TexVertex absurd[2][3] = {{{0, 0, 0, 0}, {30, 0, 1e9f, 0}, {0, 10, 0, 1}},
                                    {{0, 0, 0, 0}, {30, 0, 1.0f / 0.0f, 0}, {0, 10, 0, 1}}};
    // Rebuilding replaces the earlier pieces. Two inputs, one spanning 1e9 widths and one with
    // infinite u, leave a single piece, so no cutting loop runs away.
    pieces.Build(absurd, 2);
    EXPECT_EQ(pieces.Count(), 1);
}

}  // namespace
