/*
 * Tests the button widget by driving a widget manager, which routes pointer moves, presses, ticks
 * and redraws to a button with id 7 placed at (100, 100) and sized 100 x 24. A recording listener
 * logs each callback as text, so the tests compare the full order of callbacks. The drawing tests
 * plug in a recording screen and a test font, then read back the fills, blits and text positions.
 * A sheet fixture points the button's four looks at 100-pixel-wide parts of one picture. Tests
 * often set public state fields directly and call Invalidate before RedrawDirty so that the button
 * is drawn again.
 */
#include <gtest/gtest.h>

#include "TestFont.h"
#include "WidgetTestSupport.h"
#include "widgets/ButtonListener.h"
#include "widgets/ButtonWidget.h"

using Lumo::ButtonWidget;
using Lumo::WidgetManager;
using Log = std::vector<std::string>;

namespace {

// Records every button callback, pointer moves aside.
class RecordingListener : public Lumo::ButtonListener {
public:
    // Records the call first, then forwards it to the base class so that the base class's own
    // handling of clicks still happens.
    void ButtonPressedClicks(int id, int clicks) override {
        mLog.push_back("clicks " + std::to_string(id) + " " + std::to_string(clicks));
        ButtonListener::ButtonPressedClicks(id, clicks);
    }
    void ButtonPressed(int id) override { mLog.push_back("pressed " + std::to_string(id)); }
    void ButtonReleased(int id) override { mLog.push_back("released " + std::to_string(id)); }
    void ButtonHeld(int id) override { mLog.push_back("held " + std::to_string(id)); }
    void ButtonPointerEnter(int id) override { mLog.push_back("enter " + std::to_string(id)); }
    void ButtonPointerLeave(int id) override { mLog.push_back("leave " + std::to_string(id)); }
    Log mLog;
};

// Members are built in the order they are declared, so the listener exists before the button that
// receives its address, and the constructor then sizes the manager and adds the button.
struct ButtonFixture : testing::Test {
    ButtonFixture() {
        WidgetTest::SizeManager(manager);
        button.Resize(100, 100, 100, 24);
        manager.AddChild(&button);
    }
    WidgetManager manager{nullptr};
    RecordingListener listener;
    ButtonWidget button{7, &listener};
};

}  // namespace

TEST_F(ButtonFixture, RightAndMiddlePressesDoNotPressTheButton) {
    // None of these codes presses the button, so the log holds only the pointer entering.
    for (int code : {-1, -2, 3}) {
        manager.MouseMove(110, 110);
        manager.MouseDown(110, 110, code);
        EXPECT_FALSE(button.mIsDown) << code;
        EXPECT_FALSE(button.LooksPressed()) << code;
        // A negative code is released with -1, and any other code is released with itself.
        manager.MouseUp(110, 110, code < 0 ? -1 : code);
    }
    EXPECT_EQ(listener.mLog, Log{"enter 7"});
}

// Leaving while held makes the button look released and logs a leave. Coming back logs an enter
// and, on the next tick, held again. Releasing outside the button logs no release.
TEST_F(ButtonFixture, ReleasingOutsideIsNoClickAndComingBackResumesHolding) {
    manager.MouseMove(110, 110);
    manager.MouseDown(110, 110, 1);
    manager.UpdateTick();
    manager.MouseMove(300, 300);
    EXPECT_FALSE(button.LooksPressed());
    manager.UpdateTick();
    manager.MouseMove(120, 110);
    EXPECT_TRUE(button.LooksPressed());
    manager.UpdateTick();
    manager.MouseMove(300, 300);
    manager.MouseUp(300, 300, 1);
    EXPECT_EQ(listener.mLog, (Log{"enter 7", "clicks 7 1", "pressed 7", "held 7", "leave 7",
                                  "enter 7", "held 7", "leave 7"}));
}

TEST_F(ButtonFixture, ADoubleClickPressesTwiceAndReleasesTwice) {
    manager.MouseMove(110, 110);
    manager.MouseDown(110, 110, 1);
    manager.MouseUp(110, 110, 1);
    // Down code 2 is the second press of a double click: it reports 2 clicks and presses again,
    // and the release uses code 1 both times.
    manager.MouseDown(110, 110, 2);
    manager.MouseUp(110, 110, 1);
    EXPECT_EQ(listener.mLog, (Log{"enter 7", "clicks 7 1", "pressed 7", "released 7", "clicks 7 2",
                                  "pressed 7", "released 7"}));
}

TEST_F(ButtonFixture, AReleaseWhileTheWindowHasNoFocusIsNoClick) {
    manager.MouseMove(110, 110);
    manager.MouseDown(110, 110, 1);
    // Losing focus drops the press, so the later release logs nothing.
    manager.LostFocus();
    manager.MouseUp(110, 110, 1);
    EXPECT_EQ(listener.mLog, (Log{"enter 7", "clicks 7 1", "pressed 7"}));
}

