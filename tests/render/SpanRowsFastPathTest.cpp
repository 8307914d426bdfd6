// Every vector table of the transformed drawing's row loops against the scalar
// reference, byte for byte: whole rotated, matrix, triangle and smooth-stretch
// drawings on random pictures, sizes, angles, colours and clip rectangles, and
// every textured triangle row routine on random walks (texture positions past
// the edges, vertex colours out of range, rows of every length).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "render/Matrix.h"
#include "render/MemoryImage.h"
#include "render/software/SpanRows.h"

namespace Lumo {
namespace {

using SpanKernels = SpanRows::Kernels;

// Collects the vector tables available here; a null from an accessor means that table is absent
// and is skipped. With none available, both comparison tests loop over nothing and pass.
std::vector<const SpanKernels*> FastSpanTables() {
    std::vector<const SpanKernels*> tables;
    for (const SpanKernels* k : {SpanRows::Sse2(), SpanRows::Avx2(), SpanRows::Avx512()}) {
        if (k != nullptr) {
            tables.push_back(k);
        }
    }
    return tables;
}

// Pictures as sprites have them: runs of clear and solid pixels, soft edges,
// channels at the ends of their range.
std::vector<uint32_t> RandomSpritePixels(std::mt19937& random, size_t count, bool opaque) {
    std::vector<uint32_t> pixels(count);
    // Alpha persists from pixel to pixel and changes on about one pixel in six, producing runs.
    // The list holds 255 twice, so opaque runs come up more often.
    uint32_t alpha = 255;
    for (auto& p : pixels) {
        if (random() % 6 == 0) {
            const uint32_t kinds[] = {
                0, 255, 255, 1, 128, 254, static_cast<uint32_t>(random() % 256)};
            alpha = kinds[random() % 7];
        }
        // About one pixel in five gets all-white or all-black channels, the ends of the channel
        // range.
        const uint32_t rgb =
            random() % 5 == 0 ? (random() % 2 ? 0xFFFFFF : 0) : random() & 0xFFFFFF;
        // Opaque pictures still draw the alpha numbers above, so a given seed consumes the same
        // sequence either way.
        p = ((opaque ? 255 : alpha) << 24) | rgb;
    }
    return pixels;
}

void Randomize(MemoryImage& image, std::mt19937& random, int width, int height, bool opaque) {
    const auto pixels = RandomSpritePixels(random, static_cast<size_t>(width) * height, opaque);
    image.SetBits(pixels.data(), width, height, true);
}

// White one time in three, a light grey with random alpha one in three, otherwise four random
// channels.
Color RandomColor(std::mt19937& random) {
    switch (random() % 3) {
        case 0:
            return Color::White;
        case 1:
            return Color(200, 200, 200, static_cast<int>(random() % 256));
        default:
            return Color(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                         static_cast<int>(random() % 256), static_cast<int>(random() % 256));
    }
}

// A random drawing of `source` into `dest` under a random clip; the same
// random numbers give the same drawing, whichever table draws it.
using Drawing = std::function<void(MemoryImage& dest, MemoryImage& source, std::mt19937& random)>;

struct DrawingCase {
    const char* mName;
    bool mOpaqueDest;  // drawn into an opaque 32-bit image (the 888 loops)
    Drawing mDraw;
};

// Lets the test framework print a case by its name in messages instead of as raw bytes.
void PrintTo(const DrawingCase& drawing, std::ostream* out) {
    *out << drawing.mName;
}

// The origin falls in -4..half the size minus 4 and the size in 0..size+7. For an 80-wide image
// that is x -4..36 and width 0..87, so clips can start off the image, run past its far edge, or be
// empty.
Rect RandomClip(std::mt19937& random, int width, int height) {
    const int x = static_cast<int>(random() % (width / 2 + 1)) - 4;
    const int y = static_cast<int>(random() % (height / 2 + 1)) - 4;
    return Rect(x, y, static_cast<int>(random() % (width + 8)),
                static_cast<int>(random() % (height + 8)));
}

// Steps of (high - low) / 10000 from low up to just below high.
float RandomFloat(std::mt19937& random, float low, float high) {
    return low + (high - low) * static_cast<float>(random() % 10000) / 10000.0f;
}

int RandomMode(std::mt19937& random) {
    return random() % 3 == 0 ? Image::DRAWMODE_ADDITIVE : Image::DRAWMODE_NORMAL;
}

void DrawRotated(MemoryImage& dest, MemoryImage& source, std::mt19937& random) {
    // Offset 0..2 and size reduced by 3 keep the source rectangle inside the picture: at most 2 +
    // (width - 3) = width - 1.
    const Rect src(static_cast<int>(random() % 3), static_cast<int>(random() % 3),
                   source.mWidth - 3, source.mHeight - 3);
    const double angle = RandomFloat(random, -7.0f, 7.0f);
    const Color color = RandomColor(random);
    const int mode = RandomMode(random);
    // The compiler picks the order in which these arguments draw random numbers. The order is the
    // same in both runs, so both tables still see identical drawings.
    dest.BlitRotated(&source, RandomFloat(random, -20, 60), RandomFloat(random, -20, 60), src,
                     RandomClip(random, dest.mWidth, dest.mHeight), color, mode, angle,
                     RandomFloat(random, 0, src.mWidth), RandomFloat(random, 0, src.mHeight));
}

void DrawMatrix(MemoryImage& dest, MemoryImage& source, std::mt19937& random, bool linear) {
    Matrix3 matrix;
    // Scale then rotate; the source rectangle below trims 0..2 columns but keeps the full height.
    matrix.Scale(RandomFloat(random, 0.3f, 2.5f), RandomFloat(random, 0.3f, 2.5f));
    matrix.Rotate(RandomFloat(random, -7.0f, 7.0f));
    const Rect src(0, 0, source.mWidth - static_cast<int>(random() % 3), source.mHeight);
    const Color color = RandomColor(random);
    const int mode = RandomMode(random);
    dest.BlitTransformed(&source, RandomFloat(random, 0, 80), RandomFloat(random, 0, 60), matrix,
                         RandomClip(random, dest.mWidth, dest.mHeight), color, mode, src, linear);
}

void DrawTriangles(MemoryImage& dest, MemoryImage& source, std::mt19937& random) {
    TexVertex triangles[3][3];
    for (auto& triangle : triangles) {
        for (auto& v : triangle) {
            // Vertex colours, some left 0 for the drawing colour.
            const uint32_t color = random() % 3 == 0 ? 0 : static_cast<uint32_t>(random());
            // Positions reach past the 80x60 destination on every side, and u and v run from -0.2
            // to 1.2, so samples fall outside the texture too.
            v = TexVertex(RandomFloat(random, -10, 90), RandomFloat(random, -10, 70),
                          RandomFloat(random, -0.2f, 1.2f), RandomFloat(random, -0.2f, 1.2f),
                          color);
        }
    }
    const Color color = RandomColor(random);
    const int mode = RandomMode(random);
    const bool linear = random() % 2 == 0;
    dest.DrawTexturedTriangles(&source, triangles, 3, RandomClip(random, dest.mWidth, dest.mHeight),
                               color, mode, RandomFloat(random, -3, 3), RandomFloat(random, -3, 3),
                               linear);
}

void DrawStretched(MemoryImage& dest, MemoryImage& source, std::mt19937& random) {
    // Enlarging, reducing or one of each along the two axes.
    const Rect destRect(static_cast<int>(random() % 20) - 5, static_cast<int>(random() % 20) - 5,
                        1 + static_cast<int>(random() % 90), 1 + static_cast<int>(random() % 70));
    const Rect src(static_cast<int>(random() % 3), static_cast<int>(random() % 3),
                   source.mWidth - 3, source.mHeight - 3);
    // Always white and mode 0, so only the stretch path's sampling and clipping vary.
    dest.BlitStretched(&source, destRect, src, RandomClip(random, dest.mWidth, dest.mHeight),
                       Color::White, 0, false);
}

// Each onto-opaque entry reuses the same draw function; only the destination setup in the test
// differs. Smooth stretch has no opaque variant.
const DrawingCase kDrawings[] = {
    {"rotated", false, DrawRotated},
    {"rotated onto opaque", true, DrawRotated},
    {"matrix nearest", false, [](auto& d, auto& s, auto& r) { DrawMatrix(d, s, r, false); }},
    {"matrix nearest onto opaque", true,
     [](auto& d, auto& s, auto& r) { DrawMatrix(d, s, r, false); }},
    {"matrix bilinear", false, [](auto& d, auto& s, auto& r) { DrawMatrix(d, s, r, true); }},
    {"matrix bilinear onto opaque", true,
     [](auto& d, auto& s, auto& r) { DrawMatrix(d, s, r, true); }},
    {"triangles", false, DrawTriangles},
    {"triangles onto opaque", true, DrawTriangles},
    {"smooth stretch", false, DrawStretched},
};

class SpanRowsDrawingTest : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(SpanRowsDrawingTest, MatchesTheScalarReference) {
    const DrawingCase& drawing = GetParam();
    // Fixed seed; each trial takes its own seed from this generator, so a failing trial can be
    // replayed from its seed alone.
    std::mt19937 random(2024);
    for (const SpanKernels* fast : FastSpanTables()) {
        for (int trial = 0; trial < 60; ++trial) {
            const uint32_t seed = random();
            // Source size 4..43 each way, and the destination's pixels, all come from this
            // per-trial generator.
            std::mt19937 pictures(seed);
            MemoryImage source;
            // Opaque sources too: they take the unblended loops.
            const bool opaqueSource = pictures() % 4 == 0;
            Randomize(source, pictures, 4 + static_cast<int>(pictures() % 40),
                      4 + static_cast<int>(pictures() % 40), opaqueSource);
            MemoryImage expected;
            Randomize(expected, pictures, 80, 60, drawing.mOpaqueDest);
            // Set before the copy below, so both destinations carry the same flags.
            if (drawing.mOpaqueDest) {
                expected.mForcedMode = true;
                expected.mHasTrans = false;
                expected.mHasAlpha = false;
            }
            // Copied after randomising and flagging, so expected and actual start identical.
            MemoryImage actual(expected);

            // Two generators restarted at the same seed feed the scalar and fast drawings
            // identical numbers.
            std::mt19937 first(seed), second(seed);
            const SpanKernels& previous = SpanRows::SetActive(SpanRows::Scalar());
            drawing.mDraw(expected, source, first);
            SpanRows::SetActive(*fast);
            drawing.mDraw(actual, source, second);
            // The previous table is restored before any assertion, so a failing comparison cannot
            // leave a test table active for later tests.
            SpanRows::SetActive(previous);

            const uint32_t* want = expected.AccessPixels();
            const uint32_t* got = actual.AccessPixels();
            // Every pixel is compared, not just those inside the clip, so a write outside it also
            // fails.
            for (int i = 0; i < 80 * 60; ++i) {
                ASSERT_EQ(got[i], want[i]) << drawing.mName << " (" << fast->mName << ") trial "
                                           << trial << " pixel " << i % 80 << "," << i / 80;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Drawings, SpanRowsDrawingTest, ::testing::ValuesIn(kDrawings),
                         [](const auto& info) {
                             std::string name = info.param.mName;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// Each of the triangle row routines on its own, with walks that leave the
// texture on every side, walks one texel per pixel (some over rows with clear
// ends that blending may skip, some sampling on texel centres or halfway
// between them), and vertex colours beyond 0..255.
TEST(SpanRowsTriangleRowTest, EveryRoutineMatchesTheScalarReference) {
    std::mt19937 random(77);
    for (const SpanKernels* fast : FastSpanTables()) {
        // Every routine in the table is tested separately, each with 40 random trials.
        for (int index = 0; index < SpanRows::kTriangleRowCount; ++index) {
            for (int trial = 0; trial < 40; ++trial) {
                const int width = 1 + static_cast<int>(random() % 20);
                const int height = 1 + static_cast<int>(random() % 20);
                auto pixels = RandomSpritePixels(random, static_cast<size_t>(width) * height,
                                                 random() % 4 == 0);
                MemoryImage picture;
                SpanTexture texture;
                // Only these trials fill mRowSpans from the picture; the others leave it as
                // constructed.
                if (trial % 6 == 0) {
                    // Clear ends on the rows, which blending rows may skip.
                    for (int y = 0; y < height; ++y) {
                        // first in 0..width and end in first..width; pixels outside [first, end)
                        // lose their alpha, and either part may be empty.
                        const int first = static_cast<int>(random() % (width + 1));
                        const int end = first + static_cast<int>(random() % (width - first + 1));
                        for (int x = 0; x < width; ++x) {
                            if (x < first || x >= end) {
                                pixels[static_cast<size_t>(y) * width + x] &= 0x00FFFFFF;
                            }
                        }
                    }
                    // Built after the clearing, so the row spans reflect the clear ends. picture
                    // must stay alive while texture refers to its spans.
                    picture.SetBits(pixels.data(), width, height, true);
                    texture.mRowSpans = picture.GetRowSpans();
                }
                texture.mPixels = pixels.data();
                texture.mWidth = width;
                texture.mHeight = height;
                // In 16.16 fixed point these are the last texel's positions. For width 5: 4 *
                // 65536 = 262144.
                texture.mMaxU = (width - 1) * 65536;
                texture.mMaxV = (height - 1) * 65536;
                const auto coordinate = [&](int size) {
                    // -2..size+2 texels in 16.16, so walks may start up to two texels outside
                    // either edge.
                    return static_cast<int32_t>(random() % ((size + 4) * 65536)) - 2 * 65536;
                };
                const auto step = [&]() {
                    // -2..2 texels per pixel, forwards or backwards.
                    return static_cast<int32_t>(random() % (4 * 65536)) - 2 * 65536;
                };
                const auto colour = [&]() {
                    // -20..279 in the same fixed-point scale, beyond 0..255 on both sides.
                    return static_cast<int32_t>(random() % (300 << 16)) - (20 << 16);
                };
                SpanRows::TriangleWalk walk{
                    coordinate(width), coordinate(height), step(),     step(),
                    colour(),          colour(),           colour(),   colour(),
                    step() / 8,        step() / 8,         step() / 8, step() / 8};
                const SpanColor color{
                    static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                    static_cast<int>(random() % 256), static_cast<int>(random() % 256)};
                // 0..39 pixels, including empty rows.
                int count = static_cast<int>(random() % 40);
                if (trial % 3 == 0) {
                    // One texel per pixel along a texture row, as untransformed
                    // blits draw: mostly inside the texture, sometimes past its edges.
                    walk.mDu = 65536;
                    walk.mDv = 0;
                    walk.mU = static_cast<int32_t>(random() % (width * 65536));
                    walk.mV = static_cast<int32_t>(random() % (height * 65536));
                    if (trial % 2 == 0) {
                        // Up to the last texel, whose clamped positions name it too.
                        count = 1 + static_cast<int>(random() % (width - (walk.mU >> 16)));
                    }
                    if (trial % 4 == 3) {
                        // Bilinear samples on texel centres or halfway between
                        // them, each way, as pictures placed on whole pixels
                        // are sampled; the low bits do not weigh.
                        const auto onHalves = [&](int32_t position) {
                            // Keeps the whole texel, sets the fraction to zero or one half, and
                            // adds up to 255/65536 of noise.
                            const int32_t half = random() % 2 == 0 ? 0x0000 : 0x8000;
                            return (position & ~0xFFFF) | half |
                                   static_cast<int32_t>(random() & 0xFF);
                        };
                        walk.mU = onHalves(walk.mU);
                        walk.mV = onHalves(walk.mV);
                    }
                }
                // One spare pixel on each side of the row; the routines write from data() + 1.
                // Comparing whole vectors catches any write just past either end.
                const auto dest = RandomSpritePixels(random, count + 2, random() % 2 == 0);
                std::vector<uint32_t> expected = dest, actual = dest;
                SpanRows::Scalar().mTriangle[index](expected.data() + 1, count, walk, texture,
                                                    color);
                fast->mTriangle[index](actual.data() + 1, count, walk, texture, color);
                ASSERT_EQ(actual, expected)
                    << "routine " << index << " (" << fast->mName << ") count " << count;
            }
        }
    }
}

}  // namespace
}  // namespace Lumo
