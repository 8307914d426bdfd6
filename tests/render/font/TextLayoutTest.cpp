// Text layout through the drawing context with real fonts: colour codes,
// escaped carets, justification and word wrap, checked on the drawn pixels of
// a bitmap font built from a descriptor and its glyph strip, and on a system
// font.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FontTestSupport.h"
#include "render/FontData.h"
#include "render/Graphics.h"
#include "render/ImageFont.h"
#include "render/MemoryImage.h"
#include "render/SysFont.h"

namespace {

using Lumo::Color;
using Lumo::Graphics;
using Lumo::Rect;

// Every glyph is a white block 8 pixels wide (the caret 4) and 10 high that
// advances 10 pixels (caret 6, blank 5 and drawing nothing), so each drawn
// glyph shows as a block with a gap before the next one. Ascent 10 with a
// padding of 2, height 14 and no extra spacing: a line advance of 14.
const char* const kLayoutFont =
    "CreateLayer Main; LayerSetImage Main 'strip.png';"
    "LayerSetAscent Main 10; LayerSetAscentPadding Main 2; LayerSetHeight Main 14;"
    "LayerSetImageMap Main ('A' 'B' 'C' 'D' 'a' 'b' '^')"
    "  ((0 0 8 10) (10 0 8 10) (20 0 8 10) (30 0 8 10) (0 0 8 10) (10 0 8 10) (40 0 4 10));"
    "LayerSetCharWidths Main ('A' 'B' 'C' 'D' 'a' 'b' '^' ' ') (10 10 10 10 10 10 6 5);";

constexpr uint32_t kClear = 0x00000000;

// The tinted blit multiplies in 8-bit steps, so a full channel may come out a
// little below 255; alpha and the position of every pixel are exact.
::testing::AssertionResult SameColour(uint32_t pixel, uint32_t expected) {
    if ((pixel >> 24) != (expected >> 24)) {
        return ::testing::AssertionFailure() << std::hex << pixel << " is not " << expected;
    }
    for (int shift : {16, 8, 0}) {
        const int got = static_cast<int>((pixel >> shift) & 255);
        const int want = static_cast<int>((expected >> shift) & 255);
        if (got < want - 3 || got > want + 3) {
            return ::testing::AssertionFailure() << std::hex << pixel << " is not " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        LumoTest::WriteWhiteStrip(mDir / "strip.png", 50, 10);
        LumoTest::WriteFile(mDir / "font.txt", kLayoutFont);
        mFont = std::make_unique<Lumo::ImageFont>(&mApp, (mDir / "font.txt").string());
        ASSERT_TRUE(mFont->GetFontData()->mInitialized) << LastFatalError();
        mCanvas.SetSize(160, 100);
        mGraphics = std::make_unique<Graphics>(&mCanvas);
        mGraphics->SetFont(mFont.get());
    }

    std::string LastFatalError() const {
        return mApp.mFatalErrors.empty() ? std::string() : mApp.mFatalErrors.back();
    }

    uint32_t Pixel(int x, int y) { return mCanvas.AccessPixels()[y * mCanvas.GetWidth() + x]; }

    // The first column with a drawn pixel in row y, or -1.
    int FirstDrawnColumn(int y) {
        for (int x = 0; x < mCanvas.GetWidth(); ++x) {
            if (Pixel(x, y) != kClear)
                return x;
        }
        return -1;
    }

    LumoTest::TempDir mDir;
    LumoTest::FatalBoxApp mApp;
    std::unique_ptr<Lumo::ImageFont> mFont;
    Lumo::MemoryImage mCanvas;
    std::unique_ptr<Graphics> mGraphics;
};

constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Baseline 20: glyphs cover rows 10 to 19.
constexpr int kBaseline = 20;
constexpr int kGlyphRow = 15;

TEST_F(TextLayoutTest, ColourCodeSwitchesColourAndTakesNoWidth) {
    mGraphics->SetColor(Color(0, 0, 255));
    EXPECT_EQ(mGraphics->DrawStringColored(L"AB^FF0000^CD", 0, kBaseline, 0, -1), 40);
    EXPECT_TRUE(SameColour(Pixel(0, kGlyphRow), kBlue));
    EXPECT_TRUE(SameColour(Pixel(17, kGlyphRow), kBlue));
    EXPECT_EQ(Pixel(19, kGlyphRow), kClear);
    // C follows B directly: the code between them is not measured.
    EXPECT_TRUE(SameColour(Pixel(20, kGlyphRow), kRed));
    EXPECT_TRUE(SameColour(Pixel(37, kGlyphRow), kRed));
    EXPECT_EQ(Pixel(40, kGlyphRow), kClear);
    // The last code's colour stays the context's colour.
    EXPECT_EQ(mGraphics->GetColor(), Color(255, 0, 0));
}

TEST_F(TextLayoutTest, ColourCodeKeepsTheCurrentAlpha) {
    mGraphics->SetColor(Color(0, 0, 255, 128));
    mGraphics->DrawStringColored(L"A^FF0000^B", 0, kBaseline, 0, -1);
    EXPECT_EQ(mGraphics->GetColor(), Color(255, 0, 0, 128));
}

TEST_F(TextLayoutTest, MeasuringLeavesTheColourAndDrawsNothing) {
    mGraphics->SetColor(Color(0, 0, 255));
    EXPECT_EQ(mGraphics->DrawStringColored(L"AB^FF0000^CD", 0, kBaseline, 0, -1, false), 40);
    EXPECT_EQ(mGraphics->GetColor(), Color(0, 0, 255));
    EXPECT_EQ(FirstDrawnColumn(kGlyphRow), -1);
}

TEST_F(TextLayoutTest, DoubledCaretDrawsOneCaret) {
    mGraphics->SetColor(Color(0, 255, 0));
    EXPECT_EQ(mGraphics->DrawStringColored(L"A^^B", 0, kBaseline, 0, -1), 10 + 6 + 10);
    EXPECT_TRUE(SameColour(Pixel(10, kGlyphRow), kGreen));
    EXPECT_TRUE(SameColour(Pixel(13, kGlyphRow), kGreen));
    EXPECT_EQ(Pixel(14, kGlyphRow), kClear);
    EXPECT_TRUE(SameColour(Pixel(16, kGlyphRow), kGreen));
    EXPECT_TRUE(SameColour(Pixel(23, kGlyphRow), kGreen));
    EXPECT_EQ(Pixel(26, kGlyphRow), kClear);
}

TEST_F(TextLayoutTest, CodeCutShortEndsTheTextAtItsCaret) {
    mGraphics->SetColor(Color(0, 255, 0));
    EXPECT_EQ(mGraphics->DrawStringColored(L"AB^FF00", 0, kBaseline, 0, -1), 20);
    EXPECT_TRUE(SameColour(Pixel(17, kGlyphRow), kGreen));
    EXPECT_EQ(Pixel(20, kGlyphRow), kClear);
    EXPECT_EQ(mGraphics->GetColor(), Color(0, 255, 0));
    // Seven characters from the caret to the end: still one short.
    EXPECT_EQ(mGraphics->DrawStringColored(L"A^FF0000", 0, kBaseline, 0, -1, false), 10);
    // A range that cuts a code ends at its caret even when the string goes on.
    EXPECT_EQ(mGraphics->DrawStringColored(L"A^FF0000^B", 0, kBaseline, 0, -1, false, 0, 5), 10);
}

struct CodeCase {
    const wchar_t* text;
    uint32_t colourOfB;
};

TEST_F(TextLayoutTest, CodeValues) {
    const CodeCase cases[] = {
        // Back to the colour the call started with.
        {L"^FF0000^A^oldclr^B", kGreen},
        // Begins with "o" but is not "oldclr": black.
        {L"^orange^B", kBlack},
        // Characters that are not hexadecimal digits count as 0.
        {L"^zz00FF^B", kBlue},
        {L"^AaBbCc^B", 0xFFAABBCC},
    };
    for (const CodeCase& test : cases) {
        mCanvas.ClearAll();
        mGraphics->SetColor(Color(0, 255, 0));
        const int width = mGraphics->DrawStringColored(test.text, 0, kBaseline, 0, -1);
        // B is the last glyph and ends 10 pixels before the width.
        EXPECT_TRUE(SameColour(Pixel(width - 10, kGlyphRow), test.colourOfB))
            << std::wstring(test.text).size();
    }
}

TEST_F(TextLayoutTest, AGivenOldColourIsWhatOldclrRestores) {
    mGraphics->SetColor(Color(0, 255, 0));
    mGraphics->DrawStringColored(L"^oldclr^A", 0, kBaseline, 0, -1, true, 0, -1,
                                 static_cast<int>(0x000000FF));
    EXPECT_TRUE(SameColour(Pixel(0, kGlyphRow), kBlue));
}

TEST_F(TextLayoutTest, WithCodesOffTheCodeIsText) {
    mGraphics->mColorCodes = false;
    mGraphics->SetColor(Color(0, 255, 0));
    // Caret 6, A A B B C C 10 each, caret 6, A 10.
    EXPECT_EQ(mGraphics->DrawStringColored(L"^AABBCC^A", 0, kBaseline, 0, -1), 6 + 60 + 6 + 10);
    EXPECT_TRUE(SameColour(Pixel(0, kGlyphRow), kGreen));
    EXPECT_TRUE(SameColour(Pixel(72, kGlyphRow), kGreen));
    EXPECT_EQ(mGraphics->GetColor(), Color(0, 255, 0));
    // Two carets stay two carets.
    EXPECT_EQ(mGraphics->DrawStringColored(L"A^^B", 0, kBaseline, 0, -1, false), 32);
}

TEST_F(TextLayoutTest, PlainStringsShowCodesAsText) {
    mGraphics->SetColor(Color(0, 255, 0));
    mGraphics->DrawString(L"^FF0000^A", 0, kBaseline);
    EXPECT_TRUE(SameColour(Pixel(0, kGlyphRow), kGreen));
    EXPECT_EQ(mGraphics->TextWidth(L"^FF0000^A"), 6 + 6 + 10);
}

struct JustifyCase {
    const wchar_t* text;
    int x;
    int width;
    int justification;
    int firstColumn;
};

TEST_F(TextLayoutTest, JustificationPlacesTheTextWithinTheWidth) {
    const JustifyCase cases[] = {
        // Measured 51 in 100: (100 - 51) / 2 = 24.
        {L"ABCD^^ ", 0, 100, 0, 24},
        // Measured 120 in 100 moves left by 10.
        {L"AAAAAAAAAAAA", 20, 100, 0, 10},
        // (0 - 25) / 2 truncates toward zero: -12.
        {L"AB ", 50, 0, 0, 38},
        // Codes take no room when centring.
        {L"^FF0000^AB", 0, 100, 0, 40},
        {L"AB", 0, 100, 1, 80},
        {L"AB", 30, 100, -1, 30},
        {L"AB", 30, 100, 2, 30},
        {L"AB", 30, 100, -7, 30},
    };
    for (const JustifyCase& test : cases) {
        mCanvas.ClearAll();
        mGraphics->DrawStringColored(test.text, test.x, kBaseline, test.width, test.justification);
        EXPECT_EQ(FirstDrawnColumn(kGlyphRow), test.firstColumn)
            << "justification " << test.justification << " width " << test.width;
    }
}

// Rectangle at y = 10: the first baseline lies at 10 + ascent - padding = 18
// (glyph rows 8 to 17), the second one line advance lower at 32 (rows 22 to 31).
constexpr int kFirstLineRow = 12;
constexpr int kSecondLineRow = 26;
constexpr int kThirdLineRow = 40;

TEST_F(TextLayoutTest, WrapsAtTheBlankAndMeasuresAscentPaddingAndDescent) {
    mGraphics->SetColor(Color(0, 255, 0));
    // "aaa " is 35 wide; a following b would need 45.
    EXPECT_EQ(mGraphics->DrawTextWrapped(L"aaa bbb", Rect(0, 10, 40, 0)), 10 - 2 + 14 + 4);
    EXPECT_EQ(FirstDrawnColumn(kFirstLineRow), 0);
    EXPECT_TRUE(SameColour(Pixel(27, kFirstLineRow), kGreen));
    EXPECT_EQ(Pixel(30, kFirstLineRow), kClear);
    // The second line starts at the rectangle's left edge: the blank at the
    // break is on neither line.
    EXPECT_EQ(FirstDrawnColumn(kSecondLineRow), 0);
    EXPECT_TRUE(SameColour(Pixel(27, kSecondLineRow), kGreen));
    EXPECT_EQ(FirstDrawnColumn(kThirdLineRow), -1);
    // The first line's glyph tops sit at the rectangle's top less the padding.
    EXPECT_EQ(Pixel(0, 7), kClear);
    EXPECT_TRUE(SameColour(Pixel(0, 8), kGreen));
    EXPECT_EQ(mGraphics->GetColor(), Color(0, 255, 0));
}

struct HeightCase {
    const wchar_t* text;
    int width;
    int height;
};

TEST_F(TextLayoutTest, WrappedHeights) {
    // descent 4 + (ascent 10 - padding 2) + lines x 14 - 14.
    const HeightCase cases[] = {
        {L"aaa bbb", 40, 26},
        {L"aaa bbb", 100, 12},
        // A trailing newline adds an empty line.
        {L"aaa", 100, 12},
        {L"aaa\n", 100, 26},
        {L"aaa bbb\n", 40, 40},
        {L"aaa\n\n", 100, 40},
        {L"\n", 100, 26},
        {L"", 100, -2},
        // Codes take no room on the line.
        {L"^FF0000^aaa^00FF00^a", 40, 12},
        // One word wider than the line breaks between characters...
        {L"aaaaa", 25, 40},
        // ...with at least one character per line.
        {L"aaa", 5, 40},
        {L"aaa", 0, 40},
    };
    for (const HeightCase& test : cases) {
        EXPECT_EQ(Graphics::MeasureWrappedTextHeight(*mGraphics, test.text, test.width),
                  test.height)
            << std::wstring(test.text).size() << " characters in " << test.width;
    }
    // Measuring draws nothing.
    EXPECT_EQ(FirstDrawnColumn(kFirstLineRow), -1);
}

TEST_F(TextLayoutTest, AGivenLineSpacingReplacesTheLineAdvance) {
    EXPECT_EQ(Graphics::MeasureWrappedTextHeight(*mGraphics, L"aaa bbb", 40, 20), 4 + 8 + 20);
    EXPECT_EQ(mGraphics->DrawTextWrapped(L"a\nb", Rect(0, 10, 100, 0), 20), 4 + 8 + 20);
    EXPECT_EQ(FirstDrawnColumn(kFirstLineRow), 0);
    // Second baseline 18 + 20 = 38: rows 28 to 37.
    EXPECT_EQ(FirstDrawnColumn(kSecondLineRow), -1);
    EXPECT_EQ(FirstDrawnColumn(32), 0);
}

TEST_F(TextLayoutTest, LongWordIsBrokenBetweenCharacters) {
    mGraphics->SetColor(Color(0, 255, 0));
    mGraphics->DrawTextWrapped(L"aaaaa", Rect(0, 10, 25, 0));
    for (int row : {kFirstLineRow, kSecondLineRow}) {
        EXPECT_TRUE(SameColour(Pixel(17, row), kGreen)) << row;
        EXPECT_EQ(Pixel(20, row), kClear) << row;
    }
    EXPECT_TRUE(SameColour(Pixel(0, kThirdLineRow), kGreen));
    EXPECT_EQ(Pixel(10, kThirdLineRow), kClear);
}

TEST_F(TextLayoutTest, BlanksAfterANewlineStayAndBlanksBeforeABreakCount) {
    mGraphics->DrawTextWrapped(L"aaa\n  bbb", Rect(0, 10, 100, 0));
    EXPECT_EQ(FirstDrawnColumn(kSecondLineRow), 10);

    mCanvas.ClearAll();
    // Right-justified: "aaa " (the blank before the break position) is 35 wide,
    // the second line "bbb" 30.
    mGraphics->DrawTextWrapped(L"aaa  bbb", Rect(0, 10, 40, 0), -1, 1);
    EXPECT_EQ(FirstDrawnColumn(kFirstLineRow), 5);
    EXPECT_EQ(FirstDrawnColumn(kSecondLineRow), 10);
}

TEST_F(TextLayoutTest, WrappedLinesAreCentredOneByOne) {
    mGraphics->DrawTextWrapped(L"aaa b", Rect(20, 10, 40, 0), -1, 0);
    EXPECT_EQ(FirstDrawnColumn(kFirstLineRow), 25);
    EXPECT_EQ(FirstDrawnColumn(kSecondLineRow), 35);
}

TEST_F(TextLayoutTest, ALineBrokenAboveTheClipIsSkipped) {
    // A second font whose b hangs 5 pixels below the baseline.
    LumoTest::WriteFile(mDir / "low.txt",
                        std::string(kLayoutFont) + "LayerSetCharOffsets Main ('b') ((0 5))");
    Lumo::ImageFont low(&mApp, (mDir / "low.txt").string());
    ASSERT_TRUE(low.GetFontData()->mInitialized) << LastFatalError();
    mGraphics->SetFont(&low);
    mGraphics->IntersectClip(0, 19, 160, 81);
    // First baseline 18, above the clip: the broken line "bbb" is not drawn,
    // although its lower rows 19 to 22 lie inside the clip.
    mGraphics->DrawTextWrapped(L"bbb aaa", Rect(0, 10, 40, 0));
    EXPECT_EQ(FirstDrawnColumn(20), -1);
    EXPECT_EQ(FirstDrawnColumn(kSecondLineRow), 0);
    // The rest of a text is drawn without that test.
    mGraphics->DrawTextWrapped(L"bbb", Rect(0, 10, 40, 0));
    EXPECT_EQ(FirstDrawnColumn(20), 0);
    EXPECT_EQ(FirstDrawnColumn(18), -1);
}

TEST_F(TextLayoutTest, OpaqueWhiteSurvivesOldclrInWrappedText) {
    mGraphics->SetColor(Color::White);
    // The first line turns red and the colour carries into the second line's
    // call; oldclr there must give back white, not the colour of that call.
    mGraphics->DrawTextWrapped(L"^FF0000^aaa ^oldclr^bbb", Rect(0, 10, 40, 0));
    EXPECT_TRUE(SameColour(Pixel(0, kFirstLineRow), kRed));
    EXPECT_TRUE(SameColour(Pixel(0, kSecondLineRow), kWhite));
    EXPECT_EQ(mGraphics->GetColor(), Color::White);
}

TEST_F(TextLayoutTest, WrappedTextRestoresTheColourAfterCodes) {
    mGraphics->SetColor(Color(0, 255, 0, 200));
    mGraphics->DrawTextWrapped(L"a^FF0000^a", Rect(0, 10, 100, 0));
    EXPECT_EQ(mGraphics->GetColor(), Color(0, 255, 0, 200));
}

TEST_F(TextLayoutTest, ATranslatedContextMovesWrappedText) {
    mGraphics->Translate(30, 20);
    mGraphics->DrawTextWrapped(L"a b", Rect(0, 10, 12, 0));
    EXPECT_EQ(FirstDrawnColumn(kFirstLineRow + 20), 30);
    EXPECT_EQ(FirstDrawnColumn(kSecondLineRow + 20), 30);
    EXPECT_EQ(FirstDrawnColumn(kFirstLineRow), -1);
}

TEST_F(TextLayoutTest, RangesOutsideTheStringAreCut) {
    EXPECT_EQ(mGraphics->DrawStringColored(L"AB", 0, kBaseline, 0, -1, false, 1, 100), 10);
    EXPECT_EQ(mGraphics->DrawStringColored(L"AB", 0, kBaseline, 0, -1, false, 1, 0x7FFFFFFF), 10);
    EXPECT_EQ(mGraphics->DrawStringColored(L"AB", 0, kBaseline, 0, -1, false, 5, -1), 0);
    EXPECT_EQ(mGraphics->DrawStringColored(L"AB", 0, kBaseline, 0, -1, false, -3, -1), 20);
    EXPECT_EQ(mGraphics->DrawStringLine(L"AB", 0, kBaseline, 0, -1, 2, 3, 2, -1), -1);
    EXPECT_EQ(mGraphics->DrawStringLine(L"AB", 0, kBaseline, 0, -1, 0, 5, 1, -1), 10);
    EXPECT_EQ(Graphics::MeasureWrappedTextHeight(*mGraphics, L"aaa", 0x7FFFFFFF), 12);
    EXPECT_EQ(Graphics::MeasureWrappedTextHeight(*mGraphics, L"a\nb", 0x7FFFFFFF), 26);
}

TEST(TextLayoutWithoutFont, MeasuresZeroAndDrawsNothing) {
    Lumo::MemoryImage canvas;
    canvas.SetSize(20, 20);
    Graphics g(&canvas);
    g.DrawString(L"A", 0, 10);
    EXPECT_EQ(g.TextWidth(L"A"), 0);
    EXPECT_EQ(g.DrawStringColored(L"A^FF0000^B", 0, 10, 20, 0), 0);
    EXPECT_EQ(g.DrawTextWrapped(L"A B", Rect(0, 0, 20, 0)), 0);
    EXPECT_EQ(Graphics::MeasureWrappedTextHeight(g, L"A B", 20), 0);
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0));
    for (int i = 0; i < 20 * 20; ++i)
        ASSERT_EQ(canvas.AccessPixels()[i], kClear);
}

