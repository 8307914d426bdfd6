// System-font text on surface images: drawn straight into the surface, one
// pixel lower than the picture drawn onto other images, without the context's
// draw mode.
#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "render/Graphics.h"
#include "render/SysFont.h"

using namespace Lumo;
using LumoTest::MakeDisplay;

namespace {

constexpr int kTextScreenWidth = 800;

// The first row of the picture holding a dark pixel, -1 when none does.
int FirstInkedRow(const uint32_t* pixels, int width, int height) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (((pixels[static_cast<size_t>(y) * width + x] >> 16) & 0xFF) < 128) {
                return y;
            }
        }
    }
    return -1;
}

// Black "Hello" with its baseline at (10, 50), translated by (30, 40), in
// additive mode, on a white destination.
void DrawHello(SysFont& font, Image* destination, const Rect* clip = nullptr) {
    destination->FillRect(Rect(0, 0, destination->GetWidth(), destination->GetHeight()),
                          Color::White, Image::DRAWMODE_NORMAL);
    Graphics g(destination);
    if (clip != nullptr) {
        g.IntersectClipRect(*clip);
    }
    g.Translate(30, 40);
    g.SetDrawMode(Image::DRAWMODE_ADDITIVE);
    font.RenderText(&g, 10, 50, L"Hello", Color::Black, g.mClipRect);
}

std::vector<uint32_t> TextScreen(DDInterface& display) {
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(display.ReadScreen(pixels));
    return pixels;
}

// Where the picture road puts the text on a memory image: its top at y - ascent.
int PictureRoadTop(SysFont& font) {
    MemoryImage canvas(nullptr);
    canvas.SetSize(kTextScreenWidth, 200);
    canvas.FillRect(Rect(0, 0, kTextScreenWidth, 200), Color::White, Image::DRAWMODE_NORMAL);
    Graphics g(&canvas);
    g.Translate(30, 40);
    font.RenderText(&g, 10, 50, L"Hello", Color::Black, g.mClipRect);
    return FirstInkedRow(canvas.AccessPixels(), kTextScreenWidth, 200);
}

}  // namespace

TEST(SysFontOnSurface, TextGoesIntoTheSurfaceOnePixelLowerWithoutTheDrawMode) {
    SysFont font("DejaVu Sans", 20);
    const int pictureTop = PictureRoadTop(font);
    ASSERT_GE(pictureTop, 0);
    for (bool use3D : {false, true}) {
        SCOPED_TRACE(use3D ? "3D screen" : "2D screen");
        auto display = MakeDisplay(use3D);
        ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
        DDImage* screen = display->GetScreenDDImage();
        // Additive black would add nothing: the ink shows that the mode is not used.
        DrawHello(font, screen);
        ASSERT_TRUE(display->Redraw(nullptr));
        const auto pixels = TextScreen(*display);
        EXPECT_EQ(FirstInkedRow(pixels.data(), kTextScreenWidth, 600), pictureTop + 1);
        if (!use3D) {
            EXPECT_EQ(screen->mBits, nullptr);  // the surface holds the picture
        }
    }
}

TEST(SysFontOnSurface, TextOnTheSurfaceStaysInsideTheClip) {
    SysFont font("DejaVu Sans", 20);
    auto display = MakeDisplay(false);
    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    // Only the left half of the text's box, in destination coordinates.
    const Rect clip(40, 0, font.MeasureText(L"Hello") / 2, 600);
    DrawHello(font, display->GetScreenDDImage(), &clip);
    const auto pixels = TextScreen(*display);
    int inked = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < kTextScreenWidth; ++x) {
            if (((pixels[static_cast<size_t>(y) * kTextScreenWidth + x] >> 16) & 0xFF) < 128) {
                ASSERT_GE(x, clip.mX) << x << "," << y;
                ASSERT_LT(x, clip.mX + clip.mWidth) << x << "," << y;
                ++inked;
            }
        }
    }
    EXPECT_GT(inked, 0);
}
