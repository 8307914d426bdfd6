// The vectorised rows of the surface loops against plain per-channel
// reference arithmetic on random pictures: additive runs with the saturation
// tables, the 16-bit copy, and the rotated blit's bilinear sample and blends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "SurfaceTestSupport.h"
#include "render/surface/SurfaceLoops.h"
#include "render/surface/SurfaceRoad.h"

namespace {

using Lumo::Color;
using Lumo::Rect;
using Lumo::TRectD;
namespace SD = Lumo::SurfaceDraw;
using SurfaceTest::Layout;
using SurfaceTest::MakeImage;
using SurfaceTest::SourceOf;
using SurfaceTest::TestSurface;

// The instantiation below runs every test in this suite once for each layout that AllLayouts
// returns, so each expected value is built from the channel masks of the display under test.
class SurfaceReferenceTest : public ::testing::TestWithParam<Layout> {};

INSTANTIATE_TEST_SUITE_P(Layouts, SurfaceReferenceTest,
                         ::testing::ValuesIn(SurfaceTest::AllLayouts()),
                         SurfaceTest::LayoutParamName());

// Random pixels, with long runs of opaque, transparent and black pixels.
std::vector<uint32_t> RandomPicture(int width, int height, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixels fall in runs of 23 columns, and the band moves on by one each row; for
            // example x = 50, y = 1 gives (2 + 1) % 4 = 3, which makes an opaque black pixel.
            const int band = (x / 23 + y) % 4;
            // A colour is drawn for every pixel, even where band 3 later discards it, and band 2
            // draws a second number for its alpha, so the sequence for a seed depends on the band
            // layout.
            const uint32_t colour = random() & 0xFFFFFF;
            const uint32_t alpha =
                band == 0 ? 255 : (band == 1 ? 0 : (band == 2 ? random() & 0xFF : 255));
            // Band 1 keeps random colour bits under a zero alpha, so a transparent pixel is not
            // also a black one.
            pixels[static_cast<size_t>(y) * width + x] = (alpha << 24) | (band == 3 ? 0 : colour);
        }
    }
    return pixels;
}

// Random opaque pixels.
std::vector<uint32_t> RandomOpaquePicture(int width, int height, uint32_t seed) {
    // Every pixel gets alpha 255, which is what the copy tests rely on when they compare native
    // words directly.
    std::mt19937 random(seed);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (auto& p : pixels) {
        p = 0xFF000000 | (random() & 0xFFFFFF);
    }
    return pixels;
}

// On 16-bit surfaces values are masked to 16 bits, otherwise to 24. Filling two surfaces with the
// same seed gives identical contents, which the tests use to keep an untouched twin of the surface
// they draw on.
void FillRandom(TestSurface& s, uint32_t seed) {
    std::mt19937 random(seed);
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            s.Set(x, y, random() & (s.Is16() ? 0xFFFF : 0xFFFFFF));
        }
    }
}

// Describes one colour field of a native display format: its mask in place, its width in bits and
// the position of its lowest bit.
struct Channel {
    uint32_t mask;
    int bits;
    int shift;
};

// Always returns red, green and blue in that order, so the tests can index channels[c] alongside
// tint and value arrays kept in the same order.
std::vector<Channel> ChannelsOf(const Lumo::NativeDisplay& d) {
    return {{d.mRedMask, d.mRedBits, d.mRedShift},
            {d.mGreenMask, d.mGreenBits, d.mGreenShift},
            {d.mBlueMask, d.mBlueBits, d.mBlueShift}};
}

