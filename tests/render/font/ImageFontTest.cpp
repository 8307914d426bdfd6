/*
 * Tests of ImageFont built through WhiteStripFontTest: each test writes a descriptor whose layers
 * map rectangles of the white 40 x 20 strip, builds the font, then checks its metrics and the
 * glyph rectangles RenderTextEx reports. Drawn is the shared path for drawing: it renders at pen
 * (100, 50) into a default Graphics and returns the rectangles and the total width. The
 * descriptors add spacing, kerning, point ranges, tags, point sizes, colours and extra layers on
 * top of kTwoGlyphs.
 */
#include <gtest/gtest.h>

#include "FontTestSupport.h"
#include "render/FontData.h"
#include "render/Graphics.h"
#include "render/ImageFont.h"
#include "render/MemoryImage.h"

namespace {

using Lumo::Rect;

class ImageFontTest : public LumoTest::WhiteStripFontTest {
protected:
    static std::vector<Rect> Drawn(Lumo::ImageFont& font, const std::wstring& text, int* width) {
        Lumo::Graphics g;
        std::vector<Rect> rects;
        font.RenderTextEx(&g, 100, 50, text, Lumo::Color::White, Rect(), &rects, width);
        return rects;
    }
};

// Glyphs sit side by side in the strip: A over x 0..10, B over 10..22 and V over 22..32, all 20
// high, with ascent 15.
const char* const kTwoGlyphs =
    "CreateLayer Main; LayerSetImage Main 'strip.png'; LayerSetAscent Main 15;"
    "LayerSetImageMap Main ('A' 'B' 'V') ((0 0 10 20) (10 0 12 20) (22 0 10 20));"
    "LayerSetCharWidths Main ('A' 'B' 'V') (10 12 10);";

TEST_F(ImageFontTest, MeasuresAndPlacesGlyphsByWidth) {
    auto font = MakeFont(kTwoGlyphs);
    EXPECT_EQ(font->MeasureText(L"AB"), 22);
    EXPECT_EQ(font->GetAscent(), 15);
    EXPECT_EQ(font->GetHeight(), 20);
    int width = 0;
    std::vector<Rect> rects = Drawn(*font, L"AB", &width);
    ASSERT_EQ(rects.size(), 2u);
    // The top is the baseline minus the ascent, 50 - 15 = 35, and B starts where A's width of 10
    // ends.
    EXPECT_EQ(rects[0], Rect(100, 35, 10, 20));
    EXPECT_EQ(rects[1], Rect(110, 35, 12, 20));
    EXPECT_EQ(width, 22);
    // A character above 255 is its low byte.
    EXPECT_EQ(font->MeasureText(std::wstring(1, static_cast<wchar_t>(0x141))), 10);
}

TEST_F(ImageFontTest, SpacingAndKerningComeBetweenCharacters) {
    auto font = MakeFont(std::string(kTwoGlyphs) +
                         "LayerSetSpacing Main 1; LayerSetKerningPairs Main ('AV') (-2)");
    // Spacing and kerning apply only between a pair: 10 + (1 - 2) + 10 = 19, while a lone A stays
    // 10.
    EXPECT_EQ(font->MeasureText(L"AV"), 10 + 10 - 1);
    EXPECT_EQ(font->MeasureText(L"A"), 10);
    int width = 0;
    std::vector<Rect> rects = Drawn(*font, L"AV", &width);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1].mX, 109);
    EXPECT_EQ(width, font->MeasureText(L"AV"));
}

TEST_F(ImageFontTest, PointRangesAndTagsPickLayers) {
    auto font = MakeFont(std::string(kTwoGlyphs) +
                         "LayerPointRange Main 10 20; CreateLayerFrom Bold Main;"
                         "LayerPointRange Bold 0 -1; LayerRequireTags Bold ('bold');"
                         "LayerSetCharWidths Bold ('A') (30); SetDefaultPointSize 10");
    EXPECT_EQ(font->MeasureText(L"A"), 10);
    // Main covers sizes 10 to 20 inclusive, so 9 and 21 find no layer and measure 0.
    for (int size : {9, 10, 20, 21}) {
        font->SetPointSize(size);
        // The layer was drawn for any size (point size 0), so it is not scaled.
        int expected = size >= 10 && size <= 20 ? 10 : 0;
        EXPECT_EQ(font->MeasureText(L"A"), expected) << size;
    }
    font->SetPointSize(10);
    // AddTag reports true for a new tag. The checks show the tag kept as "BOLD": adding that form
    // again reports false, and HasTag matches only it.
    EXPECT_TRUE(font->AddTag("bold"));
    EXPECT_FALSE(font->AddTag("BOLD"));
    EXPECT_FALSE(font->HasTag("bold"));
    EXPECT_TRUE(font->HasTag("BOLD"));
    EXPECT_EQ(font->MeasureText(L"A"), 30);
    EXPECT_TRUE(font->RemoveTag("bold"));
    EXPECT_EQ(font->MeasureText(L"A"), 10);
}

