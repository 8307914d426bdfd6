/*
 * Checks the software polygon rasteriser from outside. Each test builds a small 32-bit canvas and
 * passes a few textured vertices, a clip rectangle and options to RasterizePolygonSW or
 * ClipPolygonToRect. It then inspects every resulting pixel or vertex. Canvas owns the pixel
 * buffer and lends it through a RasterTarget, so the canvas must outlive each draw. The cases
 * cover the span-routine table, coverage along a shared edge, clip boundaries, clipping with
 * interpolation, bilinear sampling, the blend formula against a per-pixel reference, and inputs
 * that must draw nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "render/software/TriangleRasterizer.h"
#include "render/software/TriangleSpans.h"
#include "software/SpanRowsSupport.h"

namespace {

using Lumo::Color;
using Lumo::Rect;
using Lumo::TexVertex;

// Row-major pixels with no padding, so pixel (x, y) sits at y * mWidth + x and each row is mWidth
// * 4 bytes.
struct Canvas {
    int mWidth;
    int mHeight;
    std::vector<uint32_t> mPixels;

    Canvas(int width, int height, uint32_t fill)
        : mWidth(width), mHeight(height), mPixels(static_cast<size_t>(width) * height, fill) {}

    // The target points straight into mPixels, so any resize of the vector would leave it
    // dangling; the format defaults to the 8888 layout.
    Lumo::RasterTarget Target(int format = Lumo::kRasterFormat8888) {
        Lumo::RasterTarget t;
        t.mPixels = mPixels.data();
        t.mRowBytes = mWidth * 4;
        t.mFormat = format;
        return t;
    }
    // No bounds check: callers keep x in 0..mWidth-1 and y in 0..mHeight-1.
    uint32_t At(int x, int y) const { return mPixels[y * mWidth + x]; }
};

// Every slot of the span table must hold a routine exactly when its index has the Textured flag
// and its format bits are either 0 or Dest888. Any other format, or any untextured index, must
// leave the slot null.
TEST(RasteriserTest, EveryTexturedThirtyTwoBitCombinationHasARoutine) {
    for (int index = 0; index < Lumo::kTriangleSpanTableSize; ++index) {
        const bool textured = (index & Lumo::TriangleSpanFlag::Textured) != 0;
        const int format = index & 0x60;
        const bool thirtyTwoBit = format == 0 || format == Lumo::TriangleSpanFlag::Dest888;
        EXPECT_EQ(Lumo::TriangleSpanTable[index] != nullptr, textured && thirtyTwoBit) << index;
    }
}

TEST(RasteriserTest, StripOfTwoTrianglesCoversEachPixelExactlyOnce) {
    // Adding 1 per draw shows gaps (0) and double draws (2) along the shared edge.
    Canvas canvas(32, 32, 0xFF000000);
    // A texel with red 1, so under additive drawing each pixel's red channel counts how many times
    // it was drawn.
    const std::vector<uint32_t> texel = {0xFF010101};
    const auto texture = LumoTest::SpanTextureOf(texel, 1, 1);
    const TexVertex strip[4] = {
        {3.3f, 2.7f, 0, 0}, {27.6f, 4.1f, 1, 0}, {5.2f, 29.4f, 0, 1}, {25.9f, 26.8f, 1, 1}};
    Lumo::RasterOptions options;
    options.mAdditive = true;
    Lumo::RasterizePolygonSW(Rect(0, 0, 32, 32), Color::White, strip, 4, &texture, canvas.Target(),
                             options);
    // The quad's area is about 556 pixels (shoelace over its four corners), so more than 450
    // covered pixels shows both triangles were filled while leaving room for edge rounding.
    int covered = 0;
    for (uint32_t p : canvas.mPixels) {
        const uint32_t red = (p >> 16) & 0xFF;
        ASSERT_LE(red, 1u);
        covered += static_cast<int>(red);
    }
    EXPECT_GT(covered, 450);
}

// The quad is far larger than the canvas, so only the clip (x 3, y 4, width 10, height 8) limits
// it. Columns 3..12 and rows 4..11 must be white and every other pixel untouched, so the clip's
// far edges x + width and y + height are excluded.
TEST(RasteriserTest, ClipAdmitsItsFirstAndLastColumnsAndNothingOutside) {
    Canvas canvas(20, 20, 0);
    const std::vector<uint32_t> texel = {0xFFFFFFFF};
    const auto texture = LumoTest::SpanTextureOf(texel, 1, 1);
    const TexVertex quad[4] = {{-10, -10, 0, 0}, {30, -10, 1, 0}, {-10, 30, 0, 1}, {30, 30, 1, 1}};
    const Rect clip(3, 4, 10, 8);
    Lumo::RasterizePolygonSW(clip, Color::White, quad, 4, &texture, canvas.Target(),
                             Lumo::RasterOptions());
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 3 && x < 13 && y >= 4 && y < 12;
            ASSERT_EQ(canvas.At(x, y), inside ? 0xFFFFFFFFu : 0u) << x << "," << y;
        }
    }
}

// Trace: edge (-10,0)-(10,0) crosses x 0 at t 0.5, giving (0,0) with u 0.5 and red halfway from 0
// to 255. Edge (10,10)-(-10,0) crosses at (0,5). The triangle therefore becomes four vertices.
TEST(RasteriserTest, PolygonClipKeepsTheInsideAndInterpolates) {
    const TexVertex triangle[3] = {
        {-10, 0, 0, 0, 0xFF000000}, {10, 0, 1, 0, 0xFFFF0000}, {10, 10, 1, 1, 0xFFFF0000}};
    // Room for the vertices each clipped edge can add beyond the three inputs.
    TexVertex out[8];
    const int count = Lumo::ClipPolygonToRect(triangle, 3, 0, 0, 100, 100, out);
    ASSERT_EQ(count, 4);
    bool foundCut = false;
    for (int i = 0; i < count; ++i) {
        EXPECT_GE(out[i].mX, 0);
        if (out[i].mX == 0 && out[i].mY == 0) {
            foundCut = true;
            EXPECT_FLOAT_EQ(out[i].mU, 0.5f);
            // 127.5 must come out as 127, not 128.
            EXPECT_EQ((out[i].mColor >> 16) & 0xFF, 127u);
        }
    }
    EXPECT_TRUE(foundCut);
    // With the rectangle's left edge at 20, every vertex (largest x is 10) is outside, so nothing
    // is left.
    EXPECT_EQ(Lumo::ClipPolygonToRect(triangle, 3, 20, 0, 100, 100, out), 0);
}

// Every texel has the same opaque colour, so any mix of bilinear weights must reproduce it
// exactly. Any rounding loss or mistake in edge clamping would change a pixel.
TEST(RasteriserTest, BilinearSamplingOfAUniformPictureKeepsItsColour) {
    Canvas canvas(16, 16, 0xFF000000);
    const std::vector<uint32_t> texels(4 * 4, 0xFF336699);
    const auto texture = LumoTest::SpanTextureOf(texels, 4, 4);
    const TexVertex quad[4] = {{0, 0, 0, 0}, {16, 0, 1, 0}, {0, 16, 0, 1}, {16, 16, 1, 1}};
    Lumo::RasterOptions options;
    options.mLinearFiltering = true;
    Lumo::RasterizePolygonSW(Rect(0, 0, 16, 16), Color::White, quad, 4, &texture, canvas.Target(),
                             options);
    for (uint32_t p : canvas.mPixels) {
        ASSERT_EQ(p, 0xFF336699u);
    }
}

TEST(RasteriserTest, BilinearSamplingDoesNotBleedTransparentColour) {
    // Red opaque texels beside transparent green ones: no green may appear.
    Canvas canvas(16, 4, 0xFF000000);
    const std::vector<uint32_t> texels = {0xFFFF0000, 0x0000FF00};
    const auto texture = LumoTest::SpanTextureOf(texels, 2, 1);
    const TexVertex quad[4] = {{0, 0, 0, 0}, {16, 0, 1, 0}, {0, 4, 0, 1}, {16, 4, 1, 1}};
    Lumo::RasterOptions options;
    options.mLinearFiltering = true;
    Lumo::RasterizePolygonSW(Rect(0, 0, 16, 4), Color::White, quad, 4, &texture, canvas.Target(),
                             options);
    for (uint32_t p : canvas.mPixels) {
        ASSERT_EQ((p >> 8) & 0xFF, 0u);
    }
    // Pixel 1 samples only the red texel. The rightmost column samples the clear texel, so the
    // opaque black background there stays as it was.
    EXPECT_EQ(canvas.At(1, 1), 0xFFFF0000u);
    EXPECT_EQ(canvas.At(15, 1), 0xFF000000u);
}

// The nearest, blended routine against a per-pixel reference of the same
// formula on random pictures: an axis-aligned quad maps pixel (x, y) to texel
// (x, y), so each destination pixel is the alpha-over blend of one texel.
TEST(RasteriserTest, BlendedRoutineMatchesTheReferenceBlendOnRandomPictures) {
    // A fixed seed makes each round, and any failure, reproducible.
    std::mt19937 random(1234);
    for (int round = 0; round < 20; ++round) {
        // Sizes 1..40 each way, including single-row and single-column pictures.
        const int width = 1 + static_cast<int>(random() % 40);
        const int height = 1 + static_cast<int>(random() % 40);
        std::vector<uint32_t> texels(static_cast<size_t>(width) * height);
        Canvas canvas(width, height, 0);
        for (auto& t : texels) {
            t = random();
        }
        for (auto& d : canvas.mPixels) {
            d = random();
        }
        const std::vector<uint32_t> before = canvas.mPixels;
        const auto texture = LumoTest::SpanTextureOf(texels, width, height);
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        // Across width pixels, u spans exactly width texels, a step of one texel per pixel.
        const TexVertex quad[4] = {{-0.5f, -0.5f, 0, 0},
                                   {w - 0.5f, -0.5f, 1, 0},
                                   {-0.5f, h - 0.5f, 0, 1},
                                   {w - 0.5f, h - 0.5f, 1, 1}};
        Lumo::RasterOptions options;
        // Translucent source selects the blended routine rather than a plain copy.
        options.mSourceTranslucent = true;
        Lumo::RasterizePolygonSW(Rect(0, 0, width, height), Color::White, quad, 4, &texture,
                                 canvas.Target(), options);
        for (size_t i = 0; i < texels.size(); ++i) {
            const uint32_t s = texels[i];
            const uint32_t d = before[i];
            const uint32_t a = s >> 24;
            uint32_t expected = d;
            // Opaque texels replace the pixel, fully clear ones leave it, and anything else goes
            // through the blend below.
            if (a == 255) {
                expected = s;
            } else if (a != 0) {
                const uint32_t da = d >> 24;
                // Over-operator alpha, e.g. da 128 and a 128 give 128 + 127 * 128 / 255 = 128 + 63
                // = 191. a is at least 1 here, so outA is never zero.
                const uint32_t outA = da + (255 - da) * a / 255;
                // Source share of the result on a 0..255 scale: 128 * 255 / 191 = 170 in the
                // example above.
                const uint32_t g = a * 255 / outA;
                // Each channel weighs the destination by 256 - g and the source by g, then shifts
                // by 8. With g 170, a destination 0 and a source 255 give 255 * 170 >> 8 = 169.
                const auto mix = [&](int shift) {
                    return ((((d >> shift) & 0xFF) * (256 - g) + ((s >> shift) & 0xFF) * g) >> 8)
                           << shift;
                };
                expected = (outA << 24) | mix(16) | mix(8) | mix(0);
            }
            ASSERT_EQ(canvas.mPixels[i], expected) << "round " << round << " pixel " << i;
        }
    }
}

// Neither call may write: the first has no texture, the second only two vertices, too few to form
// a polygon.
TEST(RasteriserTest, NullTextureOrTooFewVerticesDrawNothing) {
    Canvas canvas(8, 8, 0);
    const std::vector<uint32_t> texel = {0xFFFFFFFF};
    const auto texture = LumoTest::SpanTextureOf(texel, 1, 1);
    const TexVertex tri[3] = {{0, 0, 0, 0}, {8, 0, 1, 0}, {0, 8, 0, 1}};
    Lumo::RasterizePolygonSW(Rect(0, 0, 8, 8), Color::White, tri, 3, nullptr, canvas.Target(),
                             Lumo::RasterOptions());
    Lumo::RasterizePolygonSW(Rect(0, 0, 8, 8), Color::White, tri, 2, &texture, canvas.Target(),
                             Lumo::RasterOptions());
    for (uint32_t p : canvas.mPixels) {
        ASSERT_EQ(p, 0u);
    }
}

}  // namespace
