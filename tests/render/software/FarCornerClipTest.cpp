// Transformed pictures whose corners lie far outside the destination: the
// clipper cuts them to the clip rectangle in floats, whose rounding at such
// distances is several pixels, and every row loop table must still touch only
// the pixels inside the clip rectangle.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "SpanRowsSupport.h"
#include "render/Matrix.h"
#include "render/MemoryImage.h"
#include "render/software/SpanRows.h"

namespace Lumo {
namespace {

constexpr uint32_t kUntouched = 0x80402010u;

struct FarDrawing {
    const char* mName;
    float mMatrix[2][3];  // the matrix's first two rows
    float mX, mY;         // where the picture's centre goes
    bool mLinear;
    Color mColor;
    int mDrawMode;
    bool mOpaqueDest;  // drawn into an opaque 32-bit picture (the 888 loops)
};

// The cosine and sine of a turn by 0.7 radians.
constexpr float kCos07 = 0.764842187f, kSin07 = 0.644217687f;

void PrintTo(const FarDrawing& drawing, std::ostream* out) {
    *out << drawing.mName;
}

// The whole destination is the clip rectangle, so a row that leaves it leaves
// the pixel buffer (the sanitizer builds report the access), or part of it, so
// that a stray pixel shows.
struct ClipCase {
    const char* mName;
    Rect mClip;
};

const ClipCase kClips[] = {
    {"whole picture", Rect(0, 0, 64, 64)},
    {"inner rectangle", Rect(9, 7, 40, 45)},
};

class FarCornerClipTest : public ::testing::TestWithParam<FarDrawing> {};

TEST_P(FarCornerClipTest, RowsStayInsideTheClipRectangle) {
    const FarDrawing& drawing = GetParam();
    std::vector<uint32_t> texels(8 * 8);
    for (size_t i = 0; i < texels.size(); ++i) {
        texels[i] = i % 3 == 0 ? 0x00FFFFFFu : 0xFF000000u | static_cast<uint32_t>(i * 0x050301);
    }
    MemoryImage source;
    source.SetBits(texels.data(), 8, 8, true);
    Matrix3 matrix;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            matrix.m[row][column] = drawing.mMatrix[row][column];
        }
    }

    for (const SpanRows::Kernels* table : LumoTest::EverySpanTable()) {
        for (const ClipCase& clip : kClips) {
            MemoryImage dest;
            std::vector<uint32_t> fill(64 * 64, kUntouched);
            dest.SetBits(fill.data(), 64, 64, true);
            if (drawing.mOpaqueDest) {
                dest.ForceTransparencyMode(false, false);
            }
            const SpanRows::Kernels& previous = SpanRows::SetActive(*table);
            dest.BlitTransformed(&source, drawing.mX, drawing.mY, matrix, clip.mClip,
                                 drawing.mColor, drawing.mDrawMode, Rect(0, 0, 8, 8),
                                 drawing.mLinear);
            SpanRows::SetActive(previous);
            const uint32_t* pixels = dest.AccessPixels();
            const Rect& r = clip.mClip;
            int stray = 0;
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    const bool inside =
                        x >= r.mX && x < r.mX + r.mWidth && y >= r.mY && y < r.mY + r.mHeight;
                    stray += !inside && pixels[y * 64 + x] != kUntouched ? 1 : 0;
                }
            }
            EXPECT_EQ(stray, 0) << "pixels drawn outside the clip rectangle (" << table->mName
                                << ", " << clip.mName << ")";
        }
    }
}

// Scales of millions: the clipped corners are computed from positions whose
// float spacing is several pixels.
const FarDrawing kFarDrawings[] = {
    {"huge_sheared_tinted_additive_bilinear",
     {{-5080392.5f, -5080392.5f, -5080392.5f}, {5080392.5f, -100000.0f, -100000.0f}},
     0,
     0,
     true,
     Color(200, 100, 50, 128),
     Image::DRAWMODE_ADDITIVE,
     true},
    {"huge_turned_nearest",
     {{3.0e6f * kCos07, 3.0e6f * kSin07, 0}, {-3.0e6f * kSin07, 3.0e6f * kCos07, 0}},
     10,
     20,
     false,
     Color::White,
     Image::DRAWMODE_NORMAL,
     false},
    {"huge_turned_nearest_tinted",
     {{2.0e7f * kCos07, -2.0e7f * kSin07, 0}, {2.0e7f * kSin07, 2.0e7f * kCos07, 0}},
     30,
     5,
     false,
     Color(90, 200, 10, 255),
     Image::DRAWMODE_NORMAL,
     false},
    {"huge_almost_straight",
     {{1.0e7f, 1.0e4f, 0}, {-1.0e4f, 1.0e7f, 0}},
     40,
     40,
     false,
     Color::White,
     Image::DRAWMODE_NORMAL,
     true},
    {"huge_stretched_bilinear",
     {{4.0e6f, 2.5e6f, 3.0e5f}, {-2.0e6f, 3.5e6f, -1.0e5f}},
     32,
     24,
     true,
     Color::White,
     Image::DRAWMODE_NORMAL,
     false},
    {"far_away_centre",
     {{1.0e5f * kCos07, 1.0e5f * kSin07, 0}, {-1.0e5f * kSin07, 1.0e5f * kCos07, 0}},
     -4.0e6f,
     3.0e6f,
     true,
     Color::White,
     Image::DRAWMODE_NORMAL,
     false},
};

INSTANTIATE_TEST_SUITE_P(Drawings, FarCornerClipTest, ::testing::ValuesIn(kFarDrawings),
                         [](const auto& info) { return std::string(info.param.mName); });

}  // namespace
}  // namespace Lumo
