// The text helpers every widget offers: the shadowed centred line and the
// colour-coded line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFont.h"
#include "WidgetTestSupport.h"
#include "widgets/Widget.h"

namespace {

using WidgetTest::TestFont;

struct WidgetTextFixture : testing::Test {
    WidgetTextFixture() : font(&rendered), graphics(&screen) {
        widget.Resize(0, 0, 200, 100);
        graphics.SetFont(&font);
    }

    std::vector<TestFont::Rendered> rendered;
    TestFont font;
    WidgetTest::FillRecordingImage screen{400, 300};
    Lumo::Graphics graphics;
    Lumo::Widget widget;
};

// The shadow goes first, offset, in its colour; the text follows centred in
// the text colour; the rectangle covers both.
TEST_F(WidgetTextFixture, TheShadowedLineIsCentredOverItsShadow) {
    const Lumo::Color text(255, 255, 0);
    const Lumo::Color shadow(0, 0, 0);
    struct Case {
        Lumo::Point offset;
        Lumo::Rect covered;
    };
    // "Hi" is 16 pixels wide: x = (200 - 16) / 2 = 92; ascent 12, height 16.
    const Case cases[] = {
        {Lumo::Point(2, 3), Lumo::Rect(92, 50 - 12, 18, 19)},
        {Lumo::Point(-2, -1), Lumo::Rect(90, 50 - 1 - 12, 18, 17)},
        {Lumo::Point(0, 0), Lumo::Rect(92, 50 - 12, 16, 16)},
    };
    for (const Case& c : cases) {
        rendered.clear();
        const Lumo::Rect covered =
            widget.DrawCenteredTextShadowed(graphics, 50, L"Hi", text, shadow, c.offset);
        EXPECT_EQ(covered, c.covered) << c.offset.mX << "," << c.offset.mY;
        ASSERT_EQ(rendered.size(), 2u);
        EXPECT_EQ(rendered[0].mX, 92 + c.offset.mX);
        EXPECT_EQ(rendered[0].mY, 50 + c.offset.mY);
        EXPECT_EQ(rendered[0].mColor, shadow);
        EXPECT_EQ(rendered[1].mX, 92);
        EXPECT_EQ(rendered[1].mY, 50);
        EXPECT_EQ(rendered[1].mColor, text);
    }
}

// The codes change the colour part-way whatever the context's own setting,
// which the call leaves as it found it.
TEST_F(WidgetTextFixture, ColourCodesWorkForTheCallAndTheSettingIsPutBack) {
    for (bool codesBefore : {false, true}) {
        rendered.clear();
        graphics.mColorCodes = codesBefore;
        graphics.SetColor(Lumo::Color(255, 255, 255));
        const int width = widget.DrawTextWithColorCodes(graphics, L"ab^FF0000^cd", 10, 40, 200, -1);
        EXPECT_EQ(width, 4 * 8);
        ASSERT_EQ(rendered.size(), 2u);
        EXPECT_EQ(rendered[0].mText, L"ab");
        EXPECT_EQ(rendered[0].mColor, Lumo::Color(255, 255, 255));
        EXPECT_EQ(rendered[1].mText, L"cd");
        EXPECT_EQ(rendered[1].mX, 10 + 16);
        EXPECT_EQ(rendered[1].mColor, Lumo::Color(255, 0, 0));
        EXPECT_EQ(graphics.mColorCodes, codesBefore);
    }
}

}  // namespace