TEST_P(SurfaceReferenceTest, UntintedAdditiveRowsSaturateLikeTheTables) {
    const int width = 117, height = 5;
    const auto pixels = RandomPicture(width, height, 3);
    auto image = MakeImage(pixels, width, height);
    // The surface is three columns wider than the picture, so drawing at x = 2 leaves columns 0, 1
    // and the last column untouched. The twin keeps the destination as it was before the draw.
    TestSurface s(GetParam(), width + 3, height), before(GetParam(), width + 3, height);
    FillRandom(s, 9);
    FillRandom(before, 9);
    const auto view = SourceOf(*image, s.Display(), true);
    SD::BlitAdditive(s.Target(), view, 2, 0, Rect(0, 0, width, height), Color::White, false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t v = view.mNative[y * width + x];
            const uint32_t d = before.Get(x + 2, y);
            uint32_t expected = 0;
            // A view pixel whose native colour bits are all zero leaves the destination exactly as
            // it was.
            if ((v & 0xFFFFFF) == 0) {
                expected = d;
            } else {
                for (const Channel& c : ChannelsOf(s.Display())) {
                    const uint32_t max = (1u << c.bits) - 1;
                    // Each field is summed in place and clamped to its largest value; for example,
                    // in a 5-bit field, 20 + 15 = 35 becomes 31.
                    expected |= std::min(((d & c.mask) + (v & c.mask)) >> c.shift, max) << c.shift;
                }
            }
            ASSERT_EQ(s.Get(x + 2, y), expected) << x << "," << y;
        }
    }
    // Column 0 lies left of the drawn run and must keep its random value.
    EXPECT_EQ(s.Get(0, 0), before.Get(0, 0));
    EXPECT_TRUE(s.PaddingIntact());
}

TEST_P(SurfaceReferenceTest, NativeBlitsBlendPartialRunsPerChannel) {
    const int width = 117, height = 5;
    const auto pixels = RandomPicture(width, height, 17);
    auto image = MakeImage(pixels, width, height);
    for (const bool mirrored : {false, true}) {
        TestSurface s(GetParam(), width + 3, height), before(GetParam(), width + 3, height);
        FillRandom(s, 4);
        FillRandom(before, 4);
        const auto view = SourceOf(*image, s.Display(), false);
        SD::BlitNative(s.Target(), view, 1, 0, Rect(0, 0, width, height), Color::White, mirrored);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Mirroring reverses each row inside the drawn span; with width 117, x = 0 lands
                // at column 117 and x = 116 lands at column 1.
                const int dx = mirrored ? 1 + width - 1 - x : 1 + x;
                const uint32_t v = view.mNative[y * width + x];
                const uint32_t d = before.Get(dx, y);
                // The alpha comes from the top byte of the view's native word, not from the source
                // picture.
                const uint32_t a = v >> 24;
                uint32_t expected;
                if (a == 0) {
                    expected = d;
                } else if (a == 255) {
                    // An opaque pixel replaces the destination with its native word; at 16 bits
                    // only the low half is written.
                    expected = s.Is16() ? (v & 0xFFFF) : v;
                } else if (s.Is16()) {
                    // The spread 16-bit forms weigh the destination in 32nds.
                    expected = v;
                    for (const Channel& c : ChannelsOf(s.Display())) {
                        // Each destination field is weighted in 32nds, e.g. a = 100 gives 156 >> 3
                        // = 19, so 19/32 of the field is kept before v is added.
                        expected += (((d & c.mask) * ((256 - a) >> 3)) >> 5) & c.mask;
                    }
                    // The 16-bit result drops anything above the low half, including v's alpha
                    // byte.
                    expected &= 0xFFFF;
                } else {
                    expected = v;
                    for (const Channel& c : ChannelsOf(s.Display())) {
                        // At 32 bits the destination is weighted by (256 - a)/256, e.g. a = 100
                        // keeps 156/256 of each field.
                        expected += (((d & c.mask) * (256 - a)) >> 8) & c.mask;
                    }
                }
                ASSERT_EQ(s.Get(dx, y), expected) << x << "," << y << " mirrored " << mirrored;
            }
        }
        EXPECT_TRUE(s.PaddingIntact());
    }
}

