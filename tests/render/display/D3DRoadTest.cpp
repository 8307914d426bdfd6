// The 3D road: images drawn through the renderer into the 800 x 600 screen
// target and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "DisplayTestSupport.h"
#include "TempDir.h"
#include "app/LumoAppBase.h"
#include "platform/display/RenderDevice.h"
#include "render/D3DInterface.h"
#include "render/Graphics.h"
#include "render/Matrix.h"

using namespace Lumo;
using LumoTest::At;
using LumoTest::MakeDisplay;
using LumoTest::MakePicture;

namespace {

// Every test here needs the 3D screen, so SetUp fails unless the screen image reports Is3DScreen.
// Read returns the whole 800 x 600 screen, or an empty vector with a failure recorded if the
// screen cannot be read.
class D3DRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        display = MakeDisplay(true);
        ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK)
            << display->mErrorString;
        screen = display->GetScreenDDImage();
        ASSERT_TRUE(screen->Is3DScreen());
    }
    std::vector<uint32_t> Read() {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(display->ReadScreen(pixels));
        return pixels;
    }

    std::unique_ptr<DDInterface> display;
    DDImage* screen = nullptr;
};

// Red, green and blue follow x * 7, y * 5 and x + y, each kept to 8 bits, so neighbouring pixels
// differ and a misplaced pixel shows.
uint32_t Pattern(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>((x * 7) & 0xFF) << 16 |
           static_cast<uint32_t>((y * 5) & 0xFF) << 8 | static_cast<uint32_t>((x + y) & 0xFF);
}

}  // namespace

TEST_F(D3DRoadTest, UntintedOpaqueBlitReproducesThePictureExactly) {
    // 300 x 200 spans several tiles, so tile seams are checked too.
    auto picture = MakePicture(display.get(), 300, 200, Pattern);
    screen->Blit(picture.get(), 17, 23, Rect(0, 0, 300, 200), Color::White, 0);
    const auto pixels = Read();
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            ASSERT_EQ(At(pixels, 17 + x, 23 + y), Pattern(x, y)) << x << "," << y;
        }
    }
    // Columns 16 and 317 lie just outside the picture drawn over x 17 to 316, and they stay black.
    EXPECT_EQ(At(pixels, 16, 23), 0xFF000000u);
    EXPECT_EQ(At(pixels, 317, 23), 0xFF000000u);
}

// As on the memory and surface roads, only the part of the source rectangle
// inside the picture is drawn, where it lies in the whole rectangle.
TEST_F(D3DRoadTest, SourceRectangleReachingOutsideThePictureIsClipped) {
    auto picture = MakePicture(display.get(), 100, 80, Pattern);
    // Only picture x 0 to 6 and y 0 to 7 lie inside (-3, -2, 10, 10). Picture (0, 0) lands at (50
    // + 3, 50 + 2) = (53, 52), and pixels over the outside part stay black.
    screen->Blit(picture.get(), 50, 50, Rect(-3, -2, 10, 10), Color::White, 0);
    // Here picture x 0 to 29 and y 70 to 79 lie inside. Picture (0, 70) lands at (300 + 100, 50) =
    // (400, 50); (410, 60) would be picture row 80, past the bottom.
    screen->Blit(picture.get(), 300, 50, Rect(-100, 70, 130, 40), Color::White, 0);
    const auto pixels = Read();
    EXPECT_EQ(At(pixels, 53, 52), Pattern(0, 0));
    EXPECT_EQ(At(pixels, 59, 59), Pattern(6, 7));
    EXPECT_EQ(At(pixels, 52, 55), 0xFF000000u);
    EXPECT_EQ(At(pixels, 55, 51), 0xFF000000u);
    EXPECT_EQ(At(pixels, 400, 50), Pattern(0, 70));
    EXPECT_EQ(At(pixels, 429, 59), Pattern(29, 79));
    EXPECT_EQ(At(pixels, 399, 55), 0xFF000000u);
    EXPECT_EQ(At(pixels, 410, 60), 0xFF000000u);
}