TEST_F(ButtonFixture, OverPictureFadesInAndOutByItsSteps) {
    WidgetTest::FillRecordingImage over(10, 10);
    button.mOverImage = &over;
    button.mOverAlphaFadeInSpeed = 0.25;
    button.mOverAlphaSpeed = 0.5;
    manager.MouseMove(110, 110);
    const double fadeIn[] = {0.25, 0.5, 0.75, 1.0, 1.0};
    // Each tick adds mOverAlphaFadeInSpeed until the value reaches 1: 0.25, 0.5, 0.75, 1, then 1
    // again.
    for (double expected : fadeIn) {
        manager.UpdateTick();
        EXPECT_DOUBLE_EQ(button.mOverAlpha, expected);
    }
    manager.MouseMove(300, 300);
    // Leaving changes nothing until the next tick, and each tick then subtracts mOverAlphaSpeed:
    // 1, then 0.5, then 0.
    EXPECT_DOUBLE_EQ(button.mOverAlpha, 1.0);
    manager.UpdateTick();
    EXPECT_DOUBLE_EQ(button.mOverAlpha, 0.5);
    manager.UpdateTick();
    EXPECT_DOUBLE_EQ(button.mOverAlpha, 0.0);

    // Without a fade-out the over picture goes at once.
    button.mOverAlphaSpeed = 0.0;
    manager.MouseMove(110, 110);
    // One tick brings the alpha to 0.25, and leaving then drops it to 0 without waiting for a
    // tick.
    manager.UpdateTick();
    manager.MouseMove(300, 300);
    EXPECT_DOUBLE_EQ(button.mOverAlpha, 0.0);
}

TEST_F(ButtonFixture, DrawnButtonCentresItsLabelOnTheBaselineAndShiftsItWhenPressed) {
    std::vector<WidgetTest::TestFont::Rendered> rendered;
    WidgetTest::TestFont font(&rendered);
    button.SetFont(&font);
    button.mLabel = L"OK";
    WidgetTest::FillRecordingImage screen(800, 600);
    manager.mImage = &screen;
    manager.RedrawDirty();
    ASSERT_EQ(rendered.size(), 1u);
    // (ascent + height - ascent / 6 - 1) / 2 = (12 + 24 - 2 - 1) / 2.
    EXPECT_EQ(rendered[0].mY, 100 + 16);
    // The test font's label is 16 pixels wide here, so it is centred at 100 + 42 = 142.
    EXPECT_EQ(rendered[0].mX, 100 + (100 - 16) / 2);
    EXPECT_EQ(rendered[0].mColor, Lumo::Color(0, 0, 0));
    // Face first, then the light edges at the top and left.
    ASSERT_GE(screen.mFills.size(), 3u);
    EXPECT_EQ(screen.mFills[0].mRect, Lumo::Rect(100, 100, 100, 24));
    EXPECT_EQ(screen.mFills[0].mColor, Lumo::Color(212, 212, 212));
    EXPECT_EQ(screen.mFills[1].mRect, Lumo::Rect(100, 100, 99, 1));
    EXPECT_EQ(screen.mFills[1].mColor, Lumo::Color(255, 255, 255));

    rendered.clear();
    screen.mFills.clear();
    // Colour slot 1 is the label colour seen in the next draw.
    button.SetColor(1, Lumo::Color(200, 0, 0));
    manager.MouseMove(110, 110);
    manager.MouseDown(110, 110, 1);
    manager.RedrawDirty();
    ASSERT_EQ(rendered.size(), 1u);
    // Pressed, the label moves one pixel down and one pixel right, from 116 to 117 and from 142 to
    // 143.
    EXPECT_EQ(rendered[0].mY, 100 + 17);
    EXPECT_EQ(rendered[0].mX, 100 + 42 + 1);
    EXPECT_EQ(rendered[0].mColor, Lumo::Color(200, 0, 0));
    // Pressed, the dark edge is at the top and left.
    ASSERT_GE(screen.mFills.size(), 2u);
    EXPECT_EQ(screen.mFills[1].mRect, Lumo::Rect(100, 100, 99, 1));
    EXPECT_EQ(screen.mFills[1].mColor, Lumo::Color(0, 0, 0));
}

TEST_F(ButtonFixture, LabelAlignment) {
    std::vector<WidgetTest::TestFont::Rendered> rendered;
    WidgetTest::TestFont font(&rendered);
    button.SetFont(&font);
    button.mLabel = L"OK";
    button.mFrameNoDraw = true;
    WidgetTest::FillRecordingImage screen(800, 600);
    manager.mImage = &screen;
    // Justify 0 centres the label at 142, 1 puts it against the right edge at 200 - 16 = 184, and
    // 2 and -1 put it against the left edge at 100.
    const struct { int justify, x; } cases[] = {{0, 142}, {1, 184}, {2, 100}, {-1, 100}};
    for (const auto& c : cases) {
        rendered.clear();
        button.mLabelJustify = c.justify;
        button.Invalidate();
        manager.RedrawDirty();
        ASSERT_EQ(rendered.size(), 1u);
        EXPECT_EQ(rendered[0].mX, c.x) << c.justify;
    }
    // With mFrameNoDraw set, the button makes no fills at all.
    EXPECT_TRUE(screen.mFills.empty());
}

