// A call drawn again over areas of the picture alone, as a kept frame is
// brought up to date, writes each pixel of an area exactly as drawing the
// call whole does, and nothing outside the area: with every row table, for
// free triangles in every blending, pictures at their own size between
// pixel centres (whose rows read smoothed texels), tinted and coloured
// corners, and corners far outside the picture.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "SpanRowsSupport.h"
#include "platform/display/DisplayTypes.h"
#include "platform/display/ProcessorRasterizer.h"
#include "platform/display/RenderDevice.h"
#include "render/software/RowLoopRasterizer.h"
#include "render/software/SpanRows.h"

// Named, so that a unity batch of this folder keeps these helpers apart.
namespace Lumo {
namespace TrianglesInAreas {

using Platform::DisplayRect;
using Platform::RenderVertex;

constexpr int kWidth = 61;
constexpr int kHeight = 47;

struct Case {
    std::string name;
    bool linear;
    bool additive;
    bool opaquePicture;
    // The triangles (three corners each) of the case, from its random numbers.
    std::vector<RenderVertex> (*corners)(std::mt19937& random);
};

float Between(std::mt19937& random, float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
}

std::vector<RenderVertex> FreeTriangles(std::mt19937& random) {
    std::vector<RenderVertex> corners;
    for (int i = 0; i < 18; ++i) {
        corners.push_back(RenderVertex{Between(random, -20, kWidth + 20),
                                       Between(random, -20, kHeight + 20), 0xFFFFFFFFu,
                                       Between(random, -0.5f, 1.5f), Between(random, -0.5f, 1.5f)});
    }
    return corners;
}

std::vector<RenderVertex> ColouredCorners(std::mt19937& random) {
    std::vector<RenderVertex> corners = FreeTriangles(random);
    for (RenderVertex& corner : corners) {
        corner.color = static_cast<uint32_t>(random());
    }
    return corners;
}

std::vector<RenderVertex> Tinted(std::mt19937& random) {
    std::vector<RenderVertex> corners = FreeTriangles(random);
    const uint32_t tint = static_cast<uint32_t>(random()) | 0x40000000u;
    for (RenderVertex& corner : corners) {
        corner.color = tint;
    }
    return corners;
}

// Quads of the picture's own size whose corners lie on whole pixels, so
// that every sample lies half way between texels; some reach past the
// picture's edges and some are mirrored.
std::vector<RenderVertex> OwnSizeQuads(std::mt19937& random) {
    std::vector<RenderVertex> corners;
    for (int i = 0; i < 4; ++i) {
        const float left = static_cast<float>(std::uniform_int_distribution<int>(-8, 40)(random));
        const float top = static_cast<float>(std::uniform_int_distribution<int>(-8, 30)(random));
        const float u0 = (i % 2 == 0) ? 0.0f : 1.0f;
        const float u1 = 1.0f - u0;
        const RenderVertex a{left, top, 0xFFFFFFFFu, u0, 0};
        const RenderVertex b{left + 32, top, 0xFFFFFFFFu, u1, 0};
        const RenderVertex c{left + 32, top + 16, 0xFFFFFFFFu, u1, 1};
        const RenderVertex d{left, top + 16, 0xFFFFFFFFu, u0, 1};
        corners.insert(corners.end(), {a, b, c, a, c, d});
    }
    return corners;
}

std::vector<RenderVertex> FarCorners(std::mt19937& random) {
    std::vector<RenderVertex> corners;
    for (int i = 0; i < 9; ++i) {
        const float reach = i % 3 == 0 ? 1e7f : 3e4f;
        corners.push_back(RenderVertex{Between(random, -reach, reach),
                                       Between(random, -reach, reach), 0xFFFFFFFFu,
                                       Between(random, -300, 300), Between(random, -300, 300)});
    }
    return corners;
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const Case kCases[] = {
    {"NearestBlended", false, false, false, FreeTriangles},
    {"SmoothBlended", true, false, false, FreeTriangles},
    {"NearestOpaque", false, false, true, FreeTriangles},
    {"Additive", true, true, false, FreeTriangles},
    {"ColouredCorners", true, false, false, ColouredCorners},
    {"Tinted", false, false, false, Tinted},
    {"OwnSizeSmoothed", true, false, true, OwnSizeQuads},
    {"OwnSizeSmoothedTranslucent", true, false, false, OwnSizeQuads},
    {"FarCorners", true, false, false, FarCorners},
};

std::vector<uint32_t> Picture(std::mt19937& random, bool opaque) {
    std::vector<uint32_t> texels(32 * 16);
    for (uint32_t& texel : texels) {
        const uint32_t alpha = opaque ? 255u : (random() % 3 == 0 ? 0u : random() & 0xFF);
        texel = (alpha << 24) | (random() & 0xFFFFFF);
    }
    return texels;
}

class TrianglesInAreasTest : public ::testing::TestWithParam<Case> {};

TEST_P(TrianglesInAreasTest, AreasDrawnAloneMatchTheWholeCall) {
    const Case& c = GetParam();
    // Parts of uneven sizes that tile the canvas, cut inside the clip.
    const int columns[] = {0, 7, 30, 31, 52, kWidth};
    const int rows[] = {0, 5, 6, 23, 40, kHeight};
    const DisplayRect clip{2, 1, kWidth - 5, kHeight - 3};
    for (const SpanRows::Kernels* table : LumoTest::EverySpanTable()) {
        const SpanRows::Kernels& previous = SpanRows::SetActive(*table);
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed);
            std::mt19937 random(seed);
            const std::vector<uint32_t> texels = Picture(random, c.opaquePicture);
            const std::vector<RenderVertex> corners = c.corners(random);
            std::vector<uint32_t> background(static_cast<size_t>(kWidth) * kHeight);
            for (uint32_t& pixel : background) {
                pixel = random() & 0xFFFFFF;
            }
            std::unique_ptr<Platform::DerivedTexels> derived;
            Platform::MemoryTexels texture{texels.data(), 32, 16, c.opaquePicture, &derived};
            RowLoopRasterizer rasterizer;
            const auto draw = [&](std::vector<uint32_t>& pixels, const DisplayRect& part) {
                const Platform::MemoryCanvas canvas{pixels.data(), kWidth, kWidth, kHeight};
                rasterizer.DrawTriangles(canvas, clip, part, &texture, corners.data(),
                                         static_cast<int>(corners.size()), c.additive, c.linear);
            };
            std::vector<uint32_t> whole = background;
            draw(whole, clip);
            std::vector<uint32_t> pieces = background;
            for (int r = 0; r + 1 < 6; ++r) {
                for (int k = 0; k + 1 < 6; ++k) {
                    const DisplayRect part{columns[k], rows[r], columns[k + 1] - columns[k],
                                           rows[r + 1] - rows[r]};
                    // One part alone changes nothing outside it.
                    std::vector<uint32_t> alone = background;
                    draw(alone, part);
                    for (int y = 0; y < kHeight; ++y) {
                        for (int x = 0; x < kWidth; ++x) {
                            const size_t at = static_cast<size_t>(y) * kWidth + x;
                            const bool inside = x >= part.x && x < part.x + part.width &&
                                                y >= part.y && y < part.y + part.height;
                            ASSERT_EQ(alone[at], inside ? whole[at] : background[at])
                                << "part " << k << "," << r << " pixel " << x << "," << y;
                        }
                    }
                    draw(pieces, part);
                }
            }
            ASSERT_EQ(pieces, whole);
        }
        SpanRows::SetActive(previous);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TrianglesInAreasTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace TrianglesInAreas
}  // namespace Lumo
