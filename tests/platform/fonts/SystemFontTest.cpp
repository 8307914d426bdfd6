/*
 * Tests SystemFont, which opens an installed face by name, size and style, measures wide strings
 * in pixels and draws them as ARGB into a caller's buffer. The Draw helper and Coverage sort the
 * drawn pixels by alpha, so tests can check that glyph shape goes into alpha while the colour
 * stays exact. Other tests check that a line drawn into a window matches the same window of the
 * whole line, that each distinct character's glyph is loaded once however long the line, and that
 * one font can be measured from two threads at once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/fonts/SystemFont.h"

namespace {

using Lumo::Platform::SystemFont;

// One combination of the three style flags passed to SystemFont::Open.
struct Style {
    bool bold;
    bool italic;
    bool underline;
};

// The faces the game asks for by name must all resolve to some installed face.
TEST(SystemFontTest, GameFaceNamesResolveToInstalledFaces) {
    // No Such Face must still open: an unknown name resolves to some installed face, whose file
    // must exist.
    for (const char* name : {"Tahoma", "Arial", "Courier New", "DejaVu Sans", "No Such Face"}) {
        std::unique_ptr<SystemFont> font = SystemFont::Open(name, 13, false, false, false);
        ASSERT_NE(font, nullptr) << name;
        EXPECT_TRUE(std::filesystem::exists(font->GetFilePath())) << name;
        // The requested 13 comes back as the pixel height, whichever face was found.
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
    // Widths add up: "AB" measures exactly A plus B, so nothing between two characters changes the
    // sum.
    EXPECT_EQ(font->MeasureText(L"AB"), a + b);
    auto bold = SystemFont::Open("DejaVu Sans", 13, true, false, false);
    ASSERT_NE(bold, nullptr);
    // Bold text is never narrower than regular text for the same string.
    EXPECT_GE(bold->MeasureText(L"Hello"), font->MeasureText(L"Hello"));
}

// Renders into a transparent buffer and sorts the pixels by alpha.
struct Coverage {
    int opaque = 0;
    int partial = 0;
    int transparent = 0;
    // Becomes false when any drawn pixel's RGB differs from the requested colour, so coverage must
    // go into alpha alone.
    bool coloursKept = true;
};

Coverage Draw(const SystemFont& font, const std::wstring& text, uint32_t rgb,
              std::vector<uint32_t>& pixels, int& width, int& height) {
    // The buffer is exactly the text's advance wide and the font's height tall, and it starts
    // fully transparent.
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
        // Only pixels with some alpha are checked, because untouched pixels stay 0.
        if (alpha != 0 && (pixel & 0xFFFFFF) != rgb)
            result.coloursKept = false;
    }
    return result;
}

TEST(SystemFontTest, TextHasOpaqueGlyphsTransparentSurroundingsAndSoftEdges) {
    // Plain, bold, italic and underline, each on its own.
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
        // The glyphs of Hello fill less of the box than the space around them does.
        EXPECT_GT(black.transparent, black.opaque);
        EXPECT_TRUE(black.coloursKept);
        // Draw reassigns the buffer to zero first, so none of the black text carries over into the
        // red count.
        Coverage red = Draw(*font, L"Hello", 0xFF0000, pixels, width, height);
        EXPECT_TRUE(red.coloursKept);
    }
}

TEST(SystemFontTest, UnderlineCoversARowAcrossTheText) {
    auto font = SystemFont::Open("DejaVu Sans", 20, false, false, true);
    ASSERT_NE(font, nullptr);
    // Six spaces draw no glyph ink, so any opaque pixel must come from the underline.
    std::wstring blanks = L"      ";
    int width = font->MeasureText(blanks);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * font->GetHeight(), 0);
    font->DrawText(blanks, 0, 0, 0, pixels.data(), width, font->GetHeight());
    bool fullRow = false;
    // Looks for at least one row that is opaque in every column, meaning an underline spans the
    // whole measured width.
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
    // Drawn 300 pixels left and 100 pixels up, the text lies wholly outside the 4x4 buffer, and
    // nothing may change.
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

// Drawn into a buffer that shows only part of the line, every style leaves
// there exactly the pixels drawing the whole line leaves in that part.
TEST(SystemFontTest, APartOfALineDrawsAsTheSameCutOfTheWholeLine) {
    // Accented letters, digits, punctuation, and letters with ascenders, descenders and wide
    // bodies, so the windows cut through varied glyphs.
    const std::wstring text = L"Marker \x00e9t\x00e9 (00:16:30) Wfj|";
    for (Style style : {Style{false, false, false}, Style{true, false, false},
                        Style{false, true, false}, Style{false, false, true}}) {
        auto font = SystemFont::Open("DejaVu Sans", 17, style.bold, style.italic, style.underline);
        ASSERT_NE(font, nullptr);
        // The whole buffer leaves 20 spare pixels across and 6 down around text drawn at (5, 3).
        // Its non-zero background checks that blending over existing pixels matches too.
        const int width = font->MeasureText(text) + 20;
        const int height = font->GetHeight() + 6;
        std::vector<uint32_t> whole(static_cast<size_t>(width) * height, 0x40102030u);
        font->DrawText(text, 5, 3, 0x80FF20, whole.data(), width, height);
        // Four windows: the left edge, an inner patch, the last three columns, and everything from
        // column 60 on.
        for (const auto& [left, top, partWidth, partHeight] :
             {std::tuple{0, 0, 7, height}, std::tuple{33, 4, 25, 9}, std::tuple{width - 3, 2, 3, 5},
              std::tuple{60, 0, width - 60, height}}) {
            SCOPED_TRACE(testing::Message() << style.bold << style.italic << style.underline
                                            << " at " << left << "," << top);
            std::vector<uint32_t> part(static_cast<size_t>(partWidth) * partHeight, 0x40102030u);
            // Shifting the origin by the window's corner puts the text where it sat in the whole
            // buffer, so the part must equal that window of the whole, pixel for pixel.
            font->DrawText(text, 5 - left, 3 - top, 0x80FF20, part.data(), partWidth, partHeight);
            for (int y = 0; y < partHeight; ++y) {
                for (int x = 0; x < partWidth; ++x) {
                    ASSERT_EQ(part[static_cast<size_t>(y) * partWidth + x],
                              whole[static_cast<size_t>(top + y) * width + left + x])
                        << x << "," << y;
                }
            }
        }
    }
}

// A line of 65,535 characters, measured and drawn in small parts over and
// over as a list shows it: each character's glyph is loaded once, not at
// every use (loading every glyph again took about a second a line), and of
// the line only the glyphs that reach into the part are drawn, the others
// costing their advances.
TEST(SystemFontTest, ALongLineMeasuresAndDrawsInPartsLoadingEachGlyphOnce) {
    auto font = SystemFont::Open("Tahoma", 11, false, false, false);
    ASSERT_NE(font, nullptr);
    // Glyphs loaded while opening the font are subtracted, so only loads caused by the line are
    // counted.
    const uint64_t loadedWhenOpened = font->CountWork().glyphsLoaded;
    std::wstring line;
    // Letters a to z repeat, so 26 distinct glyphs serve the whole line.
    for (int i = 0; i < 65535; ++i) {
        line += static_cast<wchar_t>(L'a' + i % 26);
    }
    const int width = font->MeasureText(line);
    ASSERT_GT(width, 65535);
    constexpr int kPartWidth = 280;
    std::vector<uint32_t> part(kPartWidth * 13);
    for (int i = 0; i < 20; ++i) {
        const SystemFont::Work before = font->CountWork();
        EXPECT_EQ(font->MeasureText(line), width);
        // Each round shifts the line a further 997 pixels left, so the 280-pixel part shows a
        // different stretch each time; round 3, for example, starts 2991 pixels in.
        font->DrawText(line, -(i * 997) % width, 0, 0, part.data(), kPartWidth, 13);
        // Counting drawn glyphs per round shows that only glyphs reaching into the part are drawn,
        // not all 65,535.
        const uint64_t drawn = font->CountWork().glyphsDrawn - before.glyphsDrawn;
        // Glyphs a pixel apart at the closest, and one reaching in at each
        // side.
        EXPECT_GT(drawn, 0u) << "part " << i;
        EXPECT_LE(drawn, static_cast<uint64_t>(kPartWidth + 2)) << "part " << i;
    }
    // The 26 letters, each once.
    EXPECT_EQ(font->CountWork().glyphsLoaded - loadedWhenOpened, 26u);
}

// Fonts are made on the loading thread and used on the main thread; both may
// measure at once.
TEST(SystemFontTest, FontsMadeOnOneThreadMeasureOnTwo) {
    std::unique_ptr<SystemFont> font;
    // The font is opened on one thread and then measured on others, as when the loading thread
    // makes it and the main thread uses it.
    std::thread loader([&] { font = SystemFont::Open("Arial", 13, false, false, false); });
    loader.join();
    ASSERT_NE(font, nullptr);
    int expected = font->MeasureText(L"concurrent text");
    int otherResult = 0;
    // Both threads measure the same string 200 times at once, and each must still get the
    // single-threaded result.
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
