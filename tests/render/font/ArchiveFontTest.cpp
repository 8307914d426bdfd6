// A bitmap font whose descriptor and glyph picture exist only inside
// "main.pak" loads, measures and draws as one on disk does.
#include <gtest/gtest.h>

#include "../../data/PakTestSupport.h"
#include "FontTestSupport.h"
#include "render/FontData.h"
#include "render/Graphics.h"
#include "render/ImageFont.h"

namespace {

using Lumo::Rect;

// Builds a real archive holding the descriptor and its glyph strip, then opens the font only
// through the archive.
TEST(ArchiveFontTest, DescriptorAndGlyphPictureComeFromTheArchive) {
    LumoTest::TempDir scratch;
    // The strip is written to a separate scratch folder so that nothing named "fonts" exists
    // beside the archive, which is checked after AddPakFile.
    LumoTest::WriteWhiteStrip(scratch / "strip.png", 40, 20);
    const std::string descriptor =
        "CreateLayer Main; LayerSetImage Main 'strip.png'; LayerSetAscent Main 15;"
        "LayerSetImageMap Main ('A' 'B') ((0 0 10 20) (10 0 12 20));"
        "LayerSetCharWidths Main ('A' 'B') (10 12);";

    LumoTest::TempDir dir;
    LumoTest::ScopedCurrentDir cwd(dir.Path());
    LumoTest::ScopedPakInterface pak;
    // The entries use backslashes and different capitals from the path the font is opened with.
    // The descriptor's bare 'strip.png' is found next to it in fonts/big.
    LumoTest::WriteArchive(dir / "main.pak",
                           {{"Fonts\\Big\\Font.txt", descriptor},
                            {"fonts/big/strip.png", LumoTest::ReadFile(scratch / "strip.png")}});
    ASSERT_TRUE(pak.Pak().AddPakFile("main.pak"));
    ASSERT_FALSE(std::filesystem::exists(dir / "fonts"));

    LumoTest::FatalBoxApp app;
    Lumo::ImageFont font(&app, "fonts\\big\\font.txt");
    ASSERT_TRUE(font.GetFontData()->mInitialized);
    // Widths 10 + 12 give 22.
    EXPECT_EQ(font.MeasureText(L"AB"), 22);
    EXPECT_EQ(font.GetHeight(), 20);

    Lumo::Graphics g;
    std::vector<Rect> rects;
    int width = 0;
    // Worked: the top is baseline 50 minus ascent 15, which is 35. 'A' starts at x 100 with width
    // 10, so 'B' starts at 110 with width 12, and both take height 20 from their image-map
    // rectangles.
    font.RenderTextEx(&g, 100, 50, L"AB", Lumo::Color::White, Rect(), &rects, &width);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], Rect(100, 35, 10, 20));
    EXPECT_EQ(rects[1], Rect(110, 35, 12, 20));
}

}  // namespace