// Over blue 200, red at alpha 0x80 gives red about 128 and blue about 100; the additive grey adds
// 0x40 to each channel.
TEST_F(D3DRoadTest, HalfTransparentBlitBlendsAndAdditiveAdds) {
    screen->FillRect(Rect(0, 0, 100, 100), Color(0, 0, 200), 0);
    auto red = MakePicture(display.get(), 10, 10, [](int, int) { return 0x80FF0000u; });
    screen->Blit(red.get(), 10, 10, Rect(0, 0, 10, 10), Color::White, 0);
    auto grey = MakePicture(display.get(), 10, 10, [](int, int) { return 0xFF404040u; });
    screen->Blit(grey.get(), 50, 50, Rect(0, 0, 10, 10), Color::White, 1);
    const auto pixels = Read();
    const uint32_t blended = At(pixels, 15, 15);
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 128, 2);
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), 100, 2);
    EXPECT_EQ(At(pixels, 55, 55), 0xFF4040FFu);  // 200 + 64 saturates
}

// The 128 grey tint halves each channel: 200 becomes 100, 100 becomes 50 and 50 becomes 25.
TEST_F(D3DRoadTest, HalfGreyTintHalvesTheChannels) {
    auto picture = MakePicture(display.get(), 8, 8, [](int, int) { return 0xFFC86432u; });
    screen->Blit(picture.get(), 0, 0, Rect(0, 0, 8, 8), Color(128, 128, 128, 255), 0);
    const uint32_t tinted = At(Read(), 4, 4);
    EXPECT_NEAR(static_cast<int>((tinted >> 16) & 0xFF), 100, 1);
    EXPECT_NEAR(static_cast<int>((tinted >> 8) & 0xFF), 50, 1);
    EXPECT_NEAR(static_cast<int>(tinted & 0xFF), 25, 1);
}

// Every lit pixel must lie in one of the two clips. The stretch fills its 100 x 100 clip even
// though its destination rectangle is 200 wide, so column 399 is lit and column 400 is not.
TEST_F(D3DRoadTest, ClipRectangleHoldsForRotatedAndStretchedDrawing) {
    auto picture = MakePicture(display.get(), 64, 64, [](int, int) { return 0xFFFFFFFFu; });
    const Rect clip(100, 100, 50, 50);
    screen->BlitRotated(picture.get(), 100, 100, Rect(0, 0, 64, 64), clip, Color::White, 0, 0.5, 32,
                        32);
    screen->BlitStretched(picture.get(), Rect(300, 300, 200, 100), Rect(0, 0, 64, 64),
                          Rect(300, 300, 100, 100), Color::White, 0, true);
    const auto pixels = Read();
    int inside = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (At(pixels, x, y) == 0xFF000000u) {
                continue;
            }
            const bool inFirst = x >= 100 && x < 150 && y >= 100 && y < 150;
            const bool inSecond = x >= 300 && x < 400 && y >= 300 && y < 400;
            ASSERT_TRUE(inFirst || inSecond) << x << "," << y;
            ++inside;
        }
    }
    EXPECT_GT(inside, 2000 + 10000 - 200);
    EXPECT_EQ(At(pixels, 399, 350), 0xFFFFFFFFu);
    EXPECT_EQ(At(pixels, 400, 350), 0xFF000000u);
}

// (290, 290) has x + y = 580, past the hypotenuse at x + y = 500, so it stays black.
TEST_F(D3DRoadTest, TexturedTrianglesAreVisible) {
    auto picture = MakePicture(display.get(), 32, 32, [](int, int) { return 0xFF00FF00u; });
    const TexVertex triangle[1][3] = {{{200, 200, 0, 0}, {300, 200, 1, 0}, {200, 300, 0, 1}}};
    screen->DrawTexturedTriangles(picture.get(), triangle, 1, Rect(0, 0, 800, 600), Color::White, 0,
                                  0, 0, false);
    const auto pixels = Read();
    EXPECT_EQ(At(pixels, 210, 210), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 290, 290), 0xFF000000u);
}

