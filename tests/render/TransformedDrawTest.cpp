/*
 * Exercises MemoryImage's transformed drawing: blits at float positions, rotated, stretched
 * quickly or smoothly, through a matrix and as textured triangles, plus Graphics sending a complex
 * Transform2D down the matrix path. Each test fills pictures with Fill, draws, and reads single
 * pixels back with At or the channel helpers, which take pixels as 0xAARRGGBB. Exact expected
 * values such as 0xFD or 0xFE pin down the rounding each path has, so a change of weights shows up
 * here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "render/PixelBlend.h"
#include "render/Transform2D.h"

namespace {

using Lumo::Color;
using Lumo::MemoryImage;
using Lumo::Rect;

// The size_t cast keeps width * height from overflowing int before the buffer is sized.
void Fill(MemoryImage& image, int width, int height, uint32_t pixel) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, pixel);
    image.SetBits(pixels.data(), width, height, true);
}

// No bounds check: x must be below mWidth and y below the picture's height.
uint32_t At(MemoryImage& image, int x, int y) {
    return image.AccessPixels()[y * image.mWidth + x];
}

uint32_t Red(uint32_t p) {
    return (p >> 16) & 0xFF;
}
uint32_t Green(uint32_t p) {
    return (p >> 8) & 0xFF;
}
uint32_t Alpha(uint32_t p) {
    return p >> 24;
}

// Opaque white lands as 0xFD per channel, not 0xFF, even on whole pixels. The source spans columns
// 2 to 7, so (2, 2) and (7, 4) are its edge pixels, and the draw marks the source through mDrawn.
TEST(TransformedDrawTest, FloatBlitAtIntegerPositionGives253Inside) {
    MemoryImage dest, source;
    Fill(dest, 12, 12, 0);
    Fill(source, 6, 6, 0xFFFFFFFF);
    dest.BlitAtFloat(&source, 2, 2, Rect(0, 0, 6, 6), Rect(0, 0, 12, 12), Color::White, 0);
    EXPECT_TRUE(source.mDrawn);
    EXPECT_EQ(At(dest, 4, 4), 0xFFFDFDFDu);
    EXPECT_EQ(At(dest, 6, 6), 0xFFFDFDFDu);
    // The outermost half pixel of the source is not drawn.
    EXPECT_EQ(At(dest, 2, 2), 0u);
    EXPECT_EQ(At(dest, 7, 4), 0u);
}

// Half a pixel off, the weights lose a little more: 0xFB inside.
TEST(TransformedDrawTest, FloatBlitAtFractionalPositionGives251Inside) {
    MemoryImage dest, source;
    Fill(dest, 12, 12, 0);
    Fill(source, 6, 6, 0xFFFFFFFF);
    dest.BlitAtFloat(&source, 2.5f, 2.5f, Rect(0, 0, 6, 6), Rect(0, 0, 12, 12), Color::White, 0);
    EXPECT_EQ(At(dest, 5, 5), 0xFFFBFBFBu);
}

// The red source column 3, placed 0.5 to the right, straddles destination columns 3 and 4, each
// getting over 100 red, while columns 2 and 5 get none.
TEST(TransformedDrawTest, FractionalXSpreadsAPixelOverTwoColumns) {
    MemoryImage dest, source;
    Fill(dest, 10, 6, 0xFF000000);
    std::vector<uint32_t> pixels(6 * 6, 0xFF000000);
    for (int y = 0; y < 6; ++y) {
        pixels[y * 6 + 3] = 0xFFFF0000;
    }
    source.SetBits(pixels.data(), 6, 6, true);
    dest.BlitAtFloat(&source, 0.5f, 0, Rect(0, 0, 6, 6), Rect(0, 0, 10, 6), Color::White, 0);
    const int row = 3;
    EXPECT_EQ(Red(At(dest, 2, row)), 0u);
    EXPECT_GT(Red(At(dest, 3, row)), 100u);
    EXPECT_GT(Red(At(dest, 4, row)), 100u);
    EXPECT_EQ(Red(At(dest, 5, row)), 0u);
}

// A quarter turn about (5, 5): the two red top rows end in the left columns and green lies
// elsewhere; rows 2 to 7 keep away from the corners.
TEST(TransformedDrawTest, QuarterTurnMapsSourceRowsOntoColumns) {
    MemoryImage dest, source;
    Fill(dest, 10, 10, 0);
    std::vector<uint32_t> pixels(10 * 10, 0xFF00FF00);
    for (int x = 0; x < 10; ++x) {
        pixels[0 * 10 + x] = 0xFFFF0000;
        pixels[1 * 10 + x] = 0xFFFF0000;
    }
    source.SetBits(pixels.data(), 10, 10, true);
    dest.BlitRotated(&source, 0, 0, Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), Color::White, 0,
                     M_PI / 2, 5, 5);
    // Counter-clockwise on screen: the top rows land in the left columns.
    for (int y = 2; y <= 7; ++y) {
        EXPECT_GT(Red(At(dest, 1, y)), 200u) << y;
        EXPECT_EQ(Green(At(dest, 1, y)), 0u) << y;
        EXPECT_GT(Green(At(dest, 6, y)), 200u) << y;
        EXPECT_EQ(Red(At(dest, 6, y)), 0u) << y;
    }
}

// The clip (5, 5, 20, 30) covers x 5 to 24 and y 5 to 34. Every pixel outside must stay opaque
// black, and more than 100 inside must change.
TEST(TransformedDrawTest, BilinearRotationStaysInsideClipAndKeepsUniformColour) {
    MemoryImage dest, source;
    Fill(dest, 40, 40, 0xFF000000);
    Fill(source, 20, 20, 0xFF4080C0);
    const Rect clip(5, 5, 20, 30);
    dest.BlitRotated(&source, 10, 10, Rect(0, 0, 20, 20), clip, Color::White, 0, 0.6, 10, 10);
    int drawn = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const uint32_t p = At(dest, x, y);
            const bool inside = x >= 5 && x < 25 && y >= 5 && y < 35;
            if (!inside) {
                ASSERT_EQ(p, 0xFF000000u) << x << "," << y;
            } else if (p != 0xFF000000u) {
                ++drawn;
            }
        }
    }
    EXPECT_GT(drawn, 100);
    // Well inside, a uniform picture samples to its own colour times 254 / 256.
    const uint32_t centre = At(dest, 20, 20);
    // 0x40 * 254 / 256 is 63 and 0x80 * 254 / 256 is 127, both rounded down.
    EXPECT_EQ(Red(centre), 0x40u * 254 / 256);
    EXPECT_EQ(Green(centre), 0x80u * 254 / 256);
}

// Mode 1 adds: destination alpha 0x80 stays, and red is 0x20 + (0x10 * 254 >> 8) = 32 + 15 = 47.
TEST(TransformedDrawTest, AdditiveRotatedBlitAddsAndKeepsDestinationAlpha) {
    MemoryImage dest, source;
    Fill(dest, 10, 10, 0x80204060);
    Fill(source, 6, 6, 0xFF101010);
    dest.BlitAtFloat(&source, 2, 2, Rect(0, 0, 6, 6), Rect(0, 0, 10, 10), Color::White, 1);
    const uint32_t p = At(dest, 4, 4);
    EXPECT_EQ(Alpha(p), 0x80u);
    EXPECT_EQ(Red(p), 0x20u + (0x10u * 254 >> 8));
}

// 10 x 10 onto 20 x 20 quickly: destination (x, y) takes source (x / 2, y / 2) unfiltered, blended
// over opaque black at full strength.
TEST(TransformedDrawTest, QuickStretchDoublesEachColumnAndRow) {
    MemoryImage dest, source;
    Fill(dest, 20, 20, 0xFF000000);
    std::vector<uint32_t> pixels(10 * 10);
    for (int i = 0; i < 100; ++i) {
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x020301);
    }
    source.SetBits(pixels.data(), 10, 10, true);
    dest.BlitStretched(&source, Rect(0, 0, 20, 20), Rect(0, 0, 10, 10), Rect(0, 0, 20, 20),
                       Color::White, 0, true);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const uint32_t expected =
                Lumo::PixelBlend::OverPixelBlit(0xFF000000, pixels[(y / 2) * 10 + x / 2], 255);
            ASSERT_EQ(At(dest, x, y), expected) << x << "," << y;
        }
    }
}

// On the quick path a non-white colour draws nothing: the pixel stays black and mBitsChangedCount
// does not move.
TEST(TransformedDrawTest, QuickStretchWithATintLeavesTheDestination) {
    MemoryImage dest, source;
    Fill(dest, 20, 20, 0xFF000000);
    Fill(source, 10, 10, 0xFFFFFFFF);
    const int changes = dest.mBitsChangedCount;
    dest.BlitStretched(&source, Rect(0, 0, 20, 20), Rect(0, 0, 10, 10), Rect(0, 0, 20, 20),
                       Color(255, 0, 0), 0, true);
    EXPECT_EQ(At(dest, 5, 5), 0xFF000000u);
    EXPECT_EQ(dest.mBitsChangedCount, changes);
}

// Smooth stretching of opaque white gives 0xFE in every channel when enlarging, reducing and
// keeping the size alike, edges included.
TEST(TransformedDrawTest, SmoothStretchOfOpaqueWhiteGives254) {
    struct Case {
        int mSourceSize;
        int mDestSize;
    };
    const Case cases[] = {{10, 20}, {20, 10}, {10, 10}, {16, 64}, {64, 16}};
    for (const Case& c : cases) {
        MemoryImage dest, source;
        Fill(dest, c.mDestSize, c.mDestSize, 0xFF000000);
        Fill(source, c.mSourceSize, c.mSourceSize, 0xFFFFFFFF);
        dest.BlitStretched(&source, Rect(0, 0, c.mDestSize, c.mDestSize),
                           Rect(0, 0, c.mSourceSize, c.mSourceSize),
                           Rect(0, 0, c.mDestSize, c.mDestSize), Color::White, 0, false);
        for (int y = 0; y < c.mDestSize; ++y) {
            for (int x = 0; x < c.mDestSize; ++x) {
                ASSERT_EQ(At(dest, x, y), 0xFFFEFEFEu)
                    << c.mSourceSize << "->" << c.mDestSize << " at " << x << "," << y;
            }
        }
    }
}

// Each destination pixel covers one black and one white source pixel, so red averages to about 127
// while alpha stays 255.
TEST(TransformedDrawTest, SmoothStretchAveragesWhenReducing) {
    MemoryImage dest, source;
    Fill(dest, 2, 1, 0);
    // Black and white columns reduce to mid grey.
    const uint32_t pixels[4] = {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF};
    source.SetBits(pixels, 4, 1, true);
    dest.BlitStretched(&source, Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Color::White,
                       0, false);
    EXPECT_NEAR(static_cast<int>(Red(At(dest, 0, 0))), 127, 1);
    EXPECT_EQ(Alpha(At(dest, 0, 0)), 255u);
}

// The half-alpha source pixels make the blend show, yet a translucent red colour gives the same
// pixels as white, so the smooth path does not use the colour.
TEST(TransformedDrawTest, SmoothStretchIgnoresTheColour) {
    MemoryImage plain, tinted, source;
    Fill(plain, 30, 30, 0xFF102030);
    Fill(tinted, 30, 30, 0xFF102030);
    std::vector<uint32_t> pixels(10 * 10);
    for (int i = 0; i < 100; ++i) {
        pixels[i] = 0x80000000u | static_cast<uint32_t>(i * 0x010203);
    }
    source.SetBits(pixels.data(), 10, 10, true);
    plain.BlitStretched(&source, Rect(0, 0, 30, 30), Rect(0, 0, 10, 10), Rect(0, 0, 30, 30),
                        Color::White, 0, false);
    tinted.BlitStretched(&source, Rect(0, 0, 30, 30), Rect(0, 0, 10, 10), Rect(0, 0, 30, 30),
                         Color(255, 0, 0, 40), 0, false);
    for (int i = 0; i < 900; ++i) {
        ASSERT_EQ(plain.AccessPixels()[i], tinted.AccessPixels()[i]) << i;
    }
}

// The destination rectangle at (30, 30) lies wholly past the 20 x 20 clip, so neither path touches
// a pixel or the change count.
TEST(TransformedDrawTest, StretchOutsideTheClipDrawsNothing) {
    MemoryImage dest, source;
    Fill(dest, 20, 20, 0xFF000000);
    Fill(source, 10, 10, 0xFFFFFFFF);
    const int changes = dest.mBitsChangedCount;
    for (bool quick : {true, false}) {
        dest.BlitStretched(&source, Rect(30, 30, 20, 20), Rect(0, 0, 10, 10), Rect(0, 0, 20, 20),
                           Color::White, 0, quick);
    }
    EXPECT_EQ(dest.mBitsChangedCount, changes);
    EXPECT_EQ(At(dest, 19, 19), 0xFF000000u);
}

// The source rectangle (5, 5, 10, 10) runs past the 10 x 10 picture, and this path draws none of
// it: all 400 pixels stay 0.
TEST(TransformedDrawTest, RotatedSourceRectangleOutsideThePictureDrawsNothing) {
    MemoryImage dest, source;
    Fill(dest, 20, 20, 0);
    Fill(source, 10, 10, 0xFFFFFFFF);
    dest.BlitAtFloat(&source, 0, 0, Rect(5, 5, 10, 10), Rect(0, 0, 20, 20), Color::White, 0);
    for (int i = 0; i < 400; ++i) {
        ASSERT_EQ(dest.AccessPixels()[i], 0u);
    }
}

// With the identity matrix and no filtering each pixel is copied exactly: destination (x, y)
// inside takes source (x - 4 + 2, y - 4 + 3), and all else stays 0.
TEST(TransformedDrawTest, IdentityMatrixBlitCopiesTheSourceRectangle) {
    MemoryImage dest, source;
    Fill(dest, 12, 12, 0);
    std::vector<uint32_t> pixels(8 * 8);
    for (int i = 0; i < 64; ++i) {
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x030507);
    }
    source.SetBits(pixels.data(), 8, 8, true);
    // The 4x4 part at (2, 3) centred on (6, 6) covers pixels 4..7.
    dest.BlitTransformed(&source, 6, 6, Lumo::Matrix3(), Rect(0, 0, 12, 12), Color::White, 0,
                         Rect(2, 3, 4, 4), false);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 4 && x < 8 && y >= 4 && y < 8;
            const uint32_t expected = inside ? pixels[(y - 4 + 3) * 8 + (x - 4 + 2)] : 0;
            ASSERT_EQ(At(dest, x, y), expected) << x << "," << y;
        }
    }
    EXPECT_TRUE(source.mDrawn);
}

// Turning and then scaling makes the transform complex, so Graphics draws through the matrix. The
// 10 x 10 picture doubled covers about 400 pixels, and only exactly red pixels count, which leaves
// blended edges out.
TEST(TransformedDrawTest, RotatedMatrixBlitThroughGraphicsIsVisible) {
    MemoryImage dest, source;
    Fill(dest, 40, 40, 0xFF000000);
    Fill(source, 10, 10, 0xFFFF0000);
    Lumo::Graphics g(&dest);
    Lumo::Transform2D t;
    t.RotateRad(0.5f);
    t.Scale(2, 2);
    ASSERT_TRUE(t.mComplex);
    g.DrawImageTransformF(&source, t, 20, 20);
    int red = 0;
    for (int i = 0; i < 1600; ++i) {
        red += dest.AccessPixels()[i] == 0xFFFF0000u ? 1 : 0;
    }
    // A 20 x 20 square turned: about 400 pixels.
    EXPECT_NEAR(red, 400, 40);
    EXPECT_EQ(At(dest, 20, 20), 0xFFFF0000u);
    EXPECT_EQ(At(dest, 0, 0), 0xFF000000u);
}

// The source is white, so each pixel shows only its colour: (3, 3) lies in the first triangle,
// where x + y < 20, and (16, 16) lies in the second.
TEST(TransformedDrawTest, TexturedTrianglesDrawWithVertexColoursAndTint) {
    MemoryImage dest, source;
    Fill(dest, 20, 20, 0xFF000000);
    Fill(source, 4, 4, 0xFFFFFFFF);
    const Lumo::TexVertex triangles[2][3] = {
        {{0, 0, 0, 0, 0xFF00FF00}, {20, 0, 1, 0, 0xFF00FF00}, {0, 20, 0, 1, 0xFF00FF00}},
        {{20, 0, 1, 0}, {20, 20, 1, 1}, {0, 20, 0, 1}},
    };
    Lumo::Graphics g(&dest);
    g.SetTintImages(true);
    g.SetColor(Color(0, 0, 255));
    g.DrawTexturedTriangles(&source, triangles, 2);
    // Above the diagonal the vertex colour, below it the tint (vertex colour 0).
    EXPECT_EQ(At(dest, 3, 3), 0xFF00FF00u);
    EXPECT_EQ(At(dest, 16, 16), 0xFF0000FFu);
}

// With the destination forced opaque, white at alpha 0x80 over black gives red 255 * 128 >> 8 =
// 127 while alpha stays 255.
TEST(TransformedDrawTest, TrianglesOnAForcedOpaqueDestinationStayOpaque) {
    MemoryImage dest, source;
    Fill(dest, 10, 10, 0xFF000000);
    dest.ForceTransparencyMode(false, false);
    Fill(source, 2, 2, 0x80FFFFFF);
    const Lumo::TexVertex triangles[1][3] = {{{0, 0, 0, 0}, {10, 0, 1, 0}, {0, 10, 0, 1}}};
    dest.DrawTexturedTriangles(&source, triangles, 1, Rect(0, 0, 10, 10), Color::White, 0, 0, 0,
                               false);
    const uint32_t p = At(dest, 2, 2);
    EXPECT_EQ(Alpha(p), 255u);
    EXPECT_EQ(Red(p), (255u * 128) >> 8);
}

}  // namespace
