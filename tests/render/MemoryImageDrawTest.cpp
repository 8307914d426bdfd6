/*
 * Checks MemoryImage's software drawing (FillRect, ClearRect, DrawLine, DrawLineAA,
 * FillSpansCovered and Blit) and PixelBlend's division-free helpers against exact pixel values.
 * Pixels are 32-bit ARGB words that the small helpers build and split; Fill and SetBits load a
 * picture, and At reads one pixel back through AccessPixels. RefOver and RefBlitPlain restate the
 * blend formulas with plain integer divisions, and the random-picture tests compare every pixel
 * with them, both inside and outside the drawn area. The last argument of the drawing calls picks
 * the blend: 0 gives the normal blend and 1 adds the colour, as the expected values show.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/MemoryImage.h"
#include "render/PixelBlend.h"

namespace Lumo {
namespace {

// Alpha goes in the top byte; each argument must be at most 255, or it spills into the next
// channel.
uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}
uint32_t A(uint32_t p) {
    return p >> 24;
}
uint32_t R(uint32_t p) {
    return (p >> 16) & 0xFF;
}
uint32_t G(uint32_t p) {
    return (p >> 8) & 0xFF;
}
uint32_t B(uint32_t p) {
    return p & 0xFF;
}

// SetBits keeps its own copy of the pixels, so the local vector may end with this call.
void Fill(MemoryImage& image, int width, int height, uint32_t pixel) {
    std::vector<uint32_t> pixels(width * height, pixel);
    image.SetBits(pixels.data(), width, height, true);
}

uint32_t At(MemoryImage& image, int x, int y) {
    // The index is row-major, y × width + x; AccessPixels is called on every read because a
    // palettized or purged image rebuilds its pixels on demand.
    return image.AccessPixels()[y * image.mWidth + x];
}

// ---- The reference formulas, written out with plain divisions ----

// Alpha-over blend of a colour (channels c, effective alpha s) into d.
uint32_t RefOver(uint32_t d, uint32_t cr, uint32_t cg, uint32_t cb, uint32_t s, bool blitBlue) {
    const uint32_t da = A(d);
    // The result's alpha is da plus the share of the remaining coverage that s fills: with da 0
    // and s 128 it is 255·128/255 = 128, and da 255 stays 255 for any s.
    const uint32_t outA = da + (255 - da) * s / 255;
    // g is the colour's weight out of 255 within the result. outA is at least 1 because every
    // caller passes s ≥ 1, so the division cannot hit zero. With da 0, g comes out at 255 and the
    // colour almost wholly replaces d's channels.
    const uint32_t g = s * 255 / outA;
    const uint32_t r = (R(d) * (256 - g) + cr * g) / 256;
    const uint32_t gr = (G(d) * (256 - g) + cg * g) / 256;
    // In the blit rounding, blue is floored in two separate terms rather than as one sum, so it
    // can come out one lower than the red and green form would give for the same inputs.
    const uint32_t b =
        blitBlue ? B(d) * (256 - g) / 256 + cb * g / 256 : (B(d) * (256 - g) + cb * g) / 256;
    return Argb(outA, r, gr, b);
}

// The normal blit of one source pixel p onto d, as the three cases define it.
uint32_t RefBlitPlain(uint32_t d, uint32_t p, const Color& color, bool opaqueDest) {
    const uint32_t a = A(p);
    // White on an opaque destination: a fully opaque source pixel is copied, a fully transparent
    // one leaves d, and anything in between mixes by a/256 while the alpha stays 255.
    if (color == Color::White) {
        if (opaqueDest) {
            if (a == 255) {
                return p;
            }
            if (a == 0) {
                return d;
            }
            return Argb(255, (R(d) * (256 - a) + R(p) * a) / 256,
                        (G(d) * (256 - a) + G(p) * a) / 256,
                        B(d) * (256 - a) / 256 + B(p) * a / 256);
        }
        // White on a translucent destination uses the alpha-over formula with the source alpha as
        // s and the blit's split rounding for blue.
        return a == 0 ? d : RefOver(d, R(p), G(p), B(p), a, true);
    }
    // Any other colour scales the source alpha by the colour's alpha, so an a of 128 with a colour
    // alpha of 200 gives s = 100; an s of 0 leaves d.
    const uint32_t s = a * color.mAlpha / 255;
    if (s == 0) {
        return d;
    }
    const uint32_t da = A(d);
    const uint32_t outA = da + (255 - da) * s / 255;
    const uint32_t g = s * 255 / outA;
    // The source channel is weighted by the tint t and by g, each out of 256 through the two
    // divisions, and the destination channel by 256 − g.
    auto channel = [&](uint32_t c, uint32_t t, uint32_t dc) {
        return (c * t * g / 256 + dc * (256 - g)) / 256;
    };
    return Argb(outA, channel(R(p), color.mRed, R(d)), channel(G(p), color.mGreen, G(d)),
                channel(B(p), color.mBlue, B(d)));
}

// Div255 must agree with x / 255 for every x below 65535, and DivSmall with n / d for every
// divisor 1..255 and numerator below 65536; these are the only ranges checked here.
TEST(PixelBlendTest, DivisionFreeHelpersAreExact) {
    for (uint32_t x = 0; x < 65535; ++x) {
        ASSERT_EQ(PixelBlend::Div255(x), x / 255) << x;
    }
    for (uint32_t d = 1; d < 256; ++d) {
        for (uint32_t n = 0; n < 65536; ++n) {
            ASSERT_EQ(PixelBlend::DivSmall(n, d), n / d) << n << "/" << d;
        }
    }
}

// Every destination alpha is paired with every source alpha 1..255, using fixed colours. OverPixel
// takes the channels and s separately, while OverPixelBlit takes a source pixel whose alpha equals
// s. Each must match its own RefOver rounding.
TEST(PixelBlendTest, OverMatchesReferenceForEveryAlphaPair) {
    for (uint32_t da = 0; da < 256; ++da) {
        for (uint32_t s = 1; s < 256; ++s) {
            const uint32_t d = Argb(da, 200, 17, 99);
            ASSERT_EQ(PixelBlend::OverPixel(d, 3, 250, 128, s), RefOver(d, 3, 250, 128, s, false));
            ASSERT_EQ(PixelBlend::OverPixelBlit(d, Argb(s, 3, 250, 129), s),
                      RefOver(d, 3, 250, 129, s, true));
        }
    }
}

// On opaque white, g = 128·255/255 = 128, so red and green become 255·128/256 = 127 and blue
// (255·128 + 255·128)/256 = 255; the pixel outside the rectangle keeps its white.
TEST(MemoryImageDrawTest, FillRectHalfBlueOnOpaqueWhite) {
    MemoryImage image(nullptr);
    Fill(image, 2, 2, 0xFFFFFFFF);
    image.FillRect(Rect(0, 0, 1, 1), Color(0, 0, 255, 128), 0);
    EXPECT_EQ(At(image, 0, 0), Argb(255, 127, 127, 255));
    EXPECT_EQ(At(image, 1, 0), 0xFFFFFFFFu);
}

TEST(MemoryImageDrawTest, FillRectOnTransparentAndOpaque) {
    MemoryImage image(nullptr);
    image.SetSize(3, 1);
    image.FillRect(Rect(0, 0, 1, 1), Color(200, 100, 10, 128), 0);
    // On transparent black, outA = 128 and g = 128·255/128 = 255, so each channel becomes
    // c·255/256: 200 → 199, 100 → 99, 10 → 9.
    EXPECT_EQ(At(image, 0, 0), Argb(128, 199, 99, 9));
    // A colour with alpha 255 is written unchanged, whereas the over formula would give 1·255/256
    // = 0 for red, so opaque fills do not go through that formula.
    image.FillRect(Rect(1, 0, 2, 1), Color(1, 2, 3, 255), 0);
    EXPECT_EQ(At(image, 1, 0), 0xFF010203u);
    EXPECT_EQ(At(image, 2, 0), 0xFF010203u);
}

// A translucent fill over random pictures, wholly opaque, wholly translucent
// and mixed (rows of both), against the alpha-over reference pixel by pixel.
TEST(MemoryImageDrawTest, TranslucentFillMatchesReferenceOnRandomImages) {
    struct Case {
        const char* name;
        // The chance, in quarters, that a pixel gets alpha 255: 4 gives only opaque pixels, 0
        // gives only alphas 0..254, and 3 mixes both.
        int opaqueShare;  // of 4 pixels
    } cases[] = {{"opaque", 4}, {"translucent", 0}, {"mixed", 3}};
    // A fixed seed draws the same pictures on every run, so a failure repeats.
    std::mt19937 random(4321);
    const int width = 53, height = 9;
    const Rect area(2, 1, 50, 7);
    for (const Case& c : cases) {
        // Alphas 77, 1 and 254 cover a middle, the smallest and the largest translucent value; 255
        // is left out because an opaque fill does not follow RefOver.
        for (const Color& color : {Color(0, 0, 0, 77), Color(255, 128, 9, 1), Color(13, 250, 99, 254)}) {
            std::vector<uint32_t> before(width * height);
            for (uint32_t& p : before) {
                // The second draw happens only for pixels that are not made opaque, so the picture
                // depends on the case's share as well as on the seed.
                const uint32_t alpha = static_cast<int>(random() % 4) < c.opaqueShare
                                           ? 255
                                           : static_cast<uint32_t>(random() % 255);
                p = (alpha << 24) | (random() & 0xFFFFFF);
            }
            MemoryImage image(nullptr);
            image.SetBits(before.data(), width, height, true);
            image.FillRect(area, color, 0);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const uint32_t d = before[y * width + x];
                    // Rect(2, 1, 50, 7) covers x 2..51 and y 1..7 of the 53×9 picture, leaving an
                    // untouched border on every side to check.
                    const bool inside = x >= area.mX && y >= area.mY &&
                                        x < area.mX + area.mWidth && y < area.mY + area.mHeight;
                    const uint32_t expected =
                        inside
                            ? RefOver(d, color.mRed, color.mGreen, color.mBlue, color.mAlpha, false)
                            : d;
                    ASSERT_EQ(At(image, x, y), expected)
                        << c.name << " alpha " << color.mAlpha << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(MemoryImageDrawTest, ClearRectMakesTransparentBlack) {
    MemoryImage image(nullptr);
    Fill(image, 3, 1, 0xFFFFFFFF);
    image.ClearRect(Rect(1, 0, 2, 1));
    EXPECT_EQ(At(image, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(At(image, 1, 0), 0u);
    EXPECT_EQ(At(image, 2, 0), 0u);
}

// White at alpha 255 on transparent black gives 255·255/256 = 254 in each colour channel under the
// over formula, hence 0xFFFEFEFE. The line from (0,0) to (4,2) steps down once every two columns,
// and all other pixels stay 0.
TEST(MemoryImageDrawTest, OpaqueWhiteLineIs254) {
    MemoryImage image(nullptr);
    image.SetSize(5, 3);
    image.DrawLine(0, 0, 4, 2, Color::White, 0);
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const bool on =
                std::find(expected.begin(), expected.end(), std::make_pair(x, y)) != expected.end();
            EXPECT_EQ(At(image, x, y), on ? 0xFFFEFEFEu : 0u) << x << "," << y;
        }
    }
}

TEST(MemoryImageDrawTest, TranslucentLineMixesAndMakesOpaque) {
    MemoryImage image(nullptr);
    // The destination alpha is 0; a fill here would follow RefOver and keep a partial alpha of
    // 128, but the line pixel must come out opaque.
    Fill(image, 3, 3, Argb(0, 100, 100, 100));
    image.DrawLine(0, 0, 2, 2, Color(255, 0, 0, 128), 0);
    // Colour part: floor((floor((255 x 128 + 128) / 256) x 255 + 127.5) / 256) = 127;
    // destination part: floor((100 x 128 + 127.5) / 256) = 50 (blue: + 127, also 50).
    EXPECT_EQ(At(image, 1, 1), Argb(255, 127 + 50, 50, 50));
}

// A horizontal line drawn right to left must change all four pixels of row 1 and nothing in row 0,
// and both modes must give the same pixels.
TEST(MemoryImageDrawTest, StraightLinesAreFillsInEitherMode) {
    MemoryImage normal(nullptr);
    MemoryImage additive(nullptr);
    Fill(normal, 4, 2, 0xFF808080);
    Fill(additive, 4, 2, 0xFF808080);
    normal.DrawLine(3, 1, 0, 1, Color(255, 0, 0, 128), 0);
    additive.DrawLine(3, 1, 0, 1, Color(255, 0, 0, 128), 1);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(At(normal, x, 1), At(additive, x, 1));
        EXPECT_NE(At(normal, x, 1), 0xFF808080u);
        EXPECT_EQ(At(normal, x, 0), 0xFF808080u);
    }
}

TEST(MemoryImageDrawTest, SlantedAdditiveLineAddsAndSaturates) {
    MemoryImage image(nullptr);
    // Each channel of 200 leaves room for 55. The first line adds 50 and 25 and makes the pixel
    // opaque; the second, at full alpha, adds 100 and 50 and saturates red and green at 255, while
    // blue (colour 0) stays at 200.
    Fill(image, 5, 3, Argb(0x80, 200, 200, 200));
    image.DrawLine(0, 0, 4, 2, Color(100, 50, 0, 128), 1);
    // Adds floor(c x 128 / 255): 50 and 25.
    EXPECT_EQ(At(image, 2, 1), Argb(255, 250, 225, 200));
    image.DrawLine(0, 0, 4, 2, Color(100, 50, 0, 255), 1);
    EXPECT_EQ(At(image, 2, 1), Argb(255, 255, 255, 200));
    // (2,0) is off the line's path, so it keeps its alpha 0x80 and its colour.
    EXPECT_EQ(At(image, 2, 0), Argb(0x80, 200, 200, 200));
}

// A 45° line passes through the pixel centres, so it gives the same one-pixel diagonal at 254 as
// the plain opaque line, and no neighbour gets any coverage.
TEST(MemoryImageDrawTest, AntiAliasedDiagonal) {
    MemoryImage image(nullptr);
    image.SetSize(4, 4);
    image.DrawLineAA(0, 0, 3, 3, Color::White, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(At(image, x, y), x == y ? 0xFFFEFEFEu : 0u) << x << "," << y;
        }
    }
}

// An additive, slanted, anti-aliased line changes no pixel, yet it still raises mBitsChangedCount
// by exactly one.
TEST(MemoryImageDrawTest, SlantedAdditiveAntiAliasedLineDrawsNothing) {
    MemoryImage image(nullptr);
    Fill(image, 4, 4, 0xFF000000);
    const int before = image.mBitsChangedCount;
    image.DrawLineAA(0, 0, 3, 2, Color::White, 1);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(image.mBits[i], 0xFF000000u);
    }
    EXPECT_EQ(image.mBitsChangedCount, before + 1);
}

TEST(MemoryImageDrawTest, CoveredSpansWeighByCoverage) {
    MemoryImage image(nullptr);
    Fill(image, 3, 1, 0xFFFFFFFF);
    const uint8_t coverage[] = {0, 255, 127};
    const Span span{0, 0, 3};
    // Each pixel's effective alpha is the colour's alpha weighted by that pixel's coverage byte.
    image.FillSpansCovered(&span, 1, Color(0, 0, 0, 255), 0, coverage, 0, 0, 3, 1);
    EXPECT_EQ(At(image, 0, 0), 0xFFFFFFFFu);  // coverage 0: effective alpha 0
    EXPECT_EQ(At(image, 1, 0), 0xFF000000u);  // coverage 255: the full colour alpha
    // Coverage 127: s = 255 x 128 >> 8 = 127; g = 127; 255 x 129 / 256 = 128.
    EXPECT_EQ(At(image, 2, 0), 0xFF808080u);
}

TEST(MemoryImageDrawTest, WhiteBlitOfHalfTransparentSourceOnOpaqueDestination) {
    MemoryImage source(nullptr);
    Fill(source, 2, 1, Argb(128, 255, 0, 255));
    MemoryImage dest(nullptr);
    Fill(dest, 2, 1, Argb(255, 0, 255, 1));
    dest.Blit(&source, 0, 0, Rect(0, 0, 2, 1), Color::White, 0);
    // The blit marks the source image as drawn.
    EXPECT_TRUE(source.mDrawn);
    // The opaque-destination mix with a = 128 gives red (0·128 + 255·128)/256 = 127 and green
    // 255·128/256 = 127. Blue is floored in two parts: 1·128/256 = 0 plus 255·128/256 = 127.
    EXPECT_EQ(At(dest, 0, 0), Argb(255, 127, 127, 0 + 127));
}

TEST(MemoryImageDrawTest, WhiteAdditiveBlitAddsTransparentPixelsOfSourceWithoutPartialAlpha) {
    MemoryImage source(nullptr);
    const uint32_t pixels[] = {0x00102030, 0xFF102030};
    source.SetBits(pixels, 2, 1, true);
    MemoryImage dest(nullptr);
    Fill(dest, 2, 1, Argb(0x40, 0xF8, 1, 2));
    dest.Blit(&source, 0, 0, Rect(0, 0, 2, 1), Color::White, 1);
    // Both pixels add their full colour whatever their alpha: red 0xF8 + 0x10 saturates at 0xFF,
    // green 1 + 0x20 = 0x21 and blue 2 + 0x30 = 0x32, while the destination alpha 0x40 is kept.
    EXPECT_EQ(At(dest, 0, 0), Argb(0x40, 0xFF, 0x21, 0x32));
    EXPECT_EQ(At(dest, 1, 0), Argb(0x40, 0xFF, 0x21, 0x32));
}

TEST(MemoryImageDrawTest, AdditiveBlitWithPartialAlphaAndTint) {
    MemoryImage source(nullptr);
    const uint32_t pixels[] = {Argb(128, 200, 100, 50)};
    source.SetBits(pixels, 1, 1, true);
    MemoryImage white(nullptr);
    Fill(white, 1, 1, 0xFF000000);
    white.Blit(&source, 0, 0, Rect(0, 0, 1, 1), Color::White, 1);
    // A source alpha of 128 halves what is added to black: 200 → 100, 100 → 50, 50 → 25.
    EXPECT_EQ(At(white, 0, 0), Argb(255, 100, 50, 25));

    MemoryImage tinted(nullptr);
    Fill(tinted, 1, 1, 0xFF000000);
    tinted.Blit(&source, 0, 0, Rect(0, 0, 1, 1), Color(255, 128, 0, 255), 1);
    // k = 255, 128, 0; floor(c k a / 65536).
    EXPECT_EQ(At(tinted, 0, 0), Argb(255, 200 * 255 * 128 / 65536, 100 * 128 * 128 / 65536, 0));
}

// Not a memory image: the software blit has nothing to read.
class ForeignImage : public Image {};

// Blit reads pixels only from memory images; any other Image leaves the destination unchanged, but
// it is still flagged as drawn.
TEST(MemoryImageDrawTest, BlitFromForeignImageDrawsNothing) {
    ForeignImage foreign;
    foreign.mWidth = 1;
    foreign.mHeight = 1;
    MemoryImage dest(nullptr);
    Fill(dest, 1, 1, 0xFF123456);
    dest.Blit(&foreign, 0, 0, Rect(0, 0, 1, 1), Color::White, 0);
    EXPECT_TRUE(foreign.mDrawn);
    EXPECT_EQ(At(dest, 0, 0), 0xFF123456u);
}

// Rect(0, 1, 2, 1) picks source row 1 (the pixels ending in 3 and 4) and places it with its left
// end at (1,2); the row above stays black.
TEST(MemoryImageDrawTest, BlitPlacesSourceRectangle) {
    MemoryImage source(nullptr);
    const uint32_t pixels[] = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004};
    source.SetBits(pixels, 2, 2, true);
    MemoryImage dest(nullptr);
    Fill(dest, 3, 3, 0xFF000000);
    dest.Blit(&source, 1, 2, Rect(0, 1, 2, 1), Color::White, 0);
    EXPECT_EQ(At(dest, 1, 2), 0xFF000003u);
    EXPECT_EQ(At(dest, 2, 2), 0xFF000004u);
    EXPECT_EQ(At(dest, 1, 1), 0xFF000000u);
}

// The 10×10 source rectangle, placed at (−1,−1), overreaches both images. The blit is clipped to
// the 2×2 destination and turns it white, and the guard word after the last pixel, at index 4,
// must be left intact.
TEST(MemoryImageDrawTest, BlitOutsideTheImagesWritesNothingOutside) {
    MemoryImage source(nullptr);
    Fill(source, 4, 4, 0xFFFFFFFF);
    MemoryImage dest(nullptr);
    Fill(dest, 2, 2, 0xFF000000);
    dest.Blit(&source, -1, -1, Rect(0, 0, 10, 10), Color::White, 0);
    EXPECT_EQ(At(dest, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(At(dest, 1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(dest.mBits[4], MemoryImage::kBitsGuard);
}

// opaqueDest keeps every destination alpha at 255, which sends white blits into the copy-or-mix
// path; palettized turns the source into its palette form before the blit.
struct BlitCase {
    const char* name;
    Color color;
    bool opaqueDest;
    bool palettized;
};

// Random pictures through every road of the normal blit, pixel for pixel against
// the formulas written out with plain divisions.
TEST(MemoryImageDrawTest, PlainBlitMatchesReferenceOnRandomImages) {
    const BlitCase cases[] = {
        {"white opaque dest", Color::White, true, false},
        {"white opaque dest, palette", Color::White, true, true},
        {"white translucent dest", Color::White, false, false},
        {"grey tint", Color(128, 128, 128, 200), false, false},
        {"colour tint", Color(255, 10, 128, 255), true, false},
        {"colour tint, palette", Color(30, 200, 90, 77), false, true},
    };
    std::mt19937 random(1234);
    const int width = 37, height = 23;
    for (const BlitCase& c : cases) {
        std::vector<uint32_t> src(width * height), dst(width * height);
        for (int i = 0; i < width * height; ++i) {
            // Runs of alpha classes, as real pictures have, with a few colours when palettized.
            const uint32_t roll = random() % 8;
            // Palettized pictures use only the partial alphas 77 and 128 and four colours, so
            // together with 255 and 0 there are at most 16 distinct pixels, well within what
            // Palettize accepts.
            const uint32_t partial = c.palettized ? 77 + 51 * (roll & 1) : random() % 256;
            // A roll of 0..2 gives an opaque pixel, 3..4 a transparent one and 5..7 a partial
            // alpha, so about 3/8 of the pixels are opaque.
            const uint32_t alpha = roll < 3 ? 255 : (roll < 5 ? 0 : partial);
            const uint32_t rgb = c.palettized ? (random() % 4) * 0x3F2F1F : random() & 0xFFFFFF;
            src[i] = (alpha << 24) | rgb;
            dst[i] = ((c.opaqueDest ? 255u : random() % 256) << 24) | (random() & 0xFFFFFF);
        }
        MemoryImage source(nullptr);
        source.SetBits(src.data(), width, height, true);
        if (c.palettized) {
            ASSERT_TRUE(source.Palettize()) << c.name;
        }
        MemoryImage dest(nullptr);
        dest.SetBits(dst.data(), width, height, true);
        // The part (3, 2, 30, 19), placed at (5,4), covers destination x 5..34 and y 4..22, so the
        // source coordinates reach at most x 32 and y 20 and stay inside the 37×23 picture.
        const Rect part(3, 2, 30, 19);
        dest.Blit(&source, 5, 4, part, c.color, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int sx = x - 5 + part.mX, sy = y - 4 + part.mY;
                const bool inside = x >= 5 && y >= 4 && x < 5 + part.mWidth && y < 4 + part.mHeight;
                const uint32_t before = dst[y * width + x];
                const uint32_t expected =
                    inside && sx < width && sy < height
                        ? RefBlitPlain(before, src[sy * width + sx], c.color, c.opaqueDest)
                        : before;
                ASSERT_EQ(At(dest, x, y), expected) << c.name << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace Lumo