// The 5 x 3 rectangle covers x 10 to 14 and y 10 to 12. The triangle covers (125, 102), since 125
// + 102 < 240, but the clip ends at 119.
TEST_F(D3DRoadTest, FillRectLineAndPolygonAsTheRendererDrawsThem) {
    screen->FillRect(Rect(10, 10, 5, 3), Color(255, 0, 0), 0);
    screen->DrawLine(10, 40, 20, 40, Color(0, 255, 0), 0);
    const Point triangle[3] = {Point(100, 100), Point(140, 100), Point(100, 140)};
    EXPECT_TRUE(
        screen->FillPolygon(triangle, 3, Rect(0, 0, 120, 120), Color(0, 0, 255), 0, 0, 0, false));
    const Point two[2] = {Point(300, 300), Point(340, 340)};
    screen->FillPolygon(two, 2, Rect(0, 0, 800, 600), Color(0, 0, 255), 0, 0, 0, false);
    const auto pixels = Read();
    EXPECT_EQ(At(pixels, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 14, 12), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 15, 12), 0xFF000000u);
    EXPECT_EQ(At(pixels, 14, 13), 0xFF000000u);
    EXPECT_EQ(At(pixels, 20, 40), 0xFF00FF00u);  // the last pixel of the line is lit
    EXPECT_EQ(At(pixels, 105, 105), 0xFF0000FFu);
    EXPECT_EQ(At(pixels, 125, 102), 0xFF000000u);  // beyond the clip
    EXPECT_EQ(At(pixels, 320, 320), 0xFF000000u);  // two points draw nothing
}

// Reset must return a non-negative result and rebuild the picture's textures, so the blit after it
// draws the pattern correctly.
TEST_F(D3DRoadTest, ForcedDeviceResetRebuildsTexturesAndTheNextFrameIsRight) {
    auto picture = MakePicture(display.get(), 40, 40, Pattern);
    screen->Blit(picture.get(), 0, 0, Rect(0, 0, 40, 40), Color::White, 0);
    ASSERT_TRUE(display->Redraw(nullptr));
    display->GetRenderDevice()->MarkLost();
    ASSERT_GE(display->GetRenderDevice()->Reset(), 0);
    screen->Blit(picture.get(), 100, 0, Rect(0, 0, 40, 40), Color::White, 0);
    ASSERT_TRUE(display->Redraw(nullptr));
    const auto pixels = Read();
    EXPECT_EQ(At(pixels, 100 + 13, 17), Pattern(13, 17));
    EXPECT_EQ(At(pixels, 13, 17), 0xFF000000u);  // the target came back empty
}

// Marking the device lost before Redraw makes presenting fail; the display then turns 3D off and
// stores the error string in the settings. A second SetUpDisplay gives a surface screen on which
// the same picture draws correctly.
TEST(D3DRoadFailure, PresentFailureTurns3DOffWritesTheErrorAndFallsBackToSurfaces) {
    LumoTest::TempDir home;
    home.UseAsHome();
    LumoAppBase app;
    app.mRegKey = "Omberlu\\FenwoldDisplayTest";
    app.mWidth = 800;
    app.mHeight = 600;
    app.mColorDepth = 32;
    auto display = std::make_unique<DDInterface>(&app);
    display->GetSystemProbe().desktopBits = 32;
    display->Set3D(true);
    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    auto picture = MakePicture(display.get(), 8, 8, Pattern);
    display->GetRenderDevice()->MarkLost();
    display->GetScreenDDImage()->Blit(picture.get(), 0, 0, Rect(0, 0, 8, 8), Color::White, 0);
    EXPECT_FALSE(display->Redraw(nullptr));
    EXPECT_FALSE(display->Is3D());
    std::string stored;
    ASSERT_TRUE(app.FetchSettingString("Test3D\\RuntimeError", stored));
    EXPECT_EQ(stored, "Redraw Windowed: DDERR_SURFACELOST");

    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    EXPECT_FALSE(display->GetScreenDDImage()->Is3DScreen());
    display->GetScreenDDImage()->Blit(picture.get(), 0, 0, Rect(0, 0, 8, 8), Color::White, 0);
    EXPECT_TRUE(display->Redraw(nullptr));
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(display->ReadScreen(pixels));
    EXPECT_EQ(At(pixels, 3, 4), Pattern(3, 4));
    // The picture is released before the display that created it.
    picture.reset();
    display.reset();
}

