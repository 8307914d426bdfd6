// Kerning and spacing of a layer drawn for another point size grow with the
// layer's scale factor, truncated toward zero, both when measuring and when
// the pen moves while drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FontTestSupport.h"
#include "render/FontData.h"
#include "render/Graphics.h"
#include "render/ImageFont.h"

namespace {

using Lumo::Rect;

class ScaledKerningTest : public ::testing::Test {
protected:
    std::unique_ptr<Lumo::ImageFont> MakeFont(const std::string& extra) {
        LumoTest::WriteWhiteStrip(mDir / "strip.png", 20, 10);
        LumoTest::WriteFile(mDir / "font.txt",
                            "CreateLayer Main; LayerSetImage Main 'strip.png';"
                            "LayerSetAscent Main 10;"
                            "LayerSetImageMap Main ('A' 'V') ((0 0 10 10) (10 0 10 10));"
                            "LayerSetCharWidths Main ('A' 'V') (10 10);" +
                                extra);
        auto font = std::make_unique<Lumo::ImageFont>(&mApp, (mDir / "font.txt").string());
        EXPECT_TRUE(font->GetFontData()->mInitialized);
        return font;
    }

    // The x of each drawn glyph of text at pen position 100.
    static std::vector<int> GlyphXs(Lumo::ImageFont& font, const std::wstring& text, int* width) {
        Lumo::Graphics g;
        std::vector<Rect> rects;
        font.RenderTextEx(&g, 100, 50, text, Lumo::Color::White, Rect(), &rects, width);
        std::vector<int> xs;
        for (const Rect& rect : rects)
            xs.push_back(rect.mX);
        return xs;
    }

    LumoTest::TempDir mDir;
    LumoTest::FatalBoxApp mApp;
};

struct ScaleCase {
    int kerning;
    int spacing;
    int pointSize;
    int expectedWidth;
};

TEST_F(ScaledKerningTest, KerningAndSpacingScaleWithThePointSize) {
    // Layer drawn for 10 points; widths 10 scale to (int)(10 x size / 10).
    const ScaleCase cases[] = {
        // 1.5 x (-3 + 0) = -4.5 -> -4.
        {-3, 0, 15, 15 + 15 - 4},
        // 1.5 x (-2 + 1) = -1.5 -> -1.
        {-2, 1, 15, 15 + 15 - 1},
        // 2 x (-3 + 1) = -4.
        {-3, 1, 20, 20 + 20 - 4},
        // 0.5 x (3 + 0) = 1.5 -> 1.
        {3, 0, 5, 5 + 5 + 1},
        // Unscaled: the values as given.
        {-3, 1, 10, 10 + 10 - 2},
    };
    for (const ScaleCase& test : cases) {
        auto font = MakeFont("LayerSetPointSize Main 10; LayerSetKerningPairs Main ('AV') (" +
                             std::to_string(test.kerning) + "); LayerSetSpacing Main " +
                             std::to_string(test.spacing));
        font->SetPointSize(test.pointSize);
        EXPECT_EQ(font->MeasureText(L"AV"), test.expectedWidth) << test.pointSize;
        int width = 0;
        std::vector<int> xs = GlyphXs(*font, L"AV", &width);
        ASSERT_EQ(xs.size(), 2u);
        EXPECT_EQ(xs[1] - xs[0], test.expectedWidth - test.pointSize) << test.pointSize;
        EXPECT_EQ(width, test.expectedWidth) << test.pointSize;
    }
}

TEST_F(ScaledKerningTest, TheFontScaleScalesKerningOfALayerForAnySize) {
    auto font = MakeFont("LayerSetKerningPairs Main ('AV') (-3)");
    font->SetScale(2.0);
    EXPECT_EQ(font->MeasureText(L"AV"), 20 + 20 - 6);
    int width = 0;
    std::vector<int> xs = GlyphXs(*font, L"AV", &width);
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_EQ(xs[1], 100 + 20 - 6);
}

}  // namespace
