/*
 * Checks the surface drawing loops on small test surfaces in the 32-bit, 5-6-5 and 5-5-5 layouts:
 * fills, coverage spans, plain, additive and anti-aliased lines, the copy, volatile, native and
 * additive blits, rotated blits, nearest stretching, and the transformed and triangle draws. Each
 * test builds a TestSurface, draws through an SD call on its Target(), and reads the words back
 * with Get or splits them with RedOf, GreenOf and BlueOf. Tests run either once per layout through
 * the parameterised fixture, with expectations built from the surface's own bit counts, shifts and
 * Pack, or on one pinned layout with exact packed words. Several also check PaddingIntact after
 * drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "SurfaceTestSupport.h"
#include "render/surface/SurfaceLoops.h"

namespace {

using Lumo::Color;
using Lumo::Rect;
using Lumo::TRectD;
namespace SD = Lumo::SurfaceDraw;
using SurfaceTest::Layout;
using SurfaceTest::MakeImage;
using SurfaceTest::SourceOf;
using SurfaceTest::TestSurface;

// Parameterised by Layout, so each TEST_P runs once per layout; its expectations must hold at
// every bit depth, which is why they use Pack, masks and the display's channel bits rather than
// fixed words.
class SurfaceLoopsTest : public ::testing::TestWithParam<Layout> {};

// Each run is named after its layout through LayoutParamName, so a failure names the layout it
// came from.
INSTANTIATE_TEST_SUITE_P(Layouts, SurfaceLoopsTest, ::testing::ValuesIn(SurfaceTest::AllLayouts()),
                         SurfaceTest::LayoutParamName());

// ---- Fills ----

TEST(SurfaceFillTest, OpaqueWhitePlainFillPerLayout) {
    // The word that opaque white must leave on each layout: on 32 bits each channel stops one step
    // below full (0xFE), while both 16-bit layouts reach their full words.
    struct Case {
        Layout layout;
        uint32_t expected;
    } cases[] = {{Layout::Rgb32, 0x00FEFEFE}, {Layout::Rgb565, 0xFFFF}, {Layout::Rgb555, 0x7FFF}};
    for (const Case& c : cases) {
        TestSurface s(c.layout, 6, 4);
        // The filled area covers columns 1 to 3 and rows 1 to 2, as the checks at (1,1) and (3,2)
        // and the untouched (0,0) and (4,1) show.
        SD::FillRectPlain(s.Target(), Rect(1, 1, 3, 2), Color::White);
        EXPECT_EQ(s.Get(1, 1), c.expected) << SurfaceTest::LayoutName(c.layout);
        EXPECT_EQ(s.Get(3, 2), c.expected);
        EXPECT_EQ(s.Get(0, 0), 0u);
        EXPECT_EQ(s.Get(4, 1), 0u);
        EXPECT_TRUE(s.PaddingIntact());
    }
}

// Half-alpha white over black gives about half of each channel (15, 31, 15 of 31, 63, 31). Over
// white it gives 30, 62, 30, so even a white destination ends one step below full.
TEST(SurfaceFillTest, HalfWhiteOn565OverBlackAndWhite) {
    TestSurface s(Layout::Rgb565, 2, 1);
    s.Set(1, 0, 0xFFFF);
    SD::FillRectPlain(s.Target(), Rect(0, 0, 2, 1), Color(255, 255, 255, 128));
    EXPECT_EQ(s.RedOf(s.Get(0, 0)), 15u);
    EXPECT_EQ(s.GreenOf(s.Get(0, 0)), 31u);
    EXPECT_EQ(s.BlueOf(s.Get(0, 0)), 15u);
    EXPECT_EQ(s.RedOf(s.Get(1, 0)), 30u);
    EXPECT_EQ(s.GreenOf(s.Get(1, 0)), 62u);
    EXPECT_EQ(s.BlueOf(s.Get(1, 0)), 30u);
}

TEST(SurfaceFillTest, HalfWhiteOn32BitOverBlack) {
    TestSurface s(Layout::Rgb32, 1, 1);
    SD::FillRectPlain(s.Target(), Rect(0, 0, 1, 1), Color(255, 255, 255, 128));
    // t = ((((128 x 255 + 127) >> 8) + 1) x 0xFF) >> 8 = 127 per channel.
    EXPECT_EQ(s.Get(0, 0), 0x007F7F7Fu);
}

// On 5-6-5, 0x8410 is red 16, green 32, blue 16. Adding full red saturates red at 31, so the word
// becomes 0xF800 | 0x0410 = 0xFC10 and the other channels are kept.
TEST(SurfaceFillTest, AdditiveFillSaturates) {
    TestSurface s565(Layout::Rgb565, 1, 1);
    s565.Set(0, 0, 0x8410);
    SD::FillRectAdditive(s565.Target(), Rect(0, 0, 1, 1), Color(255, 0, 0, 255));
    EXPECT_EQ(s565.Get(0, 0), 0xFC10u);

    // Here 0xC0 + 0x80 and 0x80 + 0x80 overflow and 0x40 + 0xFF does too, so every channel clamps
    // to 0xFF. A second full add stays there, and the top byte stays zero.
    TestSurface s32(Layout::Rgb32, 1, 1);
    s32.Set(0, 0, 0x00C08040);
    SD::FillRectAdditive(s32.Target(), Rect(0, 0, 1, 1), Color(128, 128, 255, 255));
    EXPECT_EQ(s32.Get(0, 0), 0x00FFFFFFu);
    SD::FillRectAdditive(s32.Target(), Rect(0, 0, 1, 1), Color(255, 255, 255, 255));
    EXPECT_EQ(s32.Get(0, 0), 0x00FFFFFFu);

    // Red 16 plus 255 scaled to 5 bits clamps at 31. Green 16 plus 64 scaled to 5 bits (8) gives
    // 24, and blue gains nothing from 0.
    TestSurface s555(Layout::Rgb555, 1, 1);
    s555.Set(0, 0, 0x4210);  // 16, 16, 16
    SD::FillRectAdditive(s555.Target(), Rect(0, 0, 1, 1), Color(255, 64, 0, 255));
    EXPECT_EQ(s555.RedOf(s555.Get(0, 0)), 31u);
    EXPECT_EQ(s555.GreenOf(s555.Get(0, 0)), 16u + 8u);
    EXPECT_EQ(s555.BlueOf(s555.Get(0, 0)), 16u);
}

// Channel values of 1000 must give the same full white as 255 rather than a wrapped or
// out-of-range result.
TEST(SurfaceFillTest, ChannelsAbove255DoNotReadPastTheTables) {
    TestSurface s(Layout::Rgb565, 1, 1);
    SD::FillRectAdditive(s.Target(), Rect(0, 0, 1, 1), Color(1000, 1000, 1000, 1000));
    EXPECT_EQ(s.Get(0, 0), 0xFFFFu);
}

// ---- Coverage spans ----

TEST_P(SurfaceLoopsTest, CoveredSpansWeighByCoverage) {
    // The surface starts white everywhere, so any change is the black fill weighed by coverage.
    // Columns 0 to 3 of row 1 get coverage 0, 255, 128 and 0.
    TestSurface s(GetParam(), 4, 2);
    const uint32_t white = s.Is16() ? (GetParam() == Layout::Rgb565 ? 0xFFFF : 0x7FFF) : 0xFFFFFF;
    s.FillAll(white);
    const uint8_t coverage[4] = {0, 255, 128, 0};
    const Lumo::Span span{1, 0, 4};
    SD::FillSpansCovered(s.Target(), &span, 1, Color(0, 0, 0, 255), coverage, 0, 1, 4, 1);
    // Coverage 0 with alpha 255 gives C = 0: the pixel keeps its value.
    EXPECT_EQ(s.Get(0, 1), white);
    EXPECT_EQ(s.Get(3, 1), white);
    // Coverage 255 gives C = 255: the destination still weighs 1/256.
    const uint32_t full = s.Get(1, 1);
    const uint32_t half = s.Get(2, 1);
    // Full coverage keeps 1/256 of the destination. On 5-6-5 that is 0xF800 >> 8 = 0xF8, and
    // shifting down by 11 gives red 0, so fully covered pixels come out black.
    const int bits = s.Display().mRedBits;
    EXPECT_EQ(s.RedOf(full),
              ((((1u << bits) - 1) << s.Display().mRedShift) * 1 >> 8) >> s.Display().mRedShift);
    // Half coverage must land strictly between black and full, without pinning the exact rounding.
    EXPECT_GT(s.RedOf(half), 0u);
    EXPECT_LT(s.RedOf(half), (1u << bits) - 1);
    // Row 0 is outside the coverage map's rows and is left alone.
    EXPECT_EQ(s.Get(1, 0), white);
    EXPECT_TRUE(s.PaddingIntact());
}

// ---- Lines ----

TEST_P(SurfaceLoopsTest, LineFromOriginToFourTwoLightsItsPixels) {
    // A line from (0,0) to (4,2) is x-major, so it lights exactly one pixel per column, five in
    // all. Opaque white lands one step below full in every channel on each layout: 254 on 32 bits,
    // 30/62/30 on 5-6-5 and 30/30/30 on 5-5-5.
    TestSurface s(GetParam(), 6, 4);
    SD::DrawLinePlain(s.Target(), 0, 0, 4, 2, Color::White);
    const std::set<std::pair<int, int>> lit = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}};
    const uint32_t white = GetParam() == Layout::Rgb32    ? 0x00FEFEFE
                           : GetParam() == Layout::Rgb565 ? ((30u << 11) | (62u << 5) | 30u)
                                                          : ((30u << 10) | (30u << 5) | 30u);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(s.Get(x, y), lit.count({x, y}) ? white : 0u) << x << "," << y;
        }
    }
}

// Swapping the ends must light the same pixels, so the stepping does not depend on direction.
TEST_P(SurfaceLoopsTest, LineDrawnBackwardsLightsTheSamePixels) {
    TestSurface forward(GetParam(), 6, 6), backward(GetParam(), 6, 6);
    SD::DrawLinePlain(forward.Target(), 1, 0, 3, 5, Color::White);
    SD::DrawLinePlain(backward.Target(), 3, 5, 1, 0, Color::White);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(forward.Get(x, y), backward.Get(x, y)) << x << "," << y;
        }
    }
    int count = 0;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            count += forward.Get(x, y) != 0;
        }
    }
    // The line spans y 0 to 5, so a y-major walk must light exactly six pixels, one per row.
    EXPECT_EQ(count, 6);  // one pixel per row of a y-major line
}

// The background is F0, 10, 10. Along the diagonal, red F0 + FF clamps to FF, green 10 + 10 is 20
// and blue gains 0, giving 0x00FF2010. The off-diagonal pixel (2,1) keeps the background.
TEST(SurfaceLineTest, AdditiveLineSaturates) {
    TestSurface s(Layout::Rgb32, 4, 4);
    s.FillAll(0x00F01010);
    SD::DrawLineAdditive(s.Target(), 0, 0, 3, 3, Color(255, 16, 0, 255));
    EXPECT_EQ(s.Get(2, 2), 0x00FF2010u);
    EXPECT_EQ(s.Get(2, 1), 0x00F01010u);
}

// Both ends fall inside pixel (2,2), so the anti-aliased line must touch that pixel alone and no
// neighbour.
TEST_P(SurfaceLoopsTest, AntiAliasedLineWithCoincidentEndsDrawsOnePixel) {
    TestSurface s(GetParam(), 5, 5);
    SD::DrawLineAAPlain(s.Target(), 2.2, 2.7, 2.9, 2.1, Color::White);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            if (x == 2 && y == 2) {
                EXPECT_NE(s.Get(x, y), 0u);
            } else {
                EXPECT_EQ(s.Get(x, y), 0u) << x << "," << y;
            }
        }
    }
}

TEST(SurfaceLineTest, AntiAliasedDiagonalShadesItsNeighbours) {
    TestSurface s(Layout::Rgb32, 8, 8);
    SD::DrawLineAAPlain(s.Target(), 0, 0, 6, 3, Color::White);
    // The start is drawn at full weight (acc 0: weight 255) in the colour
    // 254: (254 x 255) >> 8 = 253.
    EXPECT_EQ(s.Get(0, 0), 0x00FDFDFDu);
    // Every column from 0 to 6 has something on its row or the one below.
    for (int x = 0; x <= 6; ++x) {
        uint32_t sum = 0;
        for (int y = 0; y < 8; ++y) {
            sum += s.Get(x, y) & 0xFF;
        }
        EXPECT_GT(sum, 0u) << x;
    }
    // The line ends at column 6, so (7,0) must stay black.
    EXPECT_EQ(s.Get(7, 0), 0u);
}

// The line runs from x 1.9 down to 1.1 across y 0.5 to 10.5, so its minor coordinate shrinks while
// staying in column 1. Every row from 0 to 10 must light that column, and the padding must
// survive.
TEST(SurfaceLineTest, AntiAliasedLineWithShrinkingMinorAxisStaysOnItsColumn) {
    TestSurface s(Layout::Rgb565, 4, 12);
    SD::DrawLineAAPlain(s.Target(), 1.9, 0.5, 1.1, 10.5, Color::White);
    for (int y = 0; y <= 10; ++y) {
        EXPECT_NE(s.Get(1, y), 0u) << y;
    }
    EXPECT_TRUE(s.PaddingIntact());
}

// ---- Blits ----

TEST(SurfaceBlitTest, VolatileOpaqueWhiteBlendsAsOneStepBelow) {
    // The volatile blit draws opaque white one step below full: 30, 61, 30 on 5-6-5, 30 each on
    // 5-5-5 and 254 on 32 bits. The image lands at x 1, so pixel 0 stays clear, and on 32 bits the
    // written pixel 2 has a zero top byte.
    auto image = MakeImage({0xFFFFFFFF, 0xFFFFFFFF}, 2, 1);
    struct Case {
        Layout layout;
        uint32_t red, green, blue;
    } cases[] = {
        {Layout::Rgb565, 30, 61, 30}, {Layout::Rgb555, 30, 30, 30}, {Layout::Rgb32, 254, 254, 254}};
    for (const Case& c : cases) {
        TestSurface s(c.layout, 3, 1);
        SD::BlitVolatile(s.Target(), SourceOf(*image, s.Display(), false), 1, 0, Rect(0, 0, 2, 1));
        EXPECT_EQ(s.RedOf(s.Get(1, 0)), c.red) << SurfaceTest::LayoutName(c.layout);
        EXPECT_EQ(s.GreenOf(s.Get(1, 0)), c.green);
        EXPECT_EQ(s.BlueOf(s.Get(1, 0)), c.blue);
        EXPECT_EQ(s.Get(0, 0), 0u);
        if (c.layout == Layout::Rgb32) {
            EXPECT_EQ(s.Get(2, 0) >> 24, 0u);
        }
    }
}

// The copy road writes opaque white exactly: the full 16-bit word, and on 32 bits the whole word
// including its top byte.
TEST(SurfaceBlitTest, NonVolatileOpaqueWhiteCopiesExactly) {
    auto image = MakeImage({0xFFFFFFFF, 0xFFFFFFFF}, 2, 1);
    TestSurface s565(Layout::Rgb565, 2, 1);
    SD::BlitCopy(s565.Target(), SourceOf(*image, s565.Display(), false), 0, 0, Rect(0, 0, 2, 1));
    EXPECT_EQ(s565.Get(0, 0), 0xFFFFu);
    auto image32 = MakeImage({0xFFFFFFFF, 0xFFFFFFFF}, 2, 1);
    TestSurface s32(Layout::Rgb32, 2, 1);
    SD::BlitCopy(s32.Target(), SourceOf(*image32, s32.Display(), false), 0, 0, Rect(0, 0, 2, 1));
    EXPECT_EQ(s32.Get(1, 0), 0xFFFFFFFFu);
}

// The opaque copy from the 16-bit form gives the pixels of the narrowing copy
// of the native words, on whole and clipped rows at both 16-bit layouts.
TEST(SurfaceBlitTest, SixteenBitRowCopyMatchesTheNarrowingCopy) {
    // Opaque pixels with varied colours fill a 37-by-5 picture. Each is copied whole and clipped
    // to an inner rectangle, at (2,1) in a surface with a two-wide border, so every border pixel
    // is compared as well.
    const int width = 37, height = 5;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x9E3779u & 0xFFFFFF);
    }
    for (Layout layout : {Layout::Rgb565, Layout::Rgb555}) {
        for (const Rect& src : {Rect(0, 0, width, height), Rect(3, 1, 29, 3)}) {
            auto image = MakeImage(pixels, width, height);
            TestSurface narrowed(layout, width + 4, height + 2);
            TestSurface copied(layout, width + 4, height + 2);
            SD::BlitSource view = SourceOf(*image, narrowed.Display(), false);
            SD::BlitCopy(narrowed.Target(), view, 2, 1, src);
            // Giving the view the picture's 16-bit native data switches BlitCopy to the row copy
            // from that form. The first copy, without it, is the narrowing reference.
            view.mNative16 = image->GetNativeData16(&copied.Display());
            ASSERT_NE(view.mNative16, nullptr);
            SD::BlitCopy(copied.Target(), view, 2, 1, src);
            for (int y = 0; y < height + 2; ++y) {
                for (int x = 0; x < width + 4; ++x) {
                    ASSERT_EQ(copied.Get(x, y), narrowed.Get(x, y)) << x << "," << y;
                }
            }
        }
    }
    // A 32-bit display has no 16-bit form.
    auto image32 = MakeImage(pixels, width, height);
    TestSurface s32(Layout::Rgb32, 2, 1);
    EXPECT_EQ(image32->GetNativeData16(&s32.Display()), nullptr);
}

// An alpha-0 source pixel leaves the destination as it was, while the opaque one is written word
// for word, alpha byte included.
TEST(SurfaceBlitTest, CopyRoadSkipsTransparentPixels) {
    auto image = MakeImage({0x00000000, 0xFF102030}, 2, 1);
    TestSurface s(Layout::Rgb32, 2, 1);
    s.FillAll(0x00ABCDEF);
    SD::BlitCopy(s.Target(), SourceOf(*image, s.Display(), false), 0, 0, Rect(0, 0, 2, 1));
    EXPECT_EQ(s.Get(0, 0), 0x00ABCDEFu);
    EXPECT_EQ(s.Get(1, 0), 0xFF102030u);
}

// Half-alpha red over black gives 0x8000, which is red 16 of 31. Half-alpha black over white
// halves each channel to 15, 31, 15.
TEST(SurfaceBlitTest, NativeRoadHalfAlphaOn565) {
    auto image = MakeImage({0x80FF0000, 0x80000000}, 2, 1);
    TestSurface s(Layout::Rgb565, 2, 1);
    s.Set(1, 0, 0xFFFF);
    SD::BlitNative(s.Target(), SourceOf(*image, s.Display(), false), 0, 0, Rect(0, 0, 2, 1),
                   Color::White, false);
    EXPECT_EQ(s.Get(0, 0), 0x8000u);
    EXPECT_EQ(s.RedOf(s.Get(1, 0)), 15u);
    EXPECT_EQ(s.GreenOf(s.Get(1, 0)), 31u);
    EXPECT_EQ(s.BlueOf(s.Get(1, 0)), 15u);
}

TEST_P(SurfaceLoopsTest, NativeRoadCopiesLongOpaqueRunsAndSkipsTransparentOnes) {
    // A 300-pixel opaque row needs runs of 255 and 45; a transparent tail follows.
    const int width = 310;
    std::vector<uint32_t> pixels(width);
    for (int x = 0; x < width; ++x) {
        pixels[x] = x < 300 ? 0xFF000000u | static_cast<uint32_t>(x * 0x010305) : 0u;
    }
    auto image = MakeImage(pixels, width, 1);
    TestSurface s(GetParam(), width + 2, 1);
    // Pixels past the 300 opaque ones are transparent, so they must keep the 0x1234 fill. Reads
    // are masked to the layout's colour bits before being compared with Pack.
    s.FillAll(0x1234);
    auto source = SourceOf(*image, s.Display(), false);
    SD::BlitNative(s.Target(), source, 1, 0, Rect(0, 0, width, 1), Color::White, false);
    for (int x = 0; x < width; ++x) {
        const uint32_t expected = x < 300 ? s.Pack(pixels[x]) : 0x1234u;
        ASSERT_EQ(s.Get(x + 1, 0) & (s.Is16() ? 0xFFFFu : 0xFFFFFFu), expected) << x;
    }
    EXPECT_EQ(s.Get(0, 0), 0x1234u);
    // Only the last 10 opaque pixels: a run of 10 starting mid-run.
    TestSurface tail(GetParam(), 10, 1);
    SD::BlitNative(tail.Target(), source, 0, 0, Rect(290, 0, 10, 1), Color::White, false);
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(tail.Get(x, 0) & (tail.Is16() ? 0xFFFFu : 0xFFFFFFu), tail.Pack(pixels[290 + x]));
    }
    EXPECT_TRUE(s.PaddingIntact());
}

// Mirroring reverses the row: the transparent last pixel lands at column 1 and stays clear, and
// the first (red) pixel lands at column 4.
TEST_P(SurfaceLoopsTest, MirroredNativeBlitReversesRows) {
    auto image = MakeImage({0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000}, 4, 1);
    TestSurface s(GetParam(), 5, 1);
    SD::BlitNative(s.Target(), SourceOf(*image, s.Display(), false), 1, 0, Rect(0, 0, 4, 1),
                   Color::White, true);
    const uint32_t mask = s.Is16() ? 0xFFFF : 0xFFFFFF;
    EXPECT_EQ(s.Get(0, 0), 0u);
    EXPECT_EQ(s.Get(1, 0), 0u);  // the transparent pixel lands on the left
    EXPECT_EQ(s.Get(2, 0) & mask, s.Pack(0xFF0000FF));
    EXPECT_EQ(s.Get(3, 0) & mask, s.Pack(0xFF00FF00));
    EXPECT_EQ(s.Get(4, 0) & mask, s.Pack(0xFFFF0000));
}

TEST_P(SurfaceLoopsTest, GreyAndColouredTintsAgreeOnGreyColours) {
    // A grey tint takes the packed grey path; the same colour through the
    // per-channel path (it differs only in red by one) gives nearly the same pixel.
    auto image = MakeImage({0xFFFFFFFF, 0x80FFFFFF}, 2, 1);
    TestSurface grey(GetParam(), 2, 1), coloured(GetParam(), 2, 1);
    auto source = SourceOf(*image, grey.Display(), false);
    SD::BlitNative(grey.Target(), source, 0, 0, Rect(0, 0, 2, 1), Color(128, 128, 128, 255), false);
    SD::BlitNative(coloured.Target(), source, 0, 0, Rect(0, 0, 2, 1), Color(129, 128, 128, 255),
                   false);
    for (int x = 0; x < 2; ++x) {
        EXPECT_NEAR(grey.GreenOf(grey.Get(x, 0)), coloured.GreenOf(coloured.Get(x, 0)), 1) << x;
        EXPECT_NEAR(grey.RedOf(grey.Get(x, 0)), coloured.RedOf(coloured.Get(x, 0)), 1) << x;
    }
    // A grey tint of 128 on opaque white gives about half of the largest green value.
    const uint32_t max = (1u << grey.Display().mGreenBits) - 1;
    EXPECT_NEAR(grey.GreenOf(grey.Get(0, 0)), max / 2, 1);
}

// A tint whose alpha is 0 must leave both the opaque and the half-alpha source pixels without
// effect.
TEST(SurfaceBlitTest, TintAlphaZeroLeavesTheDestination) {
    auto image = MakeImage({0xFFFFFFFF, 0x80FFFFFF}, 2, 1);
    TestSurface s(Layout::Rgb32, 2, 1);
    s.FillAll(0x00112233);
    SD::BlitNative(s.Target(), SourceOf(*image, s.Display(), false), 0, 0, Rect(0, 0, 2, 1),
                   Color(255, 0, 0, 0), false);
    EXPECT_EQ(s.Get(0, 0), 0x00112233u);
    EXPECT_EQ(s.Get(1, 0), 0x00112233u);
}

// The first source pixel saturates red over the 0x80 grey, raises green and leaves blue as it was.
// The opaque black pixel adds nothing, and the transparent one is skipped, so both keep the start
// value.
TEST_P(SurfaceLoopsTest, AdditiveBlitSaturatesAndSkipsBlackRuns) {
    auto image = MakeImage({0xFFFF8000, 0xFF000000, 0x00FFFFFF}, 3, 1);
    TestSurface s(GetParam(), 3, 1);
    const uint32_t start = s.Pack(0xFF808080);
    s.FillAll(start);
    SD::BlitAdditive(s.Target(), SourceOf(*image, s.Display(), true), 0, 0, Rect(0, 0, 3, 1),
                     Color::White, false);
    const uint32_t redMax = (1u << s.Display().mRedBits) - 1;
    EXPECT_EQ(s.RedOf(s.Get(0, 0)), redMax);
    EXPECT_GT(s.GreenOf(s.Get(0, 0)), s.GreenOf(start));
    EXPECT_EQ(s.BlueOf(s.Get(0, 0)), s.BlueOf(start));
    EXPECT_EQ(s.Get(1, 0), start);
    EXPECT_EQ(s.Get(2, 0), start);
    // Tinted: a red-only tint adds nothing to green.
    TestSurface t(GetParam(), 3, 1);
    t.FillAll(start);
    SD::BlitAdditive(t.Target(), SourceOf(*image, t.Display(), true), 0, 0, Rect(0, 0, 3, 1),
                     Color(255, 0, 0, 255), true);
    EXPECT_EQ(t.RedOf(t.Get(2, 0)), redMax);  // mirrored: source pixel 0 at the right
    EXPECT_EQ(t.GreenOf(t.Get(2, 0)), t.GreenOf(start));
}

// After palettizing, pixels are read through the palette: pure red and pure green give the exact
// 5-6-5 words 0xF800 and 0x07E0, and the transparent entry leaves 0.
TEST(SurfaceBlitTest, PalettizedSourcesReadThroughTheirTables) {
    auto image = MakeImage({0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0x00000000}, 4, 1);
    ASSERT_TRUE(image->Palettize());
    TestSurface s(Layout::Rgb565, 4, 1);
    SD::BlitNative(s.Target(), SourceOf(*image, s.Display(), false), 0, 0, Rect(0, 0, 4, 1),
                   Color::White, false);
    EXPECT_EQ(s.Get(0, 0), 0xF800u);
    EXPECT_EQ(s.Get(1, 0), 0x07E0u);
    EXPECT_EQ(s.Get(2, 0), 0xF800u);
    EXPECT_EQ(s.Get(3, 0), 0u);
}

// ---- Rotated ----

struct RotatedCase {
    int width, height;
};

// Clips the rotated bounds against the whole surface first and draws nothing when
// ClipRotatedBounds reports no area. Otherwise it hands that area to BlitRotated.
void DrawRotated(TestSurface& s, Lumo::MemoryImage& image, const Rect& srcRect, float x, float y,
                 double angle, float cx, float cy, const Color& color, int mode) {
    TRectD area;
    if (!Lumo::MemoryImage::ClipRotatedBounds(srcRect, x, y, cx, cy, angle,
                                              Rect(0, 0, s.Width(), s.Height()), area)) {
        return;
    }
    SD::BlitRotated(s.Target(), SourceOf(image, s.Display(), false), srcRect, area, x, y, cx, cy,
                    angle, color, mode);
}

// With no rotation at a whole position, only columns 1 to w-2 and rows 0 to h-2 are drawn. The
// outer columns and the last row stay clear.
TEST_P(SurfaceLoopsTest, RotatedAtIntegerPositionDrawsInnerColumnsAndUpperRows) {
    const int w = 6, h = 5;
    std::vector<uint32_t> pixels(w * h);
    for (int i = 0; i < w * h; ++i) {
        pixels[i] = 0xFF000000u | static_cast<uint32_t>((i * 37) << 16 | (i * 11) << 8 | i * 5);
    }
    auto image = MakeImage(pixels, w, h);
    TestSurface s(GetParam(), 12, 10);
    DrawRotated(s, *image, Rect(0, 0, w, h), 3, 2, 0.0, 0, 0, Color::White, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool drawn = x >= 1 && x <= w - 2 && y <= h - 2;
            const uint32_t d = s.Get(3 + x, 2 + y);
            if (!drawn) {
                EXPECT_EQ(d, 0u) << x << "," << y;
                continue;
            }
            // Steps 65536 and 0: the pixel's own tap weighs 254/256.
            const uint32_t p = pixels[y * w + x];
            // For example, red 200 on 5-6-5 gives 200 x 254 >> 8 = 198, and 198 >> 3 = 24.
            const uint32_t red = ((((p >> 16) & 0xFF) * 254) >> 8) >> (8 - s.Display().mRedBits);
            EXPECT_EQ(s.RedOf(d), red) << x << "," << y;
        }
    }
    EXPECT_TRUE(s.PaddingIntact());
}

// A one-texel-wide or one-texel-tall source draws nothing at any angle. A two-wide source at angle
// 0 has no inner columns either, by the rule of the previous test.
TEST_P(SurfaceLoopsTest, RotatedThinSourcesDrawNothing) {
    auto image = MakeImage(std::vector<uint32_t>(16, 0xFFFFFFFF), 4, 4);
    TestSurface s(GetParam(), 12, 12);
    DrawRotated(s, *image, Rect(0, 0, 1, 4), 4, 4, 0.3, 0.5f, 2, Color::White, 0);
    DrawRotated(s, *image, Rect(0, 0, 4, 1), 4, 4, 0.3, 2, 0.5f, Color::White, 0);
    DrawRotated(s, *image, Rect(0, 0, 2, 4), 4, 4, 0.0, 0, 0, Color::White, 0);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            EXPECT_EQ(s.Get(x, y), 0u) << x << "," << y;
        }
    }
}

// A quarter turn of the 8-by-8 square about its centre, placed at (6,6), must stay within columns
// and rows 5 to 15 and light more than 25 pixels there.
TEST_P(SurfaceLoopsTest, RotatedQuarterTurnStaysInsideTheSource) {
    auto image = MakeImage(std::vector<uint32_t>(64, 0xFFFFFFFF), 8, 8);
    TestSurface s(GetParam(), 20, 20);
    DrawRotated(s, *image, Rect(0, 0, 8, 8), 6, 6, M_PI / 2, 4, 4, Color::White, 0);
    int lit = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            lit += s.Get(x, y) != 0;
            if (x < 5 || x > 15 || y < 5 || y > 15) {
                EXPECT_EQ(s.Get(x, y), 0u) << x << "," << y;
            }
        }
    }
    EXPECT_GT(lit, 25);
}

TEST(SurfaceRotateTest, QuarterTurnMovesRightOfCentreUpwards) {
    // A single bright column right of the centre ends up as a row above it.
    std::vector<uint32_t> pixels(64, 0xFF000000);
    for (int y = 0; y < 8; ++y) {
        pixels[y * 8 + 6] = 0xFFFFFFFF;
    }
    auto image = MakeImage(pixels, 8, 8);
    TestSurface s(Layout::Rgb32, 24, 24);
    DrawRotated(s, *image, Rect(0, 0, 8, 8), 8, 8, M_PI / 2, 4, 4, Color::White, 0);
    // Centre lands at (12, 12); source x = 6 is 2 right of it, so it shows at y = 10.
    EXPECT_GT(s.Get(12, 10) & 0xFF, 200u);
    EXPECT_LT(s.Get(12, 14) & 0xFF, 50u);
}

// Mode 2 adds like the additive blit: red saturates inside the square, and (0,0), outside it,
// keeps the start value.
TEST_P(SurfaceLoopsTest, RotatedAdditiveAndTintedModes) {
    auto image = MakeImage(std::vector<uint32_t>(64, 0xFFFFFFFF), 8, 8);
    TestSurface s(GetParam(), 12, 12);
    const uint32_t start = s.Pack(0xFF808080);
    s.FillAll(start);
    // Mode 2 is additive as well.
    DrawRotated(s, *image, Rect(0, 0, 8, 8), 2, 2, 0.0, 0, 0, Color::White, 2);
    EXPECT_EQ(s.RedOf(s.Get(4, 4)), (1u << s.Display().mRedBits) - 1);
    EXPECT_EQ(s.Get(0, 0), start);
    // A tint of alpha 0 in mode 0 leaves the destination.
    TestSurface t(GetParam(), 12, 12);
    t.FillAll(start);
    DrawRotated(t, *image, Rect(0, 0, 8, 8), 2, 2, 0.4, 4, 4, Color(255, 0, 0, 0), 0);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            EXPECT_EQ(t.Get(x, y), start) << x << "," << y;
        }
    }
    // A red tint keeps red and removes green.
    TestSurface r(GetParam(), 12, 12);
    // A red tint at full alpha on white keeps red within a tenth of full and drops green to zero.
    DrawRotated(r, *image, Rect(0, 0, 8, 8), 2, 2, 0.0, 0, 0, Color(255, 0, 0, 255), 0);
    EXPECT_GT(r.RedOf(r.Get(4, 4)), ((1u << r.Display().mRedBits) - 1) * 9 / 10);
    EXPECT_EQ(r.GreenOf(r.Get(4, 4)), 0u);
}

// The background's top byte is set, but the drawn pixel comes out with a zero top byte: 255 x 254
// >> 8 = 253 gives 0x00FDFDFD. Pixels outside keep 0xFF000000.
TEST(SurfaceRotateTest, UntintedRotatedOn32BitClearsTheTopByte) {
    auto image = MakeImage(std::vector<uint32_t>(16, 0xFFFFFFFF), 4, 4);
    TestSurface s(Layout::Rgb32, 8, 8);
    s.FillAll(0xFF000000);
    DrawRotated(s, *image, Rect(0, 0, 4, 4), 2, 2, 0.0, 0, 0, Color::White, 0);
    EXPECT_EQ(s.Get(3, 2), 0x00FDFDFDu);
    EXPECT_EQ(s.Get(0, 0), 0xFF000000u);
}

// The same pixels, once as ARGB and once palettized, are drawn at a fractional x and an angle. The
// two surfaces must match word for word.
TEST(SurfaceRotateTest, PaletteAndArgbSourcesDrawAlike) {
    std::vector<uint32_t> pixels(36);
    for (int i = 0; i < 36; ++i) {
        pixels[i] = (i % 3 == 0) ? 0xFFFF0000 : (i % 3 == 1 ? 0xFF00FF00 : 0x800000FF);
    }
    auto argb = MakeImage(pixels, 6, 6);
    auto palette = MakeImage(pixels, 6, 6);
    ASSERT_TRUE(palette->Palettize());
    TestSurface a(Layout::Rgb565, 14, 14), b(Layout::Rgb565, 14, 14);
    DrawRotated(a, *argb, Rect(0, 0, 6, 6), 3.5f, 4, 0.7, 3, 3, Color::White, 0);
    DrawRotated(b, *palette, Rect(0, 0, 6, 6), 3.5f, 4, 0.7, 3, 3, Color::White, 0);
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 14; ++x) {
            EXPECT_EQ(a.Get(x, y), b.Get(x, y)) << x << "," << y;
        }
    }
}

// ---- Stretch ----

TEST_P(SurfaceLoopsTest, QuickStretchRepeatsTheNearestPixel) {
    // A 2-by-2 source stretched to 4 by 4 at (1,1) repeats each texel over a 2-by-2 block, chosen
    // by x / 2 and y / 2.
    const std::vector<uint32_t> pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    auto image = MakeImage(pixels, 2, 2);
    TestSurface s(GetParam(), 6, 6);
    SD::StretchNearest(s.Target(), SourceOf(*image, s.Display(), false), Rect(1, 1, 4, 4),
                       TRectD(0, 0, 2, 2), Color::White, 0, false);
    const uint32_t mask = s.Is16() ? 0xFFFF : 0xFFFFFF;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(s.Get(1 + x, 1 + y) & mask, s.Pack(pixels[(y / 2) * 2 + x / 2]))
                << x << "," << y;
        }
    }
    EXPECT_EQ(s.Get(0, 0), 0u);
    EXPECT_EQ(s.Get(5, 5), 0u);
    // Mirrored: the left column of the source lands on the right.
    TestSurface m(GetParam(), 4, 4);
    SD::StretchNearest(m.Target(), SourceOf(*image, m.Display(), false), Rect(0, 0, 4, 4),
                       TRectD(0, 0, 2, 2), Color::White, 0, true);
    EXPECT_EQ(m.Get(3, 0) & mask, m.Pack(pixels[0]));
    EXPECT_EQ(m.Get(0, 3) & mask, m.Pack(pixels[3]));
    EXPECT_TRUE(s.PaddingIntact());
}

TEST(SurfaceStretchTest, QuickStretchTintAndAdditive) {
    auto image = MakeImage({0xFFFFFFFF, 0x00FFFFFF}, 2, 1);
    TestSurface s(Layout::Rgb32, 4, 1);
    s.FillAll(0x00404040);
    SD::StretchNearest(s.Target(), SourceOf(*image, s.Display(), false), Rect(0, 0, 4, 1),
                       TRectD(0, 0, 2, 1), Color(255, 0, 0, 255), 0, false);
    // Red kept (one step lost to the 1/256 the destination keeps), green and
    // blue tinted away.
    EXPECT_EQ(s.Get(0, 0), 0x00FE0000u);
    EXPECT_EQ(s.Get(3, 0), 0x00404040u);  // transparent pixel skipped
    TestSurface a(Layout::Rgb32, 4, 1);
    a.FillAll(0x00404040);
    SD::StretchNearest(a.Target(), SourceOf(*image, a.Display(), false), Rect(0, 0, 4, 1),
                       TRectD(0, 0, 2, 1), Color::White, 1, false);
    // Mode 1 adds the white texel, saturating the grey to 0x00FFFFFF, while the transparent texel
    // leaves the background.
    EXPECT_EQ(a.Get(1, 0), 0x00FFFFFFu);
    EXPECT_EQ(a.Get(2, 0), 0x00404040u);
}

// ---- Matrix and triangles through the rasteriser ----

TEST_P(SurfaceLoopsTest, MatrixBlitIsVisible) {
    // A red 4-by-4 texture scaled by 2 at (8,8) must cover (8,8) and (5,5) and leave the blue
    // background at (1,1) and (14,14). Only the colour bits are compared.
    std::vector<uint32_t> pixels(16, 0xFFFF0000);
    auto image = MakeImage(pixels, 4, 4);
    TestSurface s(GetParam(), 16, 16);
    const uint32_t background = s.Pack(0xFF0000FF);
    s.FillAll(background);
    Lumo::Matrix3 m;
    m.Scale(2, 2);
    SD::TextureSource texture{image->AccessPixels(), 4, 4, false};
    SD::DrawTransformed(s.Target(), texture, 8, 8, m, Rect(0, 0, 16, 16), Color::White,
                        Rect(0, 0, 4, 4), false);
    const uint32_t mask = s.Is16() ? 0xFFFF : 0xFFFFFF;
    EXPECT_EQ(s.Get(8, 8) & mask, s.Pack(0xFFFF0000));
    EXPECT_EQ(s.Get(5, 5) & mask, s.Pack(0xFFFF0000));
    EXPECT_EQ(s.Get(1, 1), background);
    EXPECT_EQ(s.Get(14, 14), background);
    EXPECT_TRUE(s.PaddingIntact());
}

// The triangle (0,0), (8,0), (0,8) must paint (1,1) with the texture's green, and leave (8,8) and
// (9,0), outside its hypotenuse, on the background.
TEST_P(SurfaceLoopsTest, TexturedTrianglesDrawAndKeepTheRest) {
    std::vector<uint32_t> pixels(4, 0xFF00FF00);
    auto image = MakeImage(pixels, 2, 2);
    TestSurface s(GetParam(), 10, 10);
    const uint32_t background = s.Pack(0xFF102030);
    s.FillAll(background);
    const Lumo::TexVertex triangles[1][3] = {
        {Lumo::TexVertex(0, 0, 0, 0), Lumo::TexVertex(8, 0, 1, 0), Lumo::TexVertex(0, 8, 0, 1)}};
    SD::TextureSource texture{image->AccessPixels(), 2, 2, false};
    SD::DrawTexturedTriangles(s.Target(), texture, triangles, 1, Rect(0, 0, 10, 10), Color::White,
                              0.5f, 0.5f, false);
    const uint32_t mask = s.Is16() ? 0xFFFF : 0xFFFFFF;
    EXPECT_EQ(s.Get(1, 1) & mask, s.Pack(0xFF00FF00));
    EXPECT_EQ(s.Get(8, 8), background);
    EXPECT_EQ(s.Get(9, 0), background);
}

}  // namespace