// The texture keeps 4 bits a channel, so alpha 0x80 reads back as 0x88, while red 0xF0, green 0xA0
// and blue 0x50 come back unchanged. The fully transparent column reads back as 0.
TEST(D3DTextures, A4R4G4B4ReadBackKeepsItsAlpha) {
    auto display = MakeDisplay(true);
    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    auto picture = MakePicture(display.get(), 4, 4,
                               [](int x, int) { return x == 0 ? 0x00000000u : 0x80F0A050u; });
    picture->mD3DFlags = MemoryImage::D3DFLAG_A4R4G4B4;
    ASSERT_TRUE(display->GetD3D()->CreateImageTextures(picture.get()));
    EXPECT_EQ(static_cast<TextureData*>(picture->mD3DData)->format, D3DFMT_CODE_A4R4G4B4);
    // Deleting mBits makes RecoverBits rebuild them from the texture alone.
    delete[] picture->mBits;
    picture->mBits = nullptr;
    ASSERT_TRUE(display->GetD3D()->RecoverBits(picture.get()));
    EXPECT_EQ(picture->mBits[0], 0x00000000u);
    EXPECT_EQ(picture->mBits[1], 0x88F0A050u);
    display->DropImageTextures(picture.get());
}

TEST(D3DTextures, TileLayoutAndBestSizes) {
    // These limits are static and shared, so the test sets them before relying on them: textures
    // up to 1024 square, with any aspect.
    D3DInterface::sMaxTextureWidth = D3DInterface::sMaxTextureHeight = 1024;
    D3DInterface::sMinTextureWidth = D3DInterface::sMinTextureHeight = 1;
    D3DInterface::sMaxTextureAspect = 65536;
    const int cases[][2] = {{100, 128}, {300, 256}, {400, 128}, {600, 64},
                            {640, 512}, {800, 256}, {960, 1024}};
    for (const auto& c : cases) {
        // The inputs are square and only the width is checked. 300 gives 256 and 600 gives 64, not
        // the next power of two.
        int w = c[0];
        int h = c[0];
        GetBestTextureDimensions(w, h, false, 0);
        EXPECT_EQ(w, c[1]) << c[0];
    }
    int w = 800;
    int h = 600;
    // With D3DFLAG_MINSUBDIVIDE, 800 x 600 fits in one 1024 x 1024 texture.
    GetBestTextureDimensions(w, h, false, MemoryImage::D3DFLAG_MINSUBDIVIDE);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 1024);
}

