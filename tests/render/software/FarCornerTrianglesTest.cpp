// Triangles with corners anywhere within ten million pixels, at infinity or
// NaN, and texture positions as far off, drawn by every row loop table: the
// arithmetic stays defined (the sanitizer builds abort on a signed overflow or
// an out-of-range conversion), no pixel outside the clip rectangle changes,
// every table draws what the scalar reference draws, and what is drawn is
// what clamping the texture positions to the texture gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "SpanRowsSupport.h"
#include "render/Color.h"
#include "render/Rect.h"
#include "render/TexVertex.h"
#include "render/software/SpanRows.h"
#include "render/software/TriangleRasterizer.h"
#include "render/software/TriangleSpans.h"

// Named, so that a unity batch of this folder keeps these helpers apart.
namespace Lumo {
namespace FarCornerTriangles {

constexpr int kSize = 24;
constexpr uint32_t kUntouched = 0x80402010u;
const Rect kClip(3, 2, 18, 19);

struct Picture {
    int mWidth;
    int mHeight;
    std::vector<uint32_t> mTexels;

    SpanTexture Texture() const { return LumoTest::SpanTextureOf(mTexels, mWidth, mHeight); }
};

// Draws the triangles into a canvas of kUntouched through `table`.
std::vector<uint32_t> Draw(const SpanRows::Kernels& table, const std::vector<TexVertex>& corners,
                           const Picture& picture, const Color& color, const RasterOptions& options,
                           int format) {
    std::vector<uint32_t> canvas(kSize * kSize, kUntouched);
    const RasterTarget target{canvas.data(), kSize * 4, format};
    const SpanTexture texture = picture.Texture();
    const SpanRows::Kernels& previous = SpanRows::SetActive(table);
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        RasterizePolygonSW(kClip, color, &corners[i], 3, &texture, target, options);
    }
    SpanRows::SetActive(previous);
    return canvas;
}

int PixelsOutsideTheClip(const std::vector<uint32_t>& canvas) {
    int outside = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool inside = x >= kClip.mX && x < kClip.mX + kClip.mWidth && y >= kClip.mY &&
                                y < kClip.mY + kClip.mHeight;
            outside += !inside && canvas[y * kSize + x] != kUntouched ? 1 : 0;
        }
    }
    return outside;
}

// One way of drawing: the routine the options pick.
struct Way {
    const char* mName;
    bool mLinear;
    bool mVertexColors;
    bool mAdditive;
    bool mTinted;
    int mFormat;
};

void PrintTo(const Way& way, std::ostream* out) {
    *out << way.mName;
}

const Way kWays[] = {
    {"nearest_opaque_destination", false, false, false, false, kRasterFormat888},
    {"nearest_tinted", false, false, false, true, kRasterFormat8888},
    {"bilinear", true, false, false, false, kRasterFormat888},
    {"bilinear_tinted_additive", true, false, true, true, kRasterFormat8888},
    {"nearest_vertex_colours", false, true, false, false, kRasterFormat888},
    {"bilinear_vertex_colours", true, true, false, false, kRasterFormat8888},
};

class FarCornerTrianglesTest : public ::testing::TestWithParam<Way> {
protected:
    RasterOptions Options() const {
        RasterOptions options;
        options.mLinearFiltering = GetParam().mLinear;
        options.mVertexColors = GetParam().mVertexColors;
        options.mAdditive = GetParam().mAdditive;
        options.mSourceTranslucent = true;
        return options;
    }
    Color Tint() const { return GetParam().mTinted ? Color(200, 120, 40, 160) : Color::White; }
};

INSTANTIATE_TEST_SUITE_P(Ways, FarCornerTrianglesTest, ::testing::ValuesIn(kWays),
                         [](const auto& info) { return std::string(info.param.mName); });

// Random triangles with one corner near the canvas and the others up to ten
// million pixels off, so that most of them cross it and their cut corners
// leave slivers; now and then a coordinate at infinity, NaN or the float
// range's end, and texture positions far beyond the picture.
std::vector<TexVertex> RandomFarTriangles(std::mt19937& random, int count) {
    std::uniform_real_distribution<float> far(-1.0e7f, 1.0e7f);
    std::uniform_real_distribution<float> near(-40.0f, 60.0f);
    std::uniform_real_distribution<float> texture(-2.0f, 3.0f);
    std::uniform_real_distribution<float> farTexture(-1.0e6f, 1.0e6f);
    const float specials[] = {
        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(), -3.0e38f};
    const auto coordinate = [&](float usual) {
        return random() % 200 == 0 ? specials[random() % 5] : usual;
    };
    std::vector<TexVertex> corners;
    for (int i = 0; i < count * 3; ++i) {
        const bool isNear = i % 3 == 0;
        const bool farTexels = random() % 8 == 0;
        corners.emplace_back(coordinate(isNear ? near(random) : far(random)),
                             coordinate(isNear ? near(random) : far(random)),
                             coordinate(farTexels ? farTexture(random) : texture(random)),
                             coordinate(farTexels ? farTexture(random) : texture(random)),
                             static_cast<uint32_t>(random()));
    }
    return corners;
}

