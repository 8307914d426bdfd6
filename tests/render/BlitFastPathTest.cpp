// Every vector table of the blit row loops against the scalar reference on random
// pictures, byte for byte: rows of every length (the vector loops' padded tail),
// alpha classes mixed as pictures have them, tints grey and coloured, and whole
// blits with clipped source rectangles and palette sources.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "render/MemoryImage.h"
#include "render/PixelBlend.h"
#include "render/blit/BlitRows.h"

namespace Lumo {
namespace {

using BlitRows::Kernels;

// The vector tables this build and processor offer.
std::vector<const Kernels*> FastTables() {
    // Null entries are tables that the build or the processor cannot run. The list may therefore
    // be empty, and then the comparisons run no checks.
    std::vector<const Kernels*> tables;
    for (const Kernels* k : {BlitRows::Sse2(), BlitRows::Avx2(), BlitRows::Avx512()}) {
        if (k != nullptr) {
            tables.push_back(k);
        }
    }
    return tables;
}

const uint32_t kEdgeAlphas[] = {0, 1, 2, 127, 128, 129, 253, 254, 255};

// Picks one entry of kEdgeAlphas by index.
uint32_t EdgeAlpha(std::mt19937& random) {
    return kEdgeAlphas[random() % (sizeof(kEdgeAlphas) / sizeof(kEdgeAlphas[0]))];
}

// Alphas as pictures have them: whole runs of 0 and 255 with soft edges, plus
// the values next to the ends where rounding turns.
uint32_t RandomAlpha(std::mt19937& random) {
    // Each of the four cases takes about a quarter of the pixels: fully transparent, opaque, an
    // edge alpha, or any value.
    switch (random() % 4) {
        case 0:
            return 0;
        case 1:
            return 255;
        case 2:
            return EdgeAlpha(random);
        default:
            return random() % 256;
    }
}

std::vector<uint32_t> RandomPixels(std::mt19937& random, size_t count, bool opaque) {
    std::vector<uint32_t> pixels(count);
    for (auto& p : pixels) {
        // Rows marked opaque get alpha 255 in every pixel.
        const uint32_t alpha = opaque ? 255 : RandomAlpha(random);
        // Channels at the ends of their range as well as anywhere.
        const uint32_t rgb =
            random() % 5 == 0 ? (random() % 2 ? 0xFFFFFF : 0) : random() & 0xFFFFFF;
        p = (alpha << 24) | rgb;
    }
    return pixels;
}

// Runs fn(dest, src, count) of the fast table and of the scalar table on the
// same random row (at an odd offset so nothing is aligned) and compares.
template <typename Call>
void CompareRows(const char* what, bool opaqueDest, Call call) {
    // A fixed seed gives every run the same rows, so a failure's count and pixel can be
    // reproduced. The generator keeps running across tables, so each table meets different rows.
    std::mt19937 random(99);
    for (const Kernels* fast : FastTables()) {
        // Every length from 0 to 70 occurs, so empty rows and each tail length left after whole
        // vector blocks are tested.
        for (int count = 0; count <= 70; ++count) {
            for (int trial = 0; trial < 8; ++trial) {
                // Each row holds one pixel more than count, and both tables start at index 1.
                // Element 0 is never passed and must stay as it was, and the data starts one pixel
                // off its allocation.
                const auto src = RandomPixels(random, count + 1, false);
                const auto dst = RandomPixels(random, count + 1, opaqueDest);
                std::vector<uint32_t> expected = dst;
                std::vector<uint32_t> actual = dst;
                call(BlitRows::Scalar(), expected.data() + 1, src.data() + 1, count);
                call(*fast, actual.data() + 1, src.data() + 1, count);
                // i runs to count inclusive: index 0 checks the untouched pixel, and 1 to count
                // check the written ones.
                for (int i = 0; i <= count; ++i) {
                    ASSERT_EQ(actual[i], expected[i])
                        << what << " (" << fast->mName << ") count " << count << " pixel " << i
                        << " src " << std::hex << src[i] << " dst " << dst[i];
                }
            }
        }
    }
}

// The four fields range from 0 to 255, so the multiply-and-round paths meet both ends of their
// range.
const BlitRows::Tint kTints[] = {
    {255, 255, 255, 255}, {200, 128, 128, 128}, {255, 10, 128, 255},
    {1, 255, 255, 255},   {77, 30, 200, 90},    {128, 0, 0, 0},
};

TEST(BlitFastPathTest, OpaqueDestinationRowsMatchReference) {
    // Copy and opaque-white blending are compared only on destinations whose alpha is always 255.
    CompareRows("copy", true,
                [](const Kernels& k, uint32_t* d, const uint32_t* s, int n) { k.mCopy(d, s, n); });
    CompareRows("blend opaque white", true,
                [](const Kernels& k, uint32_t* d, const uint32_t* s, int n) {
                    k.mBlendOpaqueWhite(d, s, n);
                });
}

TEST(BlitFastPathTest, AlphaOverRowsMatchReference) {
    CompareRows("over white", false, [](const Kernels& k, uint32_t* d, const uint32_t* s, int n) {
        k.mOverWhite(d, s, n);
    });
    for (const BlitRows::Tint& tint : kTints) {
        CompareRows(("over tinted " + std::to_string(tint.mAlpha)).c_str(), false,
                    [&](const Kernels& k, uint32_t* d, const uint32_t* s, int n) {
                        k.mOverTinted(d, s, n, tint);
                    });
    }
}

TEST(BlitFastPathTest, AdditiveRowsMatchReference) {
    CompareRows("add white", false, [](const Kernels& k, uint32_t* d, const uint32_t* s, int n) {
        k.mAddWhite(d, s, n);
    });
    CompareRows(
        "add white alpha", false,
        [](const Kernels& k, uint32_t* d, const uint32_t* s, int n) { k.mAddWhiteAlpha(d, s, n); });
    // Three sets of add factors: all full, mixed with a zero, and mixed with a 1.
    const BlitRows::AddFactors factors[] = {{255, 255, 255}, {128, 3, 0}, {1, 200, 77}};
    for (const BlitRows::AddFactors& f : factors) {
        CompareRows("add tinted", false,
                    [&](const Kernels& k, uint32_t* d, const uint32_t* s, int n) {
                        k.mAddTinted(d, s, n, f);
                    });
        CompareRows("add tinted alpha", false,
                    [&](const Kernels& k, uint32_t* d, const uint32_t* s, int n) {
                        k.mAddTintedAlpha(d, s, n, f);
                    });
    }
}

// Every alpha pair and every alpha/tint pair once, beyond what random rows reach.
TEST(BlitFastPathTest, AlphaOverCoversEveryAlphaPair) {
    std::vector<uint32_t> src, dst;
    // 256 × 256 = 65,536 pixels pair each destination alpha da with each source alpha a. The RGB
    // bits change with the alpha through the multiply and XOR, so the channels are not constant.
    for (uint32_t da = 0; da < 256; ++da) {
        for (uint32_t a = 0; a < 256; ++a) {
            src.push_back((a << 24) | (a * 0x010101u ^ 0x5A3C96u));
            dst.push_back((da << 24) | (da * 0x030507u & 0xFFFFFF));
        }
    }
    const int count = static_cast<int>(src.size());
    for (const Kernels* fast : FastTables()) {
        for (const BlitRows::Tint& tint : kTints) {
            std::vector<uint32_t> expected = dst, actual = dst;
            BlitRows::Scalar().mOverTinted(expected.data(), src.data(), count, tint);
            fast->mOverTinted(actual.data(), src.data(), count, tint);
            // Whole rows are compared at once, and the message names the table and tint alpha
            // rather than the pixel.
            ASSERT_EQ(actual, expected) << fast->mName << " tint alpha " << tint.mAlpha;
        }
        std::vector<uint32_t> expected = dst, actual = dst;
        BlitRows::Scalar().mOverWhite(expected.data(), src.data(), count);
        fast->mOverWhite(actual.data(), src.data(), count);
        ASSERT_EQ(actual, expected) << fast->mName;
    }
}

// Restores the blits' table when a test ends.
class ActiveTable {
public:
    // SetActive returns the table it replaces. That table is kept and put back in the destructor,
    // so a failing ASSERT that returns early still restores it.
    explicit ActiveTable(const Kernels& k) : mPrevious(BlitRows::SetActive(k)) {}
    ~ActiveTable() { BlitRows::SetActive(mPrevious); }

private:
    // The table that was active before, as SetActive returned it.
    const Kernels& mPrevious;
};

// One whole-blit configuration: tint colour, draw mode (1 in the additive cases), whether the
// destination is opaque, whether the source is palettized first, and whether the source alpha
// takes partial values.
struct WholeBlitCase {
    const char* name;
    Color color;
    int drawMode;
    bool opaqueDest;
    bool palettized;
    bool sourceHasAlpha;
};

// Whole blits through MemoryImage, once with each table: random picture sizes,
// odd widths and clipped source rectangles reaching past both images.
TEST(BlitFastPathTest, WholeBlitsMatchReference) {
    const WholeBlitCase cases[] = {
        {"white onto opaque", Color::White, 0, true, false, true},
        {"white onto opaque, palette", Color::White, 0, true, true, true},
        {"white onto translucent", Color::White, 0, false, false, true},
        {"grey tint", Color(90, 90, 90, 200), 0, false, false, true},
        {"colour tint, palette", Color(30, 200, 90, 77), 0, true, true, true},
        {"additive white", Color::White, 1, false, false, true},
        {"additive white, no partial alpha", Color::White, 1, false, false, false},
        {"additive tinted", Color(255, 128, 7, 200), 1, true, false, true},
        {"additive tinted, palette, no partial alpha", Color(40, 250, 99, 255), 1, false, true,
         false},
    };
    std::mt19937 random(4321);
    for (const WholeBlitCase& c : cases) {
        for (int trial = 0; trial < 12; ++trial) {
            // Sources of 1 to 83 by 1 to 9 and destinations of 1 to 91 by 1 to 9, so odd widths,
            // tail lengths and tiny images all occur.
            const int sw = 1 + random() % 83, sh = 1 + random() % 9;
            const int dw = 1 + random() % 91, dh = 1 + random() % 9;
            std::vector<uint32_t> src(static_cast<size_t>(sw) * sh);
            // Runs of one alpha class, long enough for whole-run copies and skips.
            for (size_t i = 0; i < src.size();) {
                // A palette holds at most 256 colours: few alphas there.
                const uint32_t alpha = !c.sourceHasAlpha ? (random() % 2 ? 255u : 0u)
                                       : c.palettized    ? EdgeAlpha(random)
                                                         : RandomAlpha(random);
                // Runs of 1 to 40 pixels of one alpha, which can cross row ends.
                const size_t run = 1 + random() % 40;
                for (size_t k = 0; k < run && i < src.size(); ++k, ++i) {
                    const uint32_t rgb =
                        c.palettized ? (random() % 5) * 0x2F3F1Fu : random() & 0xFFFFFF;
                    src[i] = (alpha << 24) | rgb;
                }
            }
            const auto dst = RandomPixels(random, static_cast<size_t>(dw) * dh, c.opaqueDest);
            // The part starts between -2 and 2 across and -1 and 1 down, and can be up to three
            // pixels wider and two taller than the source, so the blit must clip it on every side.
            const Rect part(static_cast<int>(random() % 5) - 2, static_cast<int>(random() % 3) - 1,
                            static_cast<int>(random() % (sw + 4)),
                            static_cast<int>(random() % (sh + 3)));
            // x runs from -5 to dw and y from -3 to dh, so the blit can start off the left and top
            // edges or at and past the right and bottom ones.
            const int x = static_cast<int>(random() % (dw + 6)) - 5;
            const int y = static_cast<int>(random() % (dh + 4)) - 3;

            // Builds a fresh source and destination for each table, since Palettize and Blit
            // change them, and blits with that table active. ActiveTable restores the previous
            // table when the lambda returns.
            auto draw = [&](const Kernels& k) {
                ActiveTable use(k);
                MemoryImage source(nullptr);
                source.SetBits(src.data(), sw, sh, true);
                if (c.palettized && !source.Palettize()) {
                    ADD_FAILURE() << c.name << ": picture did not palettize";
                }
                MemoryImage dest(nullptr);
                dest.SetBits(dst.data(), dw, dh, true);
                dest.Blit(&source, x, y, part, c.color, c.drawMode);
                uint32_t* pixels = dest.AccessPixels();
                // The word just past the destination's pixels must still be kBitsGuard, which
                // shows no row loop wrote beyond the image.
                EXPECT_EQ(pixels[dst.size()], MemoryImage::kBitsGuard) << c.name << " " << k.mName;
                return std::vector<uint32_t>(pixels, pixels + dst.size());
            };
            // The scalar table's result is the reference that every vector table must match
            // exactly.
            const std::vector<uint32_t> expected = draw(BlitRows::Scalar());
            for (const Kernels* fast : FastTables()) {
                ASSERT_EQ(draw(*fast), expected)
                    << c.name << " (" << fast->mName << ") source " << sw << "x" << sh << " dest "
                    << dw << "x" << dh << " part " << part.mX << "," << part.mY << " "
                    << part.mWidth << "x" << part.mHeight << " at " << x << "," << y;
            }
        }
    }
}

// The quick (nearest pixel) stretch with every table against the per-pixel
// formula: destination pixel (i, j) mixes in source pixel (trunc(sx + i w / W),
// trunc(sy + j h / H)) with the alpha-over blend, alpha 0 skipped. Enlarging,
// reducing and palette sources, at destination offsets nothing aligns.
TEST(BlitFastPathTest, QuickStretchMatchesPerPixelFormula) {
    std::mt19937 random(2024);
    for (int trial = 0; trial < 40; ++trial) {
        // Sources of 1 to 40 by 1 to 12 mapped to targets of up to 93 by 27, so both enlarging and
        // reducing occur.
        const int sw = 1 + random() % 40, sh = 1 + random() % 12;
        const int dw = 40 + random() % 60, dh = 30;
        // Every fourth trial palettizes the source, and every other trial uses an opaque
        // destination.
        const bool palettized = trial % 4 == 3;
        std::vector<uint32_t> src(static_cast<size_t>(sw) * sh);
        for (auto& p : src) {
            p = palettized ? (EdgeAlpha(random) << 24) | ((random() % 7) * 0x2F3F1Fu)
                           : (RandomAlpha(random) << 24) | (random() & 0xFFFFFF);
        }
        const auto dst = RandomPixels(random, static_cast<size_t>(dw) * dh, trial % 2 == 0);
        // part.mX runs from 0 to sw - 1 and its width from 1 to sw, so the part can run past the
        // source's right edge. The clamp to sw - 1 below covers that case.
        const Rect part(static_cast<int>(random() % sw), static_cast<int>(random() % sh),
                        sw - static_cast<int>(random() % sw), sh);
        // The target starts at x 1 to 5 and y 2, and is at most dw - 6 wide and 27 tall. So x +
        // width ≤ dw - 1 and y + height ≤ 29, which always fits the destination.
        const Rect target(1 + static_cast<int>(random() % 5), 2,
                          1 + static_cast<int>(random() % (dw - 6)),
                          1 + static_cast<int>(random() % 27));

        MemoryImage source(nullptr);
        source.SetBits(src.data(), sw, sh, true);
        ASSERT_TRUE(!palettized || source.Palettize());
        std::vector<uint32_t> expected = dst;
        // The steps are source pixels per destination pixel, in double. For example, part width 3
        // over target width 6 gives 0.5, so i = 0 to 5 read columns mX + 0, 0, 1, 1, 2, 2.
        const double stepX = static_cast<double>(part.mWidth) / target.mWidth;
        const double stepY = static_cast<double>(part.mHeight) / target.mHeight;
        for (int j = 0; j < target.mHeight; ++j) {
            const int sy = std::min(static_cast<int>(part.mY + j * stepY), sh - 1);
            for (int i = 0; i < target.mWidth; ++i) {
                const int sx = std::min(static_cast<int>(part.mX + i * stepX), sw - 1);
                const uint32_t p = source.GetSourcePixel(sx, sy);
                uint32_t& d = expected[static_cast<size_t>(target.mY + j) * dw + target.mX + i];
                // Pixels with alpha 0 are left alone; the rest blend over the destination with the
                // source's own alpha.
                if (p >> 24 != 0) {
                    d = PixelBlend::OverPixelBlit(d, p, p >> 24);
                }
            }
        }
        // The scalar table is checked here too, because the reference is the formula rather than a
        // table. Unavailable tables are skipped.
        for (const Kernels* table :
             {&BlitRows::Scalar(), BlitRows::Sse2(), BlitRows::Avx2(), BlitRows::Avx512()}) {
            if (table == nullptr) {
                continue;
            }
            ActiveTable use(*table);
            MemoryImage dest(nullptr);
            dest.SetBits(dst.data(), dw, dh, true);
            // The expectation applies no tint, so Color::White must leave source colours as they
            // are. The clip rectangle is the whole destination.
            dest.BlitStretched(&source, target, part, Rect(0, 0, dw, dh), Color::White, 0, true);
            const uint32_t* pixels = dest.AccessPixels();
            ASSERT_EQ(std::vector<uint32_t>(pixels, pixels + dst.size()), expected)
                << table->mName << " trial " << trial << " source " << sw << "x" << sh;
        }
    }
}

TEST(BlitFastPathTest, BestTableIsActiveAndSetActiveSwaps) {
    // The table active before this test changes anything.
    const Kernels& initial = BlitRows::Active();
    const Kernels* best = BlitRows::Avx512();
    // Walks Avx512, Avx2 and Sse2 in that order and keeps the first one available; when none is,
    // Scalar is expected.
    for (const Kernels* next : {BlitRows::Avx2(), BlitRows::Sse2()}) {
        best = best != nullptr ? best : next;
    }
    EXPECT_EQ(&initial, best ? best : &BlitRows::Scalar());
    // SetActive returns the table it replaced, here the initial one.
    EXPECT_EQ(&BlitRows::SetActive(BlitRows::Scalar()), &initial);
    EXPECT_EQ(&BlitRows::Active(), &BlitRows::Scalar());
    // Puts the initial table back directly. A failed EXPECT does not end the test early, so this
    // line always runs.
    BlitRows::SetActive(initial);
}

}  // namespace
}  // namespace Lumo