// A picture is cut into a grid of tiles whose sizes waste few texels: the
// main tiles from the size table, the last column, last row and corner at
// powers of two around what is left of the picture.
TEST(D3DTextures, PicturesAreCutIntoTilesThatWasteFewTexels) {
    auto display = MakeDisplay(true);
    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    D3DInterface::sMaxTextureWidth = D3DInterface::sMaxTextureHeight = 1024;
    D3DInterface::sMinTextureWidth = D3DInterface::sMinTextureHeight = 1;
    D3DInterface::sMaxTextureAspect = 65536;
    struct Size {
        int width;
        int height;
    };
    const struct {
        int width;
        int height;
        uint32_t flags;
        int across;
        int down;
        Size main;
        Size lastColumn;
        Size lastRow;
        Size corner;
        float maxU;
        float maxV;
    } cases[] = {
        {100, 100, 0, 1, 1, {128, 128}, {128, 128}, {128, 128}, {128, 128}, 0.78125f, 0.78125f},
        {800, 600, 0, 4, 10, {256, 64}, {32, 64}, {256, 32}, {32, 32}, 3.125f, 9.375f},
        // Fewer, larger tiles.
        {800, 600, MemoryImage::D3DFLAG_MINSUBDIVIDE, 1, 1, {1024, 1024}, {1024, 1024},
         {1024, 1024}, {1024, 1024}, 0.78125f, 0.5859375f},
        // Flag 2: every tile 64 x 64.
        {800, 600, 2, 13, 10, {64, 64}, {64, 64}, {64, 64}, {64, 64}, 12.5f, 9.375f},
    };
    // For 800 x 600 without flags, three 256-wide tiles give 768, and the 32 columns left make a
    // 32-wide last column. Nine 64-high rows give 576, and the 24 rows left take a 32-high last
    // row. maxU and maxV are the picture size over the main tile size: 800 / 256 = 3.125 and 600 /
    // 64 = 9.375.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " flags " +
                     std::to_string(c.flags));
        auto picture = MakePicture(display.get(), c.width, c.height, Pattern);
        picture->mD3DFlags = c.flags;
        ASSERT_TRUE(display->GetD3D()->CreateImageTextures(picture.get()));
        const auto* data = static_cast<const TextureData*>(picture->mD3DData);
        EXPECT_EQ(data->across, c.across);
        EXPECT_EQ(data->down, c.down);
        ASSERT_EQ(data->tiles.size(), static_cast<size_t>(c.across) * c.down);
        auto expectTile = [&](int column, int row, Size size) {
            // Tiles are stored row by row, with across tiles to a row.
            const TextureTile& tile = data->tiles[static_cast<size_t>(row) * c.across + column];
            EXPECT_EQ(tile.width, size.width) << column << "," << row;
            EXPECT_EQ(tile.height, size.height) << column << "," << row;
        };
        expectTile(0, 0, c.main);
        expectTile(c.across - 1, 0, c.lastColumn);
        expectTile(0, c.down - 1, c.lastRow);
        expectTile(c.across - 1, c.down - 1, c.corner);
        EXPECT_FLOAT_EQ(data->maxU, c.maxU);
        EXPECT_FLOAT_EQ(data->maxV, c.maxV);
        display->DropImageTextures(picture.get());
    }
    // The limits of a device that states no texture size: 64 x 64 textures only.
    D3DInterface::sMaxTextureWidth = D3DInterface::sMaxTextureHeight = 64;
    D3DInterface::sMinTextureWidth = D3DInterface::sMinTextureHeight = 64;
    D3DInterface::sMaxTextureAspect = 1;
    // With 64 x 64 the only size, 800 x 600 needs 13 x 10 tiles: 800 / 64 = 12.5 and 600 / 64 =
    // 9.375, both rounded up.
    auto picture = MakePicture(display.get(), 800, 600, Pattern);
    ASSERT_TRUE(display->GetD3D()->CreateImageTextures(picture.get()));
    const auto* data = static_cast<const TextureData*>(picture->mD3DData);
    EXPECT_EQ(data->across, 13);
    EXPECT_EQ(data->down, 10);
    for (const TextureTile& tile : data->tiles) {
        EXPECT_EQ(tile.width, 64);
        EXPECT_EQ(tile.height, 64);
    }
    display->DropImageTextures(picture.get());
}