TEST_F(ImageFontTest, ALayerForAnotherPointSizeIsScaled) {
    auto font = MakeFont(std::string(kTwoGlyphs) + "LayerSetPointSize Main 10");
    font->SetPointSize(15);
    // A scale of 15 / 10 = 1.5 makes A 15 and B 18, glyph height 30, and ascent 22.5 truncated to
    // 22; the clone keeps this scaling.
    EXPECT_EQ(font->MeasureText(L"AB"), 15 + 18);
    int width = 0;
    std::vector<Rect> rects = Drawn(*font, L"AB", &width);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].mWidth, 15);
    EXPECT_EQ(rects[0].mHeight, 30);
    EXPECT_EQ(width, font->MeasureText(L"AB"));
    EXPECT_EQ(font->GetAscent(), 22);
    std::unique_ptr<Lumo::Font> copy(font->CloneFont());
    EXPECT_EQ(copy->MeasureText(L"AB"), 33);
}

TEST_F(ImageFontTest, LayerColourMultipliesAndAdds) {
    auto font = MakeFont(std::string(kTwoGlyphs) +
                         "LayerSetColorMult Main 0xFFFF8000; LayerSetColorAdd Main 0x000A0000");
    Lumo::MemoryImage canvas;
    canvas.SetSize(200, 100);
    Lumo::Graphics g(&canvas);
    // The baseline at 15 minus ascent 15 puts A's top at row 0, so pixel (5, 5) lies inside the
    // glyph.
    font->RenderText(&g, 0, 15, L"A", Lumo::Color(255, 255, 255, 200), Rect(0, 0, 200, 100));
    // 255,128,0,255 x 255,255,255,200 + 10,0,0,255 (0x000A0000 reads as opaque):
    // a white glyph pixel is drawn in about 255,128,0 at full alpha.
    uint32_t pixel = canvas.AccessPixels()[5 * 200 + 5];
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 255), 255, 2);
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 255), 128, 2);
    EXPECT_EQ(pixel & 255, 0u);
    EXPECT_EQ(pixel >> 24, 255u);
    EXPECT_EQ(g.GetColor(), Lumo::Color(0, 0, 0, 255));
}

TEST_F(ImageFontTest, OrdersSortLayersForTheWholeString) {
    auto font = MakeFont(std::string(kTwoGlyphs) +
                         "CreateLayerFrom Under Main; LayerSetBaseOrder Under -1;"
                         "LayerSetOffset Under (1 1)");
    int width = 0;
    std::vector<Rect> rects = Drawn(*font, L"AB", &width);
    // The Under copy adds one rectangle per character, giving 2 layers x 2 glyphs = 4; its offset
    // leaves the width at 22.
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(width, 22);
}

TEST_F(ImageFontTest, OneStringDrawsAtMostThePoolOfCommands) {
    auto font = MakeFont(std::string(kTwoGlyphs) + "CreateLayerFrom Second Main");
    int width = 0;
    std::vector<Rect> rects = Drawn(*font, std::wstring(3000, L'A'), &width);
    // Two layers over 3000 characters would take 6000 draws. Drawing stops at 4096, 2048
    // characters per layer, and only those 2048 count toward the width.
    EXPECT_EQ(rects.size(), 4096u);
    EXPECT_EQ(width, 2048 * 10);
}

TEST_F(ImageFontTest, AFailedDescriptorMeasuresAndDrawsNothing) {
    LumoTest::WriteFile(mDir / "bad.txt", "CreateLayer (");
    Lumo::ImageFont font(&mApp, (mDir / "bad.txt").string());
    EXPECT_FALSE(font.GetFontData()->mInitialized);
    EXPECT_EQ(font.MeasureText(L"AB"), 0);
    // The width starts at 5 so the check can show that drawing resets it to 0.
    int width = 5;
    EXPECT_TRUE(Drawn(font, L"AB", &width).empty());
    EXPECT_EQ(width, 0);
}

TEST_F(ImageFontTest, DefinesCanBeReadBack) {
    auto font = MakeFont(std::string(kTwoGlyphs) + "Define Colour (1 0 0 1)");
    // The define name matches regardless of case, and its value reads back with commas between the
    // numbers.
    EXPECT_EQ(font->GetDefineText("colour"), "(1, 0, 0, 1)");
    EXPECT_EQ(font->GetDefineText("missing"), "");
}

}  // namespace