TEST(TextLayoutSystemFont, WrapsAndColoursText) {
    LumoTest::FatalBoxApp app;
    Lumo::SysFont font("DejaVu Sans", 20);
    Lumo::MemoryImage canvas;
    const int word = font.MeasureText(L"Hi");
    ASSERT_GT(word, 0);
    canvas.SetSize(2 * word + 20, 3 * font.GetHeight());
    Graphics g(&canvas);
    g.SetFont(&font);

    EXPECT_EQ(Graphics::MeasureWrappedTextHeight(g, L"Hi\nHi", 1000),
              font.GetHeight() + font.GetLineAdvance());
    EXPECT_EQ(Graphics::MeasureWrappedTextHeight(g, L"Hi\n", 1000),
              font.GetHeight() + font.GetLineAdvance());
    EXPECT_EQ(Graphics::MeasureWrappedTextHeight(g, L"Hi", 1000), font.GetHeight());

    g.SetColor(Color::Black);
    EXPECT_EQ(g.DrawStringColored(L"Hi^FF0000^Hi", 0, font.GetAscent(), 0, -1), 2 * word);
    int blackLeft = 0;
    int redRight = 0;
    for (int y = 0; y < font.GetHeight(); ++y) {
        for (int x = 0; x < canvas.GetWidth(); ++x) {
            const uint32_t pixel = canvas.AccessPixels()[y * canvas.GetWidth() + x];
            if ((pixel >> 24) == 0)
                continue;
            if (x < word) {
                EXPECT_EQ(pixel & 0xFFFFFF, 0u) << x << "," << y;
                ++blackLeft;
            } else {
                EXPECT_EQ(pixel & 0xFFFF, 0u) << x << "," << y;
                if (((pixel >> 16) & 255) >= 250)
                    ++redRight;
            }
        }
    }
    EXPECT_GT(blackLeft, 0);
    EXPECT_GT(redRight, 0);
}

}  // namespace