TEST_F(D3DRoadTest, WrappedTexturedTrianglesRepeatThePictureSideways) {
    const uint32_t texels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    auto strip = MakePicture(display.get(), 4, 1, [&](int x, int) { return texels[x]; });
    // Rows 32 pixels wide showing two picture widths from u0, one per row
    // band of 4 pixels.
    const struct {
        float u0;
        TextureU addressU;
    } rows[] = {{0.25f, TextureU::Wrap}, {1.25f, TextureU::Wrap}, {0.25f, TextureU::Clamp}};
    Graphics graphics(screen);
    for (int row = 0; row < 3; ++row) {
        const float u0 = rows[row].u0;
        // Each band is 4 rows high, starting half a pixel up; one picture width takes 16 of the 32
        // pixels, about 4 pixels a texel.
        const float top = 4.0f * row - 0.5f;
        const TexVertex quad[2][3] = {
            {{-0.5f, top, u0, 0}, {31.5f, top, u0 + 2, 0}, {-0.5f, top + 4, u0, 1}},
            {{31.5f, top, u0 + 2, 0}, {31.5f, top + 4, u0 + 2, 1}, {-0.5f, top + 4, u0, 1}},
        };
        graphics.DrawTexturedTriangles(strip.get(), quad, 2, rows[row].addressU);
    }
    const auto pixels = Read();
    std::set<uint32_t> wrappedLeftHalf;
    std::set<uint32_t> wrappedRightHalf;
    std::set<uint32_t> clampedRightHalf;
    // Rows 1, 5 and 9 lie inside bands 0, 1 and 2.
    for (int x = 0; x < 32; ++x) {
        // One picture width further is the same picture.
        EXPECT_EQ(At(pixels, x, 1), At(pixels, x, 5)) << x;
        if (x < 16) {
            wrappedLeftHalf.insert(At(pixels, x, 1));
        } else {
            wrappedRightHalf.insert(At(pixels, x, 1));
            clampedRightHalf.insert(At(pixels, x, 9));
        }
    }
    // Wrapped, the second picture width shows the picture again; clamped,
    // only its last column.
    EXPECT_GE(wrappedLeftHalf.size(), 3u);
    EXPECT_EQ(wrappedRightHalf, wrappedLeftHalf);
    EXPECT_EQ(clampedRightHalf.size(), 1u);
}

namespace {

// 32 x 32 texels in squares of 2 x 2, black and white.
std::unique_ptr<DDImage> MakeChecker(DDInterface* display) {
    // Texel (x, y) is white when x / 2 + y / 2 is even; CheckerTexel repeats this rule for
    // expected values.
    return MakePicture(display, 32, 32, [](int x, int y) {
        return (x / 2 + y / 2) % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u;
    });
}

// A call that draws a checker of black and white texels turned by half a
// radian, with linear filtering or without.
struct TurnedCheckerCase {
    const char* name;
    void (*draw)(DDImage& screen, DDImage& checker, bool linear);
};

// Names each case in gtest's failure output.
void PrintTo(const TurnedCheckerCase& c, std::ostream* out) {
    *out << c.name;
}

const TurnedCheckerCase kTurnedCheckers[] = {
    {"Matrix",
     [](DDImage& screen, DDImage& checker, bool linear) {
         Matrix3 turn;
         turn.Rotate(0.5f);
         screen.BlitTransformed(&checker, 100, 100, turn, Rect(0, 0, 800, 600), Color::White, 0,
                                Rect(0, 0, 32, 32), linear);
     }},
    {"Triangles",
     [](DDImage& screen, DDImage& checker, bool linear) {
         // c and s give the checker's x side turned by 0.5 rad and 40 pixels long, so the 32-texel
         // checker covers a 40-pixel square with its corner at (100, 100).
         const float c = std::cos(0.5f) * 40;
         const float s = std::sin(0.5f) * 40;
         const TexVertex triangles[2][3] = {
             {{100, 100, 0, 0}, {100 + c, 100 + s, 1, 0}, {100 - s, 100 + c, 0, 1}},
             {{100 + c, 100 + s, 1, 0},
              {100 + c - s, 100 + s + c, 1, 1},
              {100 - s, 100 + c, 0, 1}}};
         screen.DrawTexturedTriangles(&checker, triangles, 2, Rect(0, 0, 800, 600), Color::White, 0,
                                      0, 0, linear);
     }},
};

}  // namespace

