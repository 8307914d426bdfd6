#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/display/NearestStretch.h"

using namespace Lumo::Platform;

namespace {

struct StretchCase {
    int sourceWidth;
    int sourceHeight;
    int width;
    int height;
};

// A surface of random pixels, every byte random (the unused top one too,
// which a stretch must carry over as it is).
SDL_Surface* RandomSurface(int width, int height, uint32_t seed) {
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
    SDL_Surface* source = RandomSurface(c.sourceWidth + 7, c.sourceHeight + 5, 11);
    SDL_Surface* ours = RandomSurface(c.width + 9, c.height + 3, 12);
    SDL_Surface* sdls = RandomSurface(c.width + 9, c.height + 3, 12);
    ASSERT_TRUE(source && ours && sdls);
    SDL_Rect from{3, 2, c.sourceWidth, c.sourceHeight};
    SDL_Rect to{5, 1, c.width, c.height};

    NearestStretch stretch;
    ASSERT_TRUE(stretch.Stretch(View(source, from), View(ours, to)));
    ASSERT_EQ(SDL_SoftStretch(source, &from, sdls, &to), 0) << SDL_GetError();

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

INSTANTIATE_TEST_SUITE_P(
    Sizes, NearestStretchTest,
    ::testing::Values(StretchCase{800, 600, 1280, 960}, StretchCase{800, 600, 1280, 1024},
                      StretchCase{800, 600, 1366, 768}, StretchCase{640, 480, 1920, 1080},
                      StretchCase{800, 600, 800, 600}, StretchCase{800, 600, 533, 401},
                      StretchCase{3, 2, 1000, 999}, StretchCase{1001, 997, 7, 3},
                      StretchCase{1, 1, 1, 1}, StretchCase{317, 211, 318, 212}));

// The column table kept from one call must not serve a call of other sizes.
TEST(NearestStretchReuse, SecondCallOfOtherSizesMatchesAFreshOne) {
    std::vector<uint32_t> source(64 * 48);
    for (size_t i = 0; i < source.size(); ++i) {
        source[i] = static_cast<uint32_t>(i * 2654435761u);
    }
    std::vector<uint32_t> reused(100 * 90);
    std::vector<uint32_t> fresh(100 * 90);
    NearestStretch kept;
    ASSERT_TRUE(kept.Stretch(PixelRect32{source.data(), 64, 64, 48},
                             PixelRect32{reused.data(), 100, 100, 90}));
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
    EXPECT_FALSE(stretch.Stretch(PixelRect32{source.data(), 4, 0, 4},
                                 PixelRect32{destination.data(), 4, 4, 4}));
    EXPECT_FALSE(stretch.Stretch(PixelRect32{source.data(), 4, 4, 4},
                                 PixelRect32{destination.data(), 4, 4, -1}));
    EXPECT_FALSE(stretch.Stretch(PixelRect32{source.data(), 70000, 70000, 1},
                                 PixelRect32{destination.data(), 4, 4, 4}));
    EXPECT_EQ(destination, std::vector<uint32_t>(16, 1u));
}

}  // namespace
