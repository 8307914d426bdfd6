#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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

// Through a clip that shows part of a line (a list box scrolled sideways),
// the text leaves inside the clip what the whole line leaves there and
// nothing outside it: with a translation of fractions either way, shadow,
// simulated bold, tint and additive drawing.
TEST(SysFontTest, APartOfALineShowsWhatTheWholeLineShowsThere) {
    Lumo::SysFont font("DejaVu Sans", 13);
    font.mDrawShadow = true;
    font.mSimulateBold = true;
    const std::wstring text = L"Marker list (00:16:30) WWW jjj";
    const Lumo::Rect parts[] = {{40, 0, 30, 40}, {0, 5, 9, 10}, {150, 12, 200, 30}};
    for (float translation : {2.7f, -7.4f}) {
        for (const Lumo::Rect& part : parts) {
            SCOPED_TRACE(testing::Message() << translation << " " << part.mX << "," << part.mY);
            std::vector<uint32_t> pictures[2];
            Lumo::Rect inside;
            for (int clipped = 0; clipped < 2; ++clipped) {
                Lumo::MemoryImage canvas;
                canvas.SetSize(300, 40);
                canvas.FillRect(Lumo::Rect(0, 0, 300, 40), Lumo::Color(30, 60, 90, 200), 0);
                Lumo::Graphics g(&canvas);
                g.mTransX = translation;
                g.mTransY = -translation / 3;
                g.SetDrawMode(1);
                g.SetTintImages(true);
                g.SetColor(Lumo::Color(255, 128, 64, 200));
                if (clipped == 1) {
                    // Given in translated coordinates, as widgets clip.
                    g.IntersectClipRect(part);
                    inside = g.mClipRect;
                }
                font.RenderText(&g, 12, 25, text, Lumo::Color(200, 220, 40), g.mClipRect);
                const uint32_t* pixels = canvas.AccessPixels();
                pictures[clipped].assign(pixels, pixels + 300 * 40);
            }
            for (int y = 0; y < 40; ++y) {
                for (int x = 0; x < 300; ++x) {
                    const size_t i = static_cast<size_t>(y) * 300 + x;
                    const bool shown = x >= inside.mX && x < inside.mX + inside.mWidth &&
                                       y >= inside.mY && y < inside.mY + inside.mHeight;
                    const uint32_t background = pictures[1][0];
                    ASSERT_EQ(pictures[1][i], shown ? pictures[0][i] : background) << x << "," << y;
                }
            }
        }
    }
}

// A line of 65,535 characters drawn over and over through a clip as wide as
// a list: only the part inside the clip is made, its glyphs drawn and no
// others. Making the whole line each time took a twentieth of a second a line
// with every glyph kept, a quarter with every glyph loaded again.
TEST(SysFontTest, ALongLineDrawsThroughANarrowClipOnlyTheGlyphsInsideIt) {
    Lumo::SysFont font("Tahoma", 8);
    const std::wstring line(65535, L'w');
    Lumo::MemoryImage canvas;
    canvas.SetSize(300, 40);
    Lumo::Graphics g(&canvas);
    constexpr int kClipWidth = 280;
    g.IntersectClip(10, 10, kClipWidth, 20);
    for (int i = 0; i < 150; ++i) {
        const uint64_t drawnBefore = font.CountWork().glyphsDrawn;
        font.RenderText(&g, 14 - i * 300, 25, line, Lumo::Color::Black, g.mClipRect);
        const uint64_t drawn = font.CountWork().glyphsDrawn - drawnBefore;
        // Glyphs a pixel apart at the closest, and one reaching in at each
        // side.
        EXPECT_GT(drawn, 0u) << i;
        EXPECT_LE(drawn, static_cast<uint64_t>(kClipWidth + 2)) << i;
    }
    const uint32_t* pixels = canvas.AccessPixels();
    // Text reached the clip and nothing passed it.
    EXPECT_NE(pixels[20 * 300 + 150] >> 24, 0u);
    EXPECT_EQ(pixels[5 * 300 + 150], 0u);
}

TEST(SysFontTest, AMeasuringContextDrawsNothing) {
    Lumo::SysFont font("Arial", 12);
    Lumo::Graphics measuring;
    font.RenderText(&measuring, 0, 10, L"text", Lumo::Color::Black, Lumo::Rect());
    EXPECT_EQ(measuring.mDestImage->GetWidth(), 0);
}

}  // namespace