class D3DRoadTurnedCheckerTest : public D3DRoadTest,
                                 public ::testing::WithParamInterface<TurnedCheckerCase> {};

// Each instance is named after its case, such as Matrix or Triangles.
INSTANTIATE_TEST_SUITE_P(Calls, D3DRoadTurnedCheckerTest, ::testing::ValuesIn(kTurnedCheckers),
                         [](const auto& info) { return std::string(info.param.name); });

// Smoothed where linear filtering is asked: the turned checker's squares meet
// in greys between black and white; sampled nearest they show only the two.
TEST_P(D3DRoadTurnedCheckerTest, IsSmoothedOnlyWhereLinearFilteringIsAsked) {
    auto checker = MakeChecker(display.get());
    for (const bool linear : {false, true}) {
        // Clearing to black on each pass keeps the first pass's pixels out of the second pass's
        // levels; nearest sampling must leave exactly black and white on the whole screen.
        screen->FillRect(Rect(0, 0, 800, 600), Color::Black, 0);
        GetParam().draw(*screen, *checker, linear);
        const auto pixels = Read();
        std::set<uint32_t> levels(pixels.begin(), pixels.end());
        if (linear) {
            EXPECT_GT(levels.size(), 2u);
        } else {
            EXPECT_EQ(levels, (std::set<uint32_t>{0xFF000000u, 0xFFFFFFFFu}));
        }
    }
}

// The rotated blit always asks for linear filtering.
TEST_F(D3DRoadTest, ATurnedCheckerIsSmoothed) {
    auto checker = MakeChecker(display.get());
    screen->BlitRotated(checker.get(), 100, 100, Rect(0, 0, 32, 32), Rect(0, 0, 800, 600),
                        Color::White, 0, 0.5, 16, 16);
    const auto pixels = Read();
    const std::set<uint32_t> levels(pixels.begin(), pixels.end());
    EXPECT_GT(levels.size(), 2u);
}

namespace {

// A call that places a picture at its own size at a float position: its
// top-left corner where BlitAtFloat at (x, y) puts it, mirrored left to right
// where asked. Centred matrix drawing on the 3D screen takes no half pixel
// off its position, so its centre lies half a pixel up and left of the
// corner's position plus half the size.
struct OwnSizeCase {
    const char* name;
    bool mirrored;
    void (*draw)(DDImage& screen, DDImage& picture, float x, float y);
};

void PrintTo(const OwnSizeCase& c, std::ostream* out) {
    *out << c.name;
}

const OwnSizeCase kOwnSizeCalls[] = {
    {"AtFloat", false,
     [](DDImage& screen, DDImage& picture, float x, float y) {
         screen.BlitAtFloat(&picture, x, y, Rect(0, 0, 32, 32), Rect(0, 0, 800, 600), Color::White,
                            0);
     }},
    // The clip cuts the picture's right part off.
    {"AtFloatClipped", false,
     [](DDImage& screen, DDImage& picture, float x, float y) {
         // The clip ends at x 124, so with the picture at x 100 only its first 25 columns show.
         screen.BlitAtFloat(&picture, x, y, Rect(0, 0, 32, 32), Rect(0, 0, 125, 600), Color::White,
                            0);
     }},
    {"TranslatedMatrix", false,
     [](DDImage& screen, DDImage& picture, float x, float y) {
         // The centre is the corner plus 16, less half a pixel, since the 3D screen takes no half
         // pixel off matrix positions.
         screen.BlitTransformed(&picture, x + 15.5f, y + 15.5f, Matrix3(), Rect(0, 0, 800, 600),
                                Color::White, 0, Rect(0, 0, 32, 32), true);
     }},
    {"MirroredMatrix", true,
     [](DDImage& screen, DDImage& picture, float x, float y) {
         Matrix3 mirror;
         // Scale(-1, 1) flips x about the centre, so texel 31 - x lands on column x.
         mirror.Scale(-1, 1);
         screen.BlitTransformed(&picture, x + 15.5f, y + 15.5f, mirror, Rect(0, 0, 800, 600),
                                Color::White, 0, Rect(0, 0, 32, 32), true);
     }},
};

uint32_t CheckerTexel(int x, int y) {
    return (x / 2 + y / 2) % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u;
}

}  // namespace