TEST_P(FarCornerTrianglesTest, EveryTableDrawsThemInsideTheClipAsTheReferenceDoes) {
    std::mt19937 random(68);
    Picture picture{5, 3, {}};
    for (int i = 0; i < picture.mWidth * picture.mHeight; ++i) {
        picture.mTexels.push_back(i % 4 == 0 ? 0x00FFFFFFu : 0xC0000000u | (random() & 0xFFFFFF));
    }
    for (int batch = 0; batch < 25; ++batch) {
        const std::vector<TexVertex> corners = RandomFarTriangles(random, 400);
        const std::vector<uint32_t> expected =
            Draw(SpanRows::Scalar(), corners, picture, Tint(), Options(), GetParam().mFormat);
        ASSERT_EQ(PixelsOutsideTheClip(expected), 0) << "batch " << batch;
        for (const SpanRows::Kernels* table : LumoTest::EverySpanTable()) {
            const std::vector<uint32_t> actual =
                Draw(*table, corners, picture, Tint(), Options(), GetParam().mFormat);
            ASSERT_EQ(actual, expected) << table->mName << ", batch " << batch;
        }
    }
}

// Texture positions from fifty thousand texels before the picture to fifty
// thousand past it across the canvas, which no 32-bit walk holds: every pixel
// shows the texel the clamped position names, the first column left of the
// middle and the last one right of it, sampled nearest or bilinear.
TEST(FarCornerTriangles, PositionsFarBeyondThePictureDrawItsEdges) {
    const Picture picture{4, 1, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}};
    const float left = -0.5f;
    const float right = kSize - 0.5f;
    const float reach = 50000.0f / picture.mWidth;
    const std::vector<TexVertex> corners = {
        {left, left, -reach, 0.5f},      {right, left, 1 + reach, 0.5f},
        {left, right, -reach, 0.5f},     {right, left, 1 + reach, 0.5f},
        {right, right, 1 + reach, 0.5f}, {left, right, -reach, 0.5f}};
    for (const bool linear : {false, true}) {
        RasterOptions options;
        options.mLinearFiltering = linear;
        options.mSourceTranslucent = true;
        for (const SpanRows::Kernels* table : LumoTest::EverySpanTable()) {
            const std::vector<uint32_t> canvas =
                Draw(*table, corners, picture, Color::White, options, kRasterFormat888);
            for (int y = kClip.mY; y < kClip.mY + kClip.mHeight; ++y) {
                for (int x = kClip.mX; x < kClip.mX + kClip.mWidth; ++x) {
                    const uint32_t texel =
                        x < kSize / 2 ? picture.mTexels.front() : picture.mTexels.back();
                    ASSERT_EQ(canvas[y * kSize + x] | 0xFF000000u, texel)
                        << table->mName << (linear ? ", bilinear" : ", nearest") << " at " << x
                        << "," << y;
                }
            }
        }
    }
}

// A corner at infinity or NaN, in its position or its texture position,
// leaves no triangle to draw.
TEST_P(FarCornerTrianglesTest, ACornerAtInfinityOrNaNDrawsNothing) {
    const Picture picture{2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}};
    const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (const float value : values) {
        for (int field = 0; field < 4; ++field) {
            std::vector<TexVertex> corners = {
                {2, 1, 0, 0, 0xFFFFFFFFu}, {22, 3, 1, 0, 0xFF808080u}, {9, 23, 0, 1, 0x80FFFFFFu}};
            float* fields[] = {&corners[1].mX, &corners[1].mY, &corners[1].mU, &corners[1].mV};
            *fields[field] = value;
            for (const SpanRows::Kernels* table : LumoTest::EverySpanTable()) {
                const std::vector<uint32_t> canvas =
                    Draw(*table, corners, picture, Tint(), Options(), GetParam().mFormat);
                const int drawn = static_cast<int>(
                    kSize * kSize - std::count(canvas.begin(), canvas.end(), kUntouched));
                EXPECT_EQ(drawn, 0) << table->mName << ", field " << field << " = " << value;
            }
        }
    }
}

}  // namespace FarCornerTriangles
}  // namespace Lumo
