/*
 * Tests NearestStretch, which scales 32-bit pixels by nearest neighbour between PixelRect32 views
 * (data pointer, row stride in pixels, width, height). One suite compares every output byte with
 * SDL_SoftStretch over many size pairs. Another checks that stretching only the destination part
 * that DestinationOf gives for a source part writes the same bytes as the whole stretch and
 * nothing else. Further tests check that a kept instance rebuilds its column table when sizes
 * change, and that bad sizes are refused with the destination left as it was.
 */
#include <gtest/gtest.h>

#include <SDL_error.h>
#include <SDL_pixels.h>
#include <SDL_rect.h>
#include <SDL_surface.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/display/NearestStretch.h"

using namespace Lumo::Platform;

namespace {

// Source size, then destination size, in pixels.
struct StretchCase {
    int sourceWidth;
    int sourceHeight;
    int width;
    int height;
};

// A surface of random pixels, every byte random (the unused top one too,
// which a stretch must carry over as it is).
SDL_Surface* RandomSurface(int width, int height, uint32_t seed) {
    // RGB888 is 32 bits per pixel with the top byte unused; rows are reached through pitch, which
    // may exceed width times 4.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                static_cast<ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < width; ++x) {
            row[x] = static_cast<uint32_t>(random());
        }
    }
    return surface;
}

// Points at the rect's top-left pixel, with pitch / 4 as the row stride in pixels, so the stretch
// sees only the rectangle while the rest of the surface stays reachable for comparison.
PixelRect32 View(SDL_Surface* surface, const SDL_Rect& rect) {
    return PixelRect32{reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                   rect.y * surface->pitch) +
                           rect.x,
                       surface->pitch / 4, rect.w, rect.h};
}

class NearestStretchTest : public ::testing::TestWithParam<StretchCase> {};

// Both stretch a part of a larger picture into the middle of a larger
// output; every byte of the output, inside the rectangle and out, must be
// SDL's.
TEST_P(NearestStretchTest, LeavesTheBytesOfSdlsNearestStretch) {
    const StretchCase c = GetParam();
    // The source has 7 and 5 spare pixels, so from fits inside it with margins; ours and sdls
    // share seed 12, so they start identical.
    SDL_Surface* source = RandomSurface(c.sourceWidth + 7, c.sourceHeight + 5, 11);
    SDL_Surface* ours = RandomSurface(c.width + 9, c.height + 3, 12);
    SDL_Surface* sdls = RandomSurface(c.width + 9, c.height + 3, 12);
    ASSERT_TRUE(source && ours && sdls);
    SDL_Rect from{3, 2, c.sourceWidth, c.sourceHeight};
    SDL_Rect to{5, 1, c.width, c.height};

    NearestStretch stretch;
    ASSERT_TRUE(stretch.Stretch(View(source, from), View(ours, to)));
    ASSERT_EQ(SDL_SoftStretch(source, &from, sdls, &to), 0) << SDL_GetError();

    // Compares each full row, margins included, so a write outside to would show; only the w * 4
    // pixel bytes are compared, not the pitch padding.
    for (int y = 0; y < ours->h; ++y) {
        ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(ours->pixels) + y * ours->pitch,
                              static_cast<uint8_t*>(sdls->pixels) + y * sdls->pitch, ours->w * 4),
                  0)
            << "row " << y;
    }
    SDL_FreeSurface(source);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(sdls);
}

// Upscales with odd ratios, a downscale, the same size, extreme ratios both ways, 1x1, and one
// pixel larger each way.
INSTANTIATE_TEST_SUITE_P(
    Sizes, NearestStretchTest,
    ::testing::Values(StretchCase{800, 600, 1280, 960}, StretchCase{800, 600, 1280, 1024},
                      StretchCase{800, 600, 1366, 768}, StretchCase{640, 480, 1920, 1080},
                      StretchCase{800, 600, 800, 600}, StretchCase{800, 600, 533, 401},
                      StretchCase{3, 2, 1000, 999}, StretchCase{1001, 997, 7, 3},
                      StretchCase{1, 1, 1, 1}, StretchCase{317, 211, 318, 212}));

class NearestStretchPartTest : public ::testing::TestWithParam<StretchCase> {};

