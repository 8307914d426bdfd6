#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "platform/fonts/SystemFont.h"

namespace {

using Lumo::Platform::SystemFont;

struct Style {
    bool bold;
    bool italic;
    bool underline;
};

// The faces the game asks for by name must all resolve to some installed face.
TEST(SystemFontTest, GameFaceNamesResolveToInstalledFaces) {
    for (const char* name : {"Tahoma", "Arial", "Courier New", "DejaVu Sans", "No Such Face"}) {
        std::unique_ptr<SystemFont> font = SystemFont::Open(name, 13, false, false, false);
        ASSERT_NE(font, nullptr) << name;
        EXPECT_TRUE(std::filesystem::exists(font->GetFilePath())) << name;
        EXPECT_EQ(font->GetPixelHeight(), 13);
        EXPECT_GT(font->GetAscent(), 0) << name;
        EXPECT_GT(font->GetHeight(), font->GetAscent()) << name;
    }
}

TEST(SystemFontTest, RefusesAnEmptySize) {
    EXPECT_EQ(SystemFont::Open("DejaVu Sans", 0, false, false, false), nullptr);
}

TEST(SystemFontTest, MeasuresAdvances) {
    auto font = SystemFont::Open("DejaVu Sans", 13, false, false, false);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->MeasureText(L""), 0);
    int a = font->MeasureText(L"A");
    int b = font->MeasureText(L"B");
    EXPECT_GT(a, 0);
    EXPECT_EQ(font->MeasureText(L"AB"), a + b);
    auto bold = SystemFont::Open("DejaVu Sans", 13, true, false, false);
    ASSERT_NE(bold, nullptr);
    EXPECT_GE(bold->MeasureText(L"Hello"), font->MeasureText(L"Hello"));
}

// Renders into a transparent buffer and sorts the pixels by alpha.
struct Coverage {
    int opaque = 0;
    int partial = 0;
    int transparent = 0;
    bool coloursKept = true;
};

Coverage Draw(const SystemFont& font, const std::wstring& text, uint32_t rgb,
              std::vector<uint32_t>& pixels, int& width, int& height) {
    width = font.MeasureText(text);
    height = font.GetHeight();
    pixels.assign(static_cast<size_t>(width) * height, 0);
    font.DrawText(text, 0, 0, rgb, pixels.data(), width, height);
    Coverage result;
    for (uint32_t pixel : pixels) {
        uint32_t alpha = pixel >> 24;
        if (alpha == 255) {
            ++result.opaque;
        } else if (alpha == 0) {
            ++result.transparent;
        } else {
            ++result.partial;
        }
        if (alpha != 0 && (pixel & 0xFFFFFF) != rgb)
            result.coloursKept = false;
    }
    return result;
}

TEST(SystemFontTest, TextHasOpaqueGlyphsTransparentSurroundingsAndSoftEdges) {
    for (Style style : {Style{false, false, false}, Style{true, false, false},
                        Style{false, true, false}, Style{false, false, true}}) {
        auto font = SystemFont::Open("DejaVu Sans", 20, style.bold, style.italic, style.underline);
        ASSERT_NE(font, nullptr);
        std::vector<uint32_t> pixels;
        int width = 0;
        int height = 0;
        Coverage black = Draw(*font, L"Hello", 0x000000, pixels, width, height);
        EXPECT_GT(black.opaque, 0);
        EXPECT_GT(black.partial, 0);
        EXPECT_GT(black.transparent, black.opaque);
        EXPECT_TRUE(black.coloursKept);
        Coverage red = Draw(*font, L"Hello", 0xFF0000, pixels, width, height);
        EXPECT_TRUE(red.coloursKept);
    }
}

TEST(SystemFontTest, UnderlineCoversARowAcrossTheText) {
    auto font = SystemFont::Open("DejaVu Sans", 20, false, false, true);
    ASSERT_NE(font, nullptr);
    std::wstring blanks = L"      ";
    int width = font->MeasureText(blanks);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * font->GetHeight(), 0);
    font->DrawText(blanks, 0, 0, 0, pixels.data(), width, font->GetHeight());
    bool fullRow = false;
    for (int row = 0; row < font->GetHeight(); ++row) {
        bool full = true;
        for (int column = 0; column < width; ++column) {
            if ((pixels[static_cast<size_t>(row) * width + column] >> 24) != 255)
                full = false;
        }
        if (full)
            fullRow = true;
    }
    EXPECT_TRUE(fullRow);
}

TEST(SystemFontTest, DrawingOutsideTheBufferIsSkipped) {
    auto font = SystemFont::Open("DejaVu Sans", 20, false, false, false);
    ASSERT_NE(font, nullptr);
    std::vector<uint32_t> pixels(4 * 4, 0);
    font->DrawText(L"WWW", -300, -100, 0, pixels.data(), 4, 4);
    EXPECT_EQ(pixels, std::vector<uint32_t>(4 * 4, 0));
    // Only the corner of the first glyph lands inside; the rest is cut off.
    font->DrawText(L"WWW", 0, -4, 0, pixels.data(), 4, 4);
    EXPECT_NE(pixels, std::vector<uint32_t>(4 * 4, 0));
}

TEST(SystemFontTest, CloneHasTheSameFaceAndMetrics) {
    auto font = SystemFont::Open("Courier New", 16, true, true, false);
    ASSERT_NE(font, nullptr);
    auto copy = font->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFilePath(), font->GetFilePath());
    EXPECT_EQ(copy->GetAscent(), font->GetAscent());
    EXPECT_EQ(copy->GetHeight(), font->GetHeight());
    EXPECT_EQ(copy->MeasureText(L"Fenwold"), font->MeasureText(L"Fenwold"));
}

// Fonts are made on the loading thread and used on the main thread; both may
// measure at once.
TEST(SystemFontTest, FontsMadeOnOneThreadMeasureOnTwo) {
    std::unique_ptr<SystemFont> font;
    std::thread loader([&] { font = SystemFont::Open("Arial", 13, false, false, false); });
    loader.join();
    ASSERT_NE(font, nullptr);
    int expected = font->MeasureText(L"concurrent text");
    int otherResult = 0;
    std::thread other([&] {
        for (int i = 0; i < 200; ++i)
            otherResult = font->MeasureText(L"concurrent text");
    });
    int mine = 0;
    for (int i = 0; i < 200; ++i)
        mine = font->MeasureText(L"concurrent text");
    other.join();
    EXPECT_EQ(mine, expected);
    EXPECT_EQ(otherResult, expected);
}

}  // namespace