namespace {

// A button drawn from parts of one 400 x 24 sheet: normal, over, down and
// disabled side by side.
struct SheetButtonFixture : ButtonFixture {
    SheetButtonFixture() {
        button.mButtonImage = &sheet;
        // The four looks sit side by side at x = 0, 100, 200 and 300 on the sheet.
        button.mNormalRect = Lumo::Rect(0, 0, 100, 24);
        button.mOverRect = Lumo::Rect(100, 0, 100, 24);
        button.mDownRect = Lumo::Rect(200, 0, 100, 24);
        button.mDisabledRect = Lumo::Rect(300, 0, 100, 24);
        manager.mImage = &screen;
    }
    std::vector<WidgetTest::FillRecordingImage::BlitCall> Redraw() {
        screen.mBlits.clear();
        button.Invalidate();
        manager.RedrawDirty();
        return screen.mBlits;
    }
    WidgetTest::FillRecordingImage sheet{400, 24};
    WidgetTest::FillRecordingImage screen{800, 600};
};

}  // namespace

TEST_F(SheetButtonFixture, EachStateDrawsItsPartOfTheSheet) {
    const struct {
        const char* name;
        bool over;
        bool down;
        bool disabled;
        int sourceX;
        int shift;
    } cases[] = {{"idle", false, false, false, 0, 0},
                 {"over", true, false, false, 100, 0},
                 {"held outside", false, true, false, 100, 0},
                 {"pressed", true, true, false, 200, 0},
                 {"disabled", false, false, true, 300, 0},
                 {"disabled under the pointer", true, true, true, 300, 0}};
    for (const auto& c : cases) {
        button.mIsOver = c.over;
        button.mIsDown = c.down;
        button.mDisabled = c.disabled;
        const auto blits = Redraw();
        ASSERT_EQ(blits.size(), 1u) << c.name;
        EXPECT_EQ(blits[0].mSource, Lumo::Rect(c.sourceX, 0, 100, 24)) << c.name;
        EXPECT_EQ(blits[0].mX, 100 + c.shift) << c.name;
        EXPECT_EQ(blits[0].mColor, Lumo::Color(255, 255, 255)) << c.name;
    }
    // Pressed without a down part: the over part, one pixel down and right;
    // without that either, the normal part.
    button.mIsOver = true;
    button.mIsDown = true;
    button.mDisabled = false;
    button.mDownRect = Lumo::Rect();
    // (The button's clip cuts the shifted part's last column and row.)
    auto blits = Redraw();
    ASSERT_EQ(blits.size(), 1u);
    // The part shifted by one pixel is clipped to 99 x 23 inside the button's 100 x 24 area.
    EXPECT_EQ(blits[0].mSource, Lumo::Rect(100, 0, 99, 23));
    EXPECT_EQ(blits[0].mX, 101);
    EXPECT_EQ(blits[0].mY, 101);
    button.mOverRect = Lumo::Rect();
    blits = Redraw();
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].mSource, Lumo::Rect(0, 0, 99, 23));
    EXPECT_EQ(blits[0].mX, 101);
}

TEST_F(SheetButtonFixture, AFadingOverPartIsTintedByItsStrengthOverTheNormalPart) {
    button.mOverAlpha = 0.5;
    auto blits = Redraw();
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0].mSource, Lumo::Rect(0, 0, 100, 24));
    EXPECT_EQ(blits[0].mColor, Lumo::Color(255, 255, 255));
    EXPECT_EQ(blits[1].mSource, Lumo::Rect(100, 0, 100, 24));
    // The normal part is drawn opaque first, then the over part with alpha 0.5 x 255 = 127.5,
    // stored as 127.
    EXPECT_EQ(blits[1].mColor, Lumo::Color(255, 255, 255, 127));
    // At full strength the normal part is not drawn below it.
    button.mOverAlpha = 1.0;
    blits = Redraw();
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].mColor, Lumo::Color(255, 255, 255, 255));
}

TEST_F(SheetButtonFixture, InvertedSwapsThePressedAndReleasedLooks) {
    std::vector<WidgetTest::TestFont::Rendered> rendered;
    WidgetTest::TestFont font(&rendered);
    button.SetFont(&font);
    button.mLabel = L"OK";
    button.SetColor(1, Lumo::Color(9, 9, 9));
    button.mInverted = true;
    // Inverted and idle, the button draws the down part with its label shifted to 143.
    auto blits = Redraw();
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].mSource, Lumo::Rect(200, 0, 100, 24));
    ASSERT_EQ(rendered.size(), 1u);
    EXPECT_EQ(rendered[0].mX, 100 + 42 + 1);
    EXPECT_EQ(rendered[0].mColor, Lumo::Color(9, 9, 9));
    // Held under the pointer it looks released: the over part, label unshifted.
    rendered.clear();
    button.mIsOver = true;
    button.mIsDown = true;
    blits = Redraw();
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].mSource, Lumo::Rect(100, 0, 100, 24));
    ASSERT_EQ(rendered.size(), 1u);
    EXPECT_EQ(rendered[0].mX, 100 + 42);
}