class D3DRoadOwnSizeTest : public D3DRoadTest, public ::testing::WithParamInterface<OwnSizeCase> {};

INSTANTIATE_TEST_SUITE_P(Calls, D3DRoadOwnSizeTest, ::testing::ValuesIn(kOwnSizeCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// With its corners on pixel edges the picture is its texels, one a pixel.
TEST_P(D3DRoadOwnSizeTest, OnWholePixelsShowsEachTexelOnItsPixel) {
    auto checker = MakeChecker(display.get());
    GetParam().draw(*screen, *checker, 100, 100);
    const auto pixels = Read();
    for (int y = 0; y < 32; ++y) {
        // Only 25 columns are checked, since the clipped case shows no more.
        for (int x = 0; x < 25; ++x) {
            const int texelX = GetParam().mirrored ? 31 - x : x;
            ASSERT_EQ(At(pixels, 100 + x, 100 + y), CheckerTexel(texelX, y)) << x << "," << y;
        }
    }
}

// Between pixels the picture is smoothed, as on the surface road, whether the
// clip cuts it or not: the same picture neither jumps by whole pixels nor
// turns crisp when it comes wholly into view.
TEST_P(D3DRoadOwnSizeTest, BetweenPixelsIsSmoothedAsOnTheSurfaceRoad) {
    auto checker = MakeChecker(display.get());
    // At (100.5, 100.25) every texel falls between pixels: halfway in x and a quarter of the way
    // in y.
    GetParam().draw(*screen, *checker, 100.5f, 100.25f);
    const auto pixels = Read();

    auto surfaceDisplay = MakeDisplay(false);
    ASSERT_EQ(surfaceDisplay->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    // The surface reference draws with plain BlitAtFloat, so the mirrored cases get a picture
    // already flipped in x.
    auto surfaceChecker = MakePicture(surfaceDisplay.get(), 32, 32, [](int x, int y) {
        return CheckerTexel(GetParam().mirrored ? 31 - x : x, y);
    });
    surfaceDisplay->GetScreenDDImage()->BlitAtFloat(surfaceChecker.get(), 100.5f, 100.25f,
                                                    Rect(0, 0, 32, 32), Rect(0, 0, 800, 600),
                                                    Color::White, 0);
    std::vector<uint32_t> expected;
    ASSERT_TRUE(surfaceDisplay->ReadScreen(expected));

    // Inside the picture's edge pixels, which the surface road blends with
    // what lies beside and the 3D road clamps to the edge texels; the
    // surface road's weights lose up to 4 levels in 255.
    std::set<uint32_t> levels;
    // Rows 101 to 131 and columns 101 to 124 skip the edge pixels and stay left of the clipped
    // case's cut.
    for (int y = 101; y < 132; ++y) {
        for (int x = 101; x < 125; ++x) {
            const uint32_t pixel = At(pixels, x, y);
            levels.insert(pixel);
            const uint32_t want = At(expected, x, y);
            // Shifts 0, 8 and 16 compare blue, green and red; alpha is not compared.
            for (int shift = 0; shift < 24; shift += 8) {
                ASSERT_NEAR(static_cast<int>((pixel >> shift) & 0xFF),
                            static_cast<int>((want >> shift) & 0xFF), 4)
                    << std::hex << pixel << " for " << want << std::dec << " at " << x << "," << y;
            }
        }
    }
    // More than two levels shows that the 3D picture was smoothed rather than sampled nearest.
    EXPECT_GT(levels.size(), 2u);
}
