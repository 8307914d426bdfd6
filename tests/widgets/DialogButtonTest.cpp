/*
 * Checks how a DialogButton draws on the test font. A component picture is drawn as a 3x3 box that
 * shifts one pixel while pressed. Separate normal and disabled parts are combined with whole down
 * and over pictures and a tinted fade. With no picture at all, the button is a plain fill. Make
 * builds button 1000 labelled "Yes" at (50, 60), 120 x 30, and adds it to the manager; Redraw
 * clears the records and invalidates the button before each redraw.
 */
#include <gtest/gtest.h>

#include "TestFont.h"
#include "WidgetTestSupport.h"
#include "widgets/ButtonListener.h"
#include "widgets/DialogButton.h"

using Lumo::Color;
using Lumo::DialogButton;
using Lumo::Rect;

namespace {

// A dialog button of 120 x 30 at (50, 60) on the test font.
struct DialogButtonFixture : testing::Test {
    DialogButtonFixture() {
        WidgetTest::SizeManager(manager);
        manager.mImage = &screen;
    }
    // Removing the button in the body runs before the members are destroyed, so the manager never
    // keeps a pointer to the freed button; the null check covers tests that never called Make.
    ~DialogButtonFixture() override {
        if (button != nullptr) {
            manager.RemoveChild(button.get());
        }
    }

    void Make(Lumo::Image* component) {
        button = std::make_unique<DialogButton>(1000, component, &listener);
        button->SetFont(&font);
        button->mLabel = L"Yes";
        button->Resize(50, 60, 120, 30);
        manager.AddChild(button.get());
    }
    void Redraw() {
        screen.mBlits.clear();
        screen.mFills.clear();
        rendered.clear();
        // Marks the button dirty so that RedrawDirty draws it again.
        button->Invalidate();
        manager.RedrawDirty();
    }

    std::vector<WidgetTest::TestFont::Rendered> rendered;
    WidgetTest::TestFont font{&rendered};
    Lumo::ButtonListener listener;
    Lumo::WidgetManager manager{nullptr};
    WidgetTest::FillRecordingImage screen{800, 600};
    std::unique_ptr<DialogButton> button;
};

}  // namespace

TEST_F(DialogButtonFixture, ItsPictureIsABoxThatShiftsWhilePressed) {
    WidgetTest::FillRecordingImage component(30, 30);
    Make(&component);
    EXPECT_TRUE(button->mDoFinger);
    Redraw();
    ASSERT_FALSE(screen.mBlits.empty());
    // The box's top-left corner, a third of the picture, at the button's corner.
    EXPECT_EQ(screen.mBlits[0].mX, 50);
    EXPECT_EQ(screen.mBlits[0].mY, 60);
    // The picture is 30 x 30, so a third of it is 10.
    EXPECT_EQ(screen.mBlits[0].mSource, Rect(0, 0, 10, 10));
    ASSERT_EQ(rendered.size(), 1u);
    // Centred; baseline (ascent + height - ascent / 6 - padding - 1) / 2.
    EXPECT_EQ(rendered[0].mX, 50 + (120 - 24) / 2);
    EXPECT_EQ(rendered[0].mY, 60 + (12 + 30 - 2 - 0 - 1) / 2);
    EXPECT_EQ(rendered[0].mColor, Color(255, 255, 255));

    button->mIsOver = true;
    button->mIsDown = true;
    Redraw();
    // Pressed while the pointer is over it, the box moves one pixel right and one pixel down.
    EXPECT_EQ(screen.mBlits[0].mX, 51);
    EXPECT_EQ(screen.mBlits[0].mY, 61);
    ASSERT_EQ(rendered.size(), 1u);
    EXPECT_EQ(rendered[0].mX, 51 + (120 - 24) / 2);
}

TEST_F(DialogButtonFixture, WithANormalPartEachStatePicksItsLook) {
    WidgetTest::FillRecordingImage component(90, 30);
    WidgetTest::FillRecordingImage down(120, 30);
    WidgetTest::FillRecordingImage over(120, 30);
    Make(&component);
    button->mNormalRect = Rect(0, 0, 30, 30);
    button->mDisabledRect = Rect(60, 0, 30, 30);
    button->mDownImage = &down;
    button->mOverImage = &over;

    Redraw();
    EXPECT_EQ(screen.mBlits[0].mImage, &component);
    EXPECT_EQ(screen.mBlits[0].mSource, Rect(0, 0, 10, 10));

    button->mDisabled = true;
    Redraw();
    // The disabled part starts at x 60, so its corner's source is (60, 0, 10, 10).
    EXPECT_EQ(screen.mBlits[0].mSource, Rect(60, 0, 10, 10));
    button->mDisabled = false;

    // Pressed: the down picture whole, and the label shifted.
    button->mIsOver = true;
    button->mIsDown = true;
    Redraw();
    ASSERT_EQ(screen.mBlits.size(), 1u);
    EXPECT_EQ(screen.mBlits[0].mImage, &down);
    // The down picture is not shifted; only the label moves by one pixel.
    EXPECT_EQ(screen.mBlits[0].mX, 50);
    EXPECT_EQ(rendered[0].mX, 51 + (120 - 24) / 2);

    // Over: the over picture whole.
    button->mIsDown = false;
    Redraw();
    ASSERT_EQ(screen.mBlits.size(), 1u);
    EXPECT_EQ(screen.mBlits[0].mImage, &over);

    // Fading: the normal box, then the over picture tinted by its strength.
    button->mIsOver = false;
    button->mOverAlpha = 0.25;
    Redraw();
    ASSERT_GT(screen.mBlits.size(), 1u);
    EXPECT_EQ(screen.mBlits.front().mImage, &component);
    EXPECT_EQ(screen.mBlits.back().mImage, &over);
    // A strength of 0.25 applied to 255 is 63.75, which is kept as 63.
    EXPECT_EQ(screen.mBlits.back().mColor, Color(255, 255, 255, 63));
}

TEST_F(DialogButtonFixture, WithoutAPictureItDrawsAsAPlainButton) {
    Make(nullptr);
    Redraw();
    EXPECT_TRUE(screen.mBlits.empty());
    ASSERT_FALSE(screen.mFills.empty());
    EXPECT_EQ(screen.mFills[0].mRect, Rect(50, 60, 120, 30));
    // With no picture, the whole button rectangle is filled grey and the label stays white.
    EXPECT_EQ(screen.mFills[0].mColor, Color(212, 212, 212));
    ASSERT_EQ(rendered.size(), 1u);
    EXPECT_EQ(rendered[0].mColor, Color(255, 255, 255));
}