TEST_P(SurfaceReferenceTest, TintedNativeBlitsFollowThePerChannelFormula) {
    const int width = 53, height = 4;
    const auto pixels = RandomPicture(width, height, 23);
    auto image = MakeImage(pixels, width, height);
    for (const Color& tint : {Color(255, 200, 120, 255), Color(90, 250, 30, 170)}) {
        TestSurface s(GetParam(), width, height), before(GetParam(), width, height);
        FillRandom(s, 8);
        FillRandom(before, 8);
        const auto view = SourceOf(*image, s.Display(), false);
        SD::BlitNative(s.Target(), view, 0, 0, Rect(0, 0, width, height), tint, false);
        const uint32_t ac = static_cast<uint32_t>(tint.mAlpha);
        // Each tint channel is scaled by the tint's alpha; for the second tint, red is 170 * 90 /
        // 255 = 60.
        const uint32_t factors[3] = {ac * tint.mRed / 255, ac * tint.mGreen / 255,
                                     ac * tint.mBlue / 255};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t v = view.mNative[y * width + x];
                const uint32_t d = before.Get(x, y);
                const uint32_t a = v >> 24;
                uint32_t expected = 0;
                const auto channels = ChannelsOf(s.Display());
                if (a == 0) {
                    expected = d;
                } else {
                    // The destination weight combines the pixel's alpha with the tint's; for
                    // example a = 255 and ac = 170 give 256 - 170 = 86.
                    const uint32_t inv = 256 - (a * ac) / 255;
                    for (int c = 0; c < 3; ++c) {
                        const uint32_t m = channels[c].mask;
                        // Only an opaque pixel under an opaque tint drops the destination term, so
                        // the first tint takes this branch while the second always blends.
                        expected += (a == 255 && ac == 255)
                                        ? (((v & m) * factors[c]) >> 8) & m
                                        : ((((d & m) * inv) + ((v & m) * factors[c])) >> 8) & m;
                    }
                }
                ASSERT_EQ(s.Get(x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST_P(SurfaceReferenceTest, TranslucentFillsFollowThePerChannelFormula) {
    TestSurface s(GetParam(), 37, 3), before(GetParam(), 37, 3);
    FillRandom(s, 12);
    FillRandom(before, 12);
    const Color color(200, 100, 50, 77);
    SD::FillRectPlain(s.Target(), Rect(1, 0, 35, 3), color);
    const auto channels = ChannelsOf(s.Display());
    const uint32_t values[3] = {200, 100, 50};
    // The premultiply rounds by 128 on 16-bit layouts and by 127 otherwise.
    const uint32_t ac = 77, round = s.Is16() ? 128 : 127;
    uint32_t t = 0;
    for (int c = 0; c < 3; ++c) {
        const uint32_t m = channels[c].mask;
        // The fill colour is premultiplied, raised by one and scaled into the field through its
        // mask. For an 8-bit red field with mask 0xFF0000: (77 * 200 + 127) >> 8 = 60, then 61 *
        // 0xFF0000 >> 8 = 0x3CC300, which masks to a field value of 60.
        t += (((((ac * values[c]) + round) >> 8) + 1) * m >> 8) & m;
    }
    for (int y = 0; y < 3; ++y) {
        for (int x = 1; x < 36; ++x) {
            const uint32_t d = before.Get(x, y);
            uint32_t expected = t;
            for (const Channel& c : channels) {
                // The destination keeps 179/256 of each field. At 16 bits the mask is added before
                // the shift as a rounding term.
                expected += ((((d & c.mask) * (256 - ac)) + (s.Is16() ? c.mask : 0)) >> 8) & c.mask;
            }
            ASSERT_EQ(s.Get(x, y), expected) << x << "," << y;
        }
        // Columns 0 and 36 lie outside Rect(1, 0, 35, 3) and must stay unchanged.
        EXPECT_EQ(s.Get(0, y), before.Get(0, y));
        EXPECT_EQ(s.Get(36, y), before.Get(36, y));
    }
}

TEST_P(SurfaceReferenceTest, OpaqueCopiesKeepTheNativeWords) {
    const int width = 61, height = 3;
    auto image = MakeImage(RandomOpaquePicture(width, height, 5), width, height);
    // One extra column lets the copy start at x = 1, so a copy that starts early would show up in
    // the padding check.
    TestSurface s(GetParam(), width + 1, height);
    const auto view = SourceOf(*image, s.Display(), false);
    SD::BlitCopy(s.Target(), view, 1, 0, Rect(0, 0, width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t v = view.mNative[y * width + x];
            ASSERT_EQ(s.Get(x + 1, y), s.Is16() ? (v & 0xFFFF) : v) << x << "," << y;
        }
    }
    EXPECT_TRUE(s.PaddingIntact());
}

// The opaque blit's view for a display format: at 16 bits it carries the
// native words' low halves, so the copy moves whole rows of them; with a
// transparent pixel, or at 32 bits, it has none and the copy reads the words.
TEST_P(SurfaceReferenceTest, CopyViewsCarryTheSixteenBitWordsOfOpaquePictures) {
    const int width = 45, height = 3;
    std::vector<uint32_t> pixels = RandomOpaquePicture(width, height, 13);
    auto image = MakeImage(pixels, width, height);
    TestSurface s(GetParam(), width + 2, height);
    const auto view = Lumo::SurfaceRoad::ViewCopySource(*image, &s.Display());
    ASSERT_NE(view.mNative, nullptr);
    // The view carries 16-bit words exactly when the surface is a 16-bit layout.
    ASSERT_EQ(view.mNative16 != nullptr, s.Is16());
    SD::BlitCopy(s.Target(), view, 2, 0, Rect(0, 0, width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t v = view.mNative[y * width + x];
            ASSERT_EQ(s.Get(x + 2, y), s.Is16() ? (v & 0xFFFF) : v) << x << "," << y;
        }
    }
    EXPECT_TRUE(s.PaddingIntact());

    // The first pixel becomes fully transparent black, and a new image is built from the changed
    // pixels so that the view is taken afresh.
    pixels[7] = 0;
    auto keyed = MakeImage(pixels, width, height);
    EXPECT_EQ(Lumo::SurfaceRoad::ViewCopySource(*keyed, &s.Display()).mNative16, nullptr);
}

// The rotated blit transcribed pixel by pixel: the row start, the range of
// each row, the bilinear weights and the blend of each draw mode and layout.
uint32_t ReferenceBlend(const TestSurface& s, uint32_t d, const uint32_t taps[4], uint32_t fx,
                        uint32_t fy, const Color& color, int mode) {
    // These are the 16.16 bilinear weights for the top-left, top-right, bottom-left and
    // bottom-right taps. With fx = fy = 32769 they are 16383, 16383, 16383 and 16385, which sum to
    // 65534.
    const uint32_t w[4] = {((65536 - fx) * (65536 - fy)) >> 16, (fx * (65536 - fy)) >> 16,
                           ((65536 - fx) * fy) >> 16, (fx * fy) >> 16};
    const bool white = color == Color::White;
    uint32_t k[4], a = 0;
    for (int i = 0; i < 4; ++i) {
        // Each tap's coverage is its weight times its alpha, on a 0–255 scale. In mode 0 with a
        // tint, it is further scaled by the tint alpha over 256, and a accumulates the total
        // coverage.
        k[i] = (w[i] * (taps[i] >> 24)) >> 16;
        if (mode == 0 && !white) {
            k[i] = (k[i] * static_cast<uint32_t>(color.mAlpha)) >> 8;
        }
        a += k[i];
    }
    uint32_t t[3] = {0, 0, 0};  // red, green, blue
    for (int i = 0; i < 4; ++i) {
        // Each sum is an 8-bit channel weighted by coverage, so it stays below 255 * 256 and its
        // top bits can be taken by shifting.
        t[0] += ((taps[i] >> 16) & 0xFF) * k[i];
        t[1] += ((taps[i] >> 8) & 0xFF) * k[i];
        t[2] += (taps[i] & 0xFF) * k[i];
    }
    const auto channels = ChannelsOf(s.Display());
    const uint32_t tint[3] = {static_cast<uint32_t>(color.mRed),
                              static_cast<uint32_t>(color.mGreen),
                              static_cast<uint32_t>(color.mBlue)};
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const Channel& ch = channels[c];
        if (mode != 0) {
            const uint32_t factor = tint[c] * static_cast<uint32_t>(color.mAlpha) / 255;
            // Additive modes clamp each field. Red shifts the sum down before applying the tint
            // factor, while green and blue multiply first and shift afterwards, so the rounding
            // differs between them.
            const uint32_t term = c == 0 ? ((t[c] >> (16 - ch.bits)) * factor) >> 8
                                         : (t[c] * factor) >> (24 - ch.bits);
            const uint32_t max = (1u << ch.bits) - 1;
            out |= std::min(term + ((d & ch.mask) >> ch.shift), max) << ch.shift;
            continue;
        }
        // The destination keeps (256 - a)/256 of each field, with a being the summed coverage.
        uint32_t keep = (((d & ch.mask) * (256 - a)) >> 8) & ch.mask;
        uint32_t term;
        if (white) {
            // q = T >> 8 keeps its top bits; the packed 5-6-5 and 5-5-5 forms
            // weigh the destination in 32nds.
            term = (t[c] >> 8) >> (8 - ch.bits);
            if (s.Is16()) {
                keep = (((d & ch.mask) * ((256 - a) >> 3)) >> 5) & ch.mask;
            }
        } else {
            // Under a tint, blue is shifted down by 8 before the tint multiply, while red and
            // green are multiplied at full precision; the tint + 1 factor lets 255 act as a full
            // multiply.
            term = c == 2 ? ((t[c] >> 8) * (tint[c] + 1)) >> (16 - ch.bits)
                          : (t[c] * (tint[c] + 1)) >> (24 - ch.bits);
        }
        out |= (term << ch.shift) + keep;
    }
    return out;
}

// Narrows the column range [first, last] of one row for a single 16.16 coordinate c that moves by
// step per column, and returns false when the row is empty on that axis. first only ever rises and
// last only ever falls, so the u and v calls intersect their ranges. A zero step keeps the row
// only while c lies in [0, (n - 1) * 65536).
bool Limit(int64_t c, int64_t step, int64_t n, int64_t far, int64_t& first, int64_t& last) {
    if (step <= -1) {
        if ((c >> 16) < 0)
            return false;
        first = std::max(first, (n * 65536 - c - 0x27FFF) / step);
        last = std::min(last, (far - c) / step);
    } else if (step >= 1) {
        if ((c >> 16) >= n - 1)
            return false;
        // Integer division truncates toward zero, so these bounds must stay in exact step with the
        // blit's own arithmetic for the comparison to hold.
        first = std::max(first, (0x10000 - c) / step);
        last = std::min(last, (n * 65536 - c - 0x17FFF) / step);
    } else if (c < 0 || c >= n * 65536 - 65536) {
        return false;
    }
    return true;
}

void ReferenceRotated(TestSurface& s, const std::vector<uint32_t>& source, int sourceWidth,
                      const Rect& src, const TRectD& box, float x, float y, float cx, float cy,
                      double angle, const Color& color, int mode) {
    const double c = std::cos(angle), sn = std::sin(angle);
    // Cosine and sine are truncated to 16.16 through int32; an angle of 0 gives cs = 65536 and ss
    // = 0.
    const int64_t cs = static_cast<int32_t>(c * 65536), ss = static_cast<int32_t>(sn * 65536);
    // The box origin is truncated to whole pixels, and last0 is the last column index a row can
    // reach.
    const int x0 = static_cast<int>(box.mX), y0 = static_cast<int>(box.mY);
    const int64_t last0 = static_cast<int64_t>(box.mWidth - 1);
    // rx is kept at float precision, as is ry below, before the rotation is applied in long
    // double.
    const float rx = static_cast<float>(x0 - static_cast<double>(cx) - x);
    for (int r = 0; r < box.mHeight; ++r) {
        const float ry = static_cast<float>(y0 + r - cy - y);
        // u and v are the 16.16 source coordinates of the row's first box column, rotated about
        // (cx, cy).
        int64_t u =
            static_cast<int64_t>(65536.0L * (rx * (long double)c - ry * (long double)sn + cx));
        int64_t v =
            static_cast<int64_t>(65536.0L * (rx * (long double)sn + ry * (long double)c + cy));
        int64_t first = 0, last = last0;
        if (!Limit(u, cs, src.mWidth, 0x7FFF, first, last) ||
            !Limit(v, ss, src.mHeight, 0, first, last) || first > last) {
            // A row is skipped when either axis rules it out or when the two ranges do not
            // overlap.
            continue;
        }
        // Both coordinates jump to the first column that can be drawn, then move by one step per
        // column.
        u += first * cs;
        v += first * ss;
        for (int64_t i = first; i <= last; ++i, u += cs, v += ss) {
            // This is the index of the top-left tap, offset by the source rectangle's origin; +1
            // and +sourceWidth reach the right and lower neighbours, in the same order as the
            // weights.
            const size_t tap = static_cast<size_t>(src.mY + (v >> 16)) * sourceWidth +
                               static_cast<size_t>(src.mX + (u >> 16));
            const uint32_t taps[4] = {source[tap], source[tap + 1], source[tap + sourceWidth],
                                      source[tap + sourceWidth + 1]};
            const int px = x0 + static_cast<int>(i), py = y0 + r;
            s.Set(px, py,
                  ReferenceBlend(s, s.Get(px, py), taps, (static_cast<uint32_t>(u) & 0xFFFE) + 1,
                                 (static_cast<uint32_t>(v) & 0xFFFE) + 1, color, mode));
        }
    }
}

TEST_P(SurfaceReferenceTest, RotatedBlitMatchesThePixelByPixelArithmetic) {
    const int sw = 19, sh = 17;
    const auto pixels = RandomPicture(sw, sh, 11);
    auto image = MakeImage(pixels, sw, sh);
    struct Case {
        double angle;
        Color color;
        int mode;
    } cases[] = {{0.7, Color::White, 0},
                 {-2.4, Color::White, 0},
                 {0.0, Color(200, 90, 30, 180), 0},
                 {1.9, Color(255, 128, 64, 200), 1},
                 {3.3, Color::White, 1}};
    for (const Case& k : cases) {
        // Both surfaces start from the same random contents, so any difference comes from the draw
        // alone.
        TestSurface actual(GetParam(), 40, 40), expected(GetParam(), 40, 40);
        FillRandom(actual, 21);
        FillRandom(expected, 21);
        const Rect src(1, 2, 16, 14);
        const float x = 9.3f, y = 8.6f, cx = 7.5f, cy = 6.25f;
        TRectD box;
        // The same clipped box drives both the blit and the reference, so they cover identical
        // rows and columns.
        ASSERT_TRUE(Lumo::MemoryImage::ClipRotatedBounds(src, x, y, cx, cy, k.angle,
                                                         Rect(0, 0, 40, 40), box));
        SD::BlitRotated(actual.Target(), SourceOf(*image, actual.Display(), false), src, box, x, y,
                        cx, cy, k.angle, k.color, k.mode);
        // The reference samples the raw source pixels rather than the native view that the blit
        // reads.
        ReferenceRotated(expected, pixels, sw, src, box, x, y, cx, cy, k.angle, k.color, k.mode);
        for (int py = 0; py < 40; ++py) {
            for (int px = 0; px < 40; ++px) {
                // Every pixel of the surface is compared, including those outside the box, so a
                // stray write also fails.
                ASSERT_EQ(actual.Get(px, py), expected.Get(px, py))
                    << px << "," << py << " angle " << k.angle << " mode " << k.mode;
            }
        }
    }
}

// Rows long enough for the four-pixel groups, at angles that walk the source
// in every direction, from rectangles inside a larger picture, with every
// row's left-over pixels at the end.
TEST_P(SurfaceReferenceTest, RotatedBlitOnLongRowsMatchesThePixelByPixelArithmetic) {
    const int sw = 83, sh = 71;
    const auto pixels = RandomPicture(sw, sh, 29);
    auto image = MakeImage(pixels, sw, sh);
    const double angles[] = {0.0, 0.05, 0.9, 1.5708, 2.6, -0.4, -1.9, 3.6};
    // The second rectangle leaves margins on every side, so sampling that strays outside it would
    // pick up neighbouring pixels.
    const Rect sources[] = {Rect(0, 0, sw, sh), Rect(5, 3, 61, 47)};
    for (const Rect& src : sources) {
        for (const double angle : angles) {
            TestSurface actual(GetParam(), 120, 110), expected(GetParam(), 120, 110);
            FillRandom(actual, 31);
            FillRandom(expected, 31);
            const float x = 60.3f, y = 54.7f;
            // The centre sits off the middle of the source by fractions of a pixel, so samples
            // fall between source pixels.
            const float cx = src.mWidth / 2.0f + 0.25f, cy = src.mHeight / 2.0f - 0.5f;
            TRectD box;
            ASSERT_TRUE(Lumo::MemoryImage::ClipRotatedBounds(src, x, y, cx, cy, angle,
                                                             Rect(0, 0, 120, 110), box));
            SD::BlitRotated(actual.Target(), SourceOf(*image, actual.Display(), false), src, box, x,
                            y, cx, cy, angle, Color::White, 0);
            ReferenceRotated(expected, pixels, sw, src, box, x, y, cx, cy, angle, Color::White, 0);
            for (int py = 0; py < 110; ++py) {
                for (int px = 0; px < 120; ++px) {
                    ASSERT_EQ(actual.Get(px, py), expected.Get(px, py))
                        << px << "," << py << " angle " << angle << " source " << src.mX;
                }
            }
            // The padding check also catches writes past the ends of the long rows.
            EXPECT_TRUE(actual.PaddingIntact());
        }
    }
}

}  // namespace