// A part of the destination written alone holds the whole stretch's bytes,
// and nothing outside it changes; the part that shows a part of the source
// holds exactly the destination pixels whose source pixel lies in it.
TEST_P(NearestStretchPartTest, APartHoldsTheWholeStretchsBytesAndShowsItsSource) {
    const StretchCase c = GetParam();
    std::mt19937 random(7);
    std::vector<uint32_t> source(static_cast<size_t>(c.sourceWidth) * c.sourceHeight);
    for (uint32_t& pixel : source) {
        pixel = static_cast<uint32_t>(random());
    }
    // A tightly packed source: stride equals width.
    const PixelRect32 from{source.data(), c.sourceWidth, c.sourceWidth, c.sourceHeight};
    std::vector<uint32_t> whole(static_cast<size_t>(c.width) * c.height);
    NearestStretch stretch;
    ASSERT_TRUE(stretch.Stretch(from, PixelRect32{whole.data(), c.width, c.width, c.height}));
    // Where each destination pixel's source pixel lies.
    std::vector<int> sourceColumn(static_cast<size_t>(c.width));
    std::vector<int> sourceRow(static_cast<size_t>(c.height));
    for (int x = 0; x < c.width; ++x) {
        // Mirrors the mapping in 16.16 fixed point: step = (sourceWidth << 16) / width, sampled at
        // pixel centres. For 80 to 128 the step is 40960, so x = 1 gives (20480 + 40960) >> 16 = 0
        // and x = 2 gives 102400 >> 16 = 1.
        const uint32_t step = static_cast<uint32_t>((uint64_t{uint32_t(c.sourceWidth)} << 16) /
                                                    static_cast<uint64_t>(c.width));
        sourceColumn[static_cast<size_t>(x)] = static_cast<int>((step / 2 + x * step) >> 16);
    }
    for (int y = 0; y < c.height; ++y) {
        const uint32_t step = static_cast<uint32_t>((uint64_t{uint32_t(c.sourceHeight)} << 16) /
                                                    static_cast<uint64_t>(c.height));
        sourceRow[static_cast<size_t>(y)] = static_cast<int>((step / 2 + y * step) >> 16);
    }
    // Each trial picks a source part inside the source: a corner anywhere, a width of 1 to
    // sourceWidth - x, a height likewise.
    for (int trial = 0; trial < 12; ++trial) {
        const int x = static_cast<int>(random() % c.sourceWidth);
        const int y = static_cast<int>(random() % c.sourceHeight);
        const DisplayRect sourcePart{x, y, 1 + static_cast<int>(random() % (c.sourceWidth - x)),
                                     1 + static_cast<int>(random() % (c.sourceHeight - y))};
        const DisplayRect part = NearestStretch::DestinationOf(c.sourceWidth, c.sourceHeight,
                                                               c.width, c.height, sourcePart);
        // Filled with a marker, so any pixel written outside part shows up.
        std::vector<uint32_t> alone(whole.size(), 0x5A5A5A5Au);
        ASSERT_TRUE(
            stretch.Stretch(from, PixelRect32{alone.data(), c.width, c.width, c.height}, part));
        for (int py = 0; py < c.height; ++py) {
            for (int px = 0; px < c.width; ++px) {
                const bool shows =
                    sourcePart.Contains(DisplayRect{sourceColumn[static_cast<size_t>(px)],
                                                    sourceRow[static_cast<size_t>(py)], 1, 1});
                const bool inPart = part.Contains(DisplayRect{px, py, 1, 1});
                // The part must hold exactly the destination pixels whose sampled source pixel
                // lies in sourcePart.
                ASSERT_EQ(inPart, shows) << px << "," << py << " trial " << trial;
                const size_t at = static_cast<size_t>(py) * c.width + px;
                ASSERT_EQ(alone[at], inPart ? whole[at] : 0x5A5A5A5Au) << px << "," << py;
            }
        }
    }
}

// Smaller sizes than the SDL suite, since each trial checks every pixel.
INSTANTIATE_TEST_SUITE_P(Sizes, NearestStretchPartTest,
                         ::testing::Values(StretchCase{80, 60, 128, 96},
                                           StretchCase{80, 60, 128, 102},
                                           StretchCase{80, 60, 53, 41}, StretchCase{3, 2, 100, 99},
                                           StretchCase{101, 97, 7, 3},
                                           StretchCase{31, 21, 32, 22}));

// The column table kept from one call must not serve a call of other sizes.
TEST(NearestStretchReuse, SecondCallOfOtherSizesMatchesAFreshOne) {
    std::vector<uint32_t> source(64 * 48);
    for (size_t i = 0; i < source.size(); ++i) {
        // Distinct values per pixel, so a stale column mapping would show.
        source[i] = static_cast<uint32_t>(i * 2654435761u);
    }
    std::vector<uint32_t> reused(100 * 90);
    std::vector<uint32_t> fresh(100 * 90);
    NearestStretch kept;
    ASSERT_TRUE(kept.Stretch(PixelRect32{source.data(), 64, 64, 48},
                             PixelRect32{reused.data(), 100, 100, 90}));
    // Same source rows, but 40 wide with stride 64: the table from the 64-wide call no longer fits
    // and must be rebuilt.
    ASSERT_TRUE(kept.Stretch(PixelRect32{source.data(), 64, 40, 48},
                             PixelRect32{reused.data(), 100, 100, 90}));
    NearestStretch once;
    ASSERT_TRUE(once.Stretch(PixelRect32{source.data(), 64, 40, 48},
                             PixelRect32{fresh.data(), 100, 100, 90}));
    EXPECT_EQ(reused, fresh);
}

TEST(NearestStretchRefusal, EmptyOrOversizedPicturesLeaveTheDestination) {
    std::vector<uint32_t> source(16, 7u);
    std::vector<uint32_t> destination(16, 1u);
    NearestStretch stretch;
    // A source width of 0 is refused.
    EXPECT_FALSE(stretch.Stretch(PixelRect32{source.data(), 4, 0, 4},
                                 PixelRect32{destination.data(), 4, 4, 4}));
    // A destination height of -1 is refused.
    EXPECT_FALSE(stretch.Stretch(PixelRect32{source.data(), 4, 4, 4},
                                 PixelRect32{destination.data(), 4, 4, -1}));
    // A 70000-wide source is refused; 70000 << 16 no longer fits in 32 bits.
    EXPECT_FALSE(stretch.Stretch(PixelRect32{source.data(), 70000, 70000, 1},
                                 PixelRect32{destination.data(), 4, 4, 4}));
    // No refused call writes to the destination.
    EXPECT_EQ(destination, std::vector<uint32_t>(16, 1u));
}

}  // namespace
