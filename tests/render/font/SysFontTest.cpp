#include <gtest/gtest.h>

#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "render/SysFont.h"

namespace {

TEST(SysFontTest, TenPointsAreThirteenPixels) {
    EXPECT_EQ(Lumo::SysFont::PixelHeightForPoints(10, 96), 13);
    Lumo::SysFont font("Tahoma", 10);
    EXPECT_EQ(font.GetPixelHeight(), 13);
    EXPECT_GT(font.GetAscent(), 0);
    EXPECT_GT(font.GetHeight(), font.GetAscent());
    EXPECT_EQ(font.GetAscentPadding(), 0);
    EXPECT_EQ(font.GetLineSpacingOffset(), 0);
}

TEST(SysFontTest, MeasuringNothingIsZero) {
    Lumo::SysFont font("Arial", 12);
    EXPECT_EQ(font.MeasureText(L""), 0);
    EXPECT_GT(font.MeasureText(L"Fenwold"), 0);
}

struct Drawing {
    Lumo::MemoryImage canvas;
    int width = 0;
};

void DrawBlackText(Lumo::SysFont& font, Drawing& out) {
    out.width = font.MeasureText(L"Hello");
    out.canvas.SetSize(out.width + 20, font.GetHeight() + 20);
    Lumo::Graphics g(&out.canvas);
    g.SetColor(Lumo::Color::Black);
    font.RenderText(&g, 10, 10 + font.GetAscent(), L"Hello", Lumo::Color::Black,
                    Lumo::Rect(0, 0, out.canvas.GetWidth(), out.canvas.GetHeight()));
}

TEST(SysFontTest, BlackTextIsOpaqueInsideSoftAtItsEdgesAndClearAround) {
    Lumo::SysFont font("DejaVu Sans", 20);
    Drawing drawing;
    DrawBlackText(font, drawing);
    const uint32_t* pixels = drawing.canvas.AccessPixels();
    int opaque = 0;
    int partial = 0;
    for (int y = 0; y < drawing.canvas.GetHeight(); ++y) {
        for (int x = 0; x < drawing.canvas.GetWidth(); ++x) {
            uint32_t pixel = pixels[y * drawing.canvas.GetWidth() + x];
            uint32_t alpha = pixel >> 24;
            bool outside =
                x < 10 || y < 10 || x >= 10 + drawing.width || y >= 10 + font.GetHeight();
            if (outside) {
                EXPECT_EQ(alpha, 0u) << x << "," << y;
            }
            if (alpha == 255)
                ++opaque;
            if (alpha > 0 && alpha < 255)
                ++partial;
            if (alpha > 0) {
                EXPECT_EQ(pixel & 0xFFFFFF, 0u);
            }
        }
    }
    EXPECT_GT(opaque, 0);
    EXPECT_GT(partial, 0);
}

TEST(SysFontTest, ShadowLiesOnePixelRightAndDown) {
    Lumo::SysFont plain("DejaVu Sans", 20);
    Lumo::SysFont shadowed("DejaVu Sans", 20);
    shadowed.mDrawShadow = true;
    Drawing withoutShadow;
    Drawing withShadow;
    // White text, so the black shadow stands out.
    for (auto [font, drawing] :
         {std::pair{&plain, &withoutShadow}, std::pair{&shadowed, &withShadow}}) {
        drawing->width = font->MeasureText(L"I");
        drawing->canvas.SetSize(drawing->width + 20, font->GetHeight() + 20);
        Lumo::Graphics g(&drawing->canvas);
        font->RenderText(&g, 10, 10 + font->GetAscent(), L"I", Lumo::Color::White,
                         Lumo::Rect(0, 0, 100, 100));
    }
    const uint32_t* a = withoutShadow.canvas.AccessPixels();
    const uint32_t* b = withShadow.canvas.AccessPixels();
    int stride = withShadow.canvas.GetWidth();
    int shadowPixels = 0;
    for (int y = 1; y < withShadow.canvas.GetHeight(); ++y) {
        for (int x = 1; x < stride; ++x) {
            uint32_t glyphAboveLeft = a[(y - 1) * stride + (x - 1)] >> 24;
            uint32_t here = b[y * stride + x];
            if (glyphAboveLeft == 255 && (a[y * stride + x] >> 24) == 0 &&
                x < 10 + withShadow.width) {
                EXPECT_EQ(here, 0xFF000000u) << x << "," << y;
                ++shadowPixels;
            }
        }
    }
    EXPECT_GT(shadowPixels, 0);
    std::unique_ptr<Lumo::Font> copy(shadowed.CloneFont());
    EXPECT_FALSE(static_cast<Lumo::SysFont*>(copy.get())->mDrawShadow);
}

TEST(SysFontTest, AMeasuringContextDrawsNothing) {
    Lumo::SysFont font("Arial", 12);
    Lumo::Graphics measuring;
    font.RenderText(&measuring, 0, 10, L"text", Lumo::Color::Black, Lumo::Rect());
    EXPECT_EQ(measuring.mDestImage->GetWidth(), 0);
}

}  // namespace
