/*
 * Checks a Checkbox driven through a sized WidgetManager that draws into a recording image. Every
 * mouse button code toggles it and tells the listener, and SetChecked notifies only when its
 * second argument asks. Drawing uses the stock catalog pictures, a rectangle of one of them, or a
 * plain drawn box with a cross. Draw places the box at (10, 20) and adds it for a single redraw
 * before removing it, so each case reads a record that holds only that draw.
 */
#include <gtest/gtest.h>

#include "StockWidgetSupport.h"
#include "WidgetTestSupport.h"
#include "widgets/Checkbox.h"
#include "widgets/CheckboxListener.h"

using Lumo::Checkbox;
using Lumo::Color;
using Lumo::Rect;
using Log = std::vector<std::string>;

namespace {

// Logs each toggle as the id followed by " on" or " off", in the order the toggles arrive.
class RecordingCheckboxListener : public Lumo::CheckboxListener {
public:
    void CheckboxToggled(int id, bool checked) override {
        mLog.push_back(std::to_string(id) + (checked ? " on" : " off"));
    }
    Log mLog;
};

struct CheckboxFixture : testing::Test {
    CheckboxFixture() {
        WidgetTest::SizeManager(manager);
        manager.mImage = &screen;
    }

    // Draws the box alone at (10, 20) and answers the screen's record.
    WidgetTest::FillRecordingImage& Draw(Checkbox& box) {
        // Clearing first keeps earlier redraws out of the record, so the tests can index fills,
        // blits and lines from zero.
        screen.mFills.clear();
        screen.mBlits.clear();
        screen.mLines.clear();
        box.Resize(10, 20, 32, 12);
        manager.AddChild(&box);
        manager.RedrawDirty();
        manager.RemoveChild(&box);
        return screen;
    }

    WidgetTest::FillRecordingImage checkedPicture{16, 12};
    WidgetTest::FillRecordingImage uncheckedPicture{32, 12};
    Lumo::WidgetManager manager{nullptr};
    WidgetTest::FillRecordingImage screen{800, 600};
    RecordingCheckboxListener listener;
};

}  // namespace

TEST_F(CheckboxFixture, EveryButtonTogglesIt) {
    Checkbox box(4, &listener);
    EXPECT_TRUE(box.mDoFinger);
    box.Resize(10, 10, 16, 16);
    manager.AddChild(&box);
    for (int code : {1, -1, 3, 2, -2}) {
        manager.MouseMove(12, 12);
        manager.MouseDown(12, 12, code);
        // A press coded 2 is released with 1 and a press coded -2 with -1; every other code is
        // released as it was pressed.
        manager.MouseUp(12, 12, code == 2 ? 1 : (code == -2 ? -1 : code));
    }
    // Five toggles starting from unchecked alternate on and off and end checked.
    EXPECT_EQ(listener.mLog, (Log{"4 on", "4 off", "4 on", "4 off", "4 on"}));
    EXPECT_TRUE(box.IsChecked());
    manager.RemoveChild(&box);
}

TEST_F(CheckboxFixture, SetCheckedTellsTheListenerOnlyWhenAsked) {
    Checkbox box(4, &listener);
    box.SetChecked(true, false);
    EXPECT_TRUE(box.IsChecked());
    EXPECT_TRUE(listener.mLog.empty());
    box.SetChecked(false, true);
    EXPECT_EQ(listener.mLog, Log{"4 off"});
    // Without a listener a toggle is quiet.
    Checkbox quiet(5, nullptr);
    // Called on the widget directly, with no manager; the toggle still happens, with no listener
    // to tell.
    quiet.MouseDownButton(1, 1, 0, 1);
    EXPECT_TRUE(quiet.IsChecked());
}

TEST_F(CheckboxFixture, DrawsFromTheCatalogPictures) {
    // The catalog pictures are in place while this scope lives, and a Checkbox made inside it
    // takes them as its images.
    WidgetTest::StockResourcesScope resources([this] {
        Lumo::StockResources r;
        r.mChecked = &checkedPicture;
        r.mUnchecked = &uncheckedPicture;
        return r;
    }());
    Checkbox box(4, nullptr);
    EXPECT_EQ(box.mCheckedImage, &checkedPicture);
    EXPECT_EQ(box.mUncheckedImage, &uncheckedPicture);
    const struct {
        bool checked;
        Rect checkedRect;
        Rect source;
    } cases[] = {{true, Rect(), Rect(0, 0, 16, 12)},
                 {false, Rect(), Rect(0, 0, 32, 12)},
                 // With a checked rectangle both looks are parts of the
                 // unchecked picture.
                 {true, Rect(16, 0, 16, 12), Rect(16, 0, 16, 12)},
                 {false, Rect(16, 0, 16, 12), Rect(0, 0, 16, 12)}};
    // With no checked rectangle, each look blits its whole picture. With one, the checked look
    // uses that rectangle and the unchecked look uses mUncheckedRect, and both come from the
    // unchecked picture.
    for (const auto& c : cases) {
        box.mCheckedRect = c.checkedRect;
        box.mUncheckedRect = Rect(0, 0, 16, 12);
        box.SetChecked(c.checked, false);
        const auto& drawn = Draw(box);
        ASSERT_EQ(drawn.mBlits.size(), 1u);
        EXPECT_EQ(drawn.mBlits[0].mX, 10);
        EXPECT_EQ(drawn.mBlits[0].mY, 20);
        EXPECT_EQ(drawn.mBlits[0].mSource, c.source);
        EXPECT_TRUE(drawn.mFills.empty());
    }
}

// With only the checked picture set, neither state blits anything or falls back to the drawn box.
TEST_F(CheckboxFixture, OnePictureAloneShowsNothing) {
    Checkbox box(4, nullptr);
    box.mCheckedImage = &checkedPicture;
    for (bool checked : {false, true}) {
        box.SetChecked(checked, false);
        const auto& drawn = Draw(box);
        EXPECT_TRUE(drawn.mBlits.empty());
        EXPECT_TRUE(drawn.mFills.empty());
    }
}

TEST_F(CheckboxFixture, WithoutPicturesDrawsABoxWithACrossWhenChecked) {
    Checkbox box(4, nullptr);
    const auto& unchecked = Draw(box);
    ASSERT_EQ(unchecked.mFills.size(), 2u);
    EXPECT_TRUE(unchecked.mLines.empty());
    EXPECT_EQ(unchecked.mFills[0].mRect, Rect(10, 20, 32, 12));
    EXPECT_EQ(unchecked.mFills[0].mColor, Color(255, 255, 255));
    // The inner fill is the outline inset by one pixel on every side: 32 - 2 = 30 by 12 - 2 = 10,
    // at (11, 21).
    EXPECT_EQ(unchecked.mFills[1].mRect, Rect(11, 21, 30, 10));
    EXPECT_EQ(unchecked.mFills[1].mColor, Color(80, 80, 80));

    box.SetChecked(true, false);
    // The colour is set after SetChecked but before the draw, and both diagonals take it.
    box.mCheckColor = Color(1, 2, 3);
    const auto& checked = Draw(box);
    // The two diagonals, from corner to corner inside the outline.
    ASSERT_EQ(checked.mLines.size(), 2u);
    // The first diagonal runs from the inner top-left (11, 21) to (40, 30); the second starts at x
    // 41 and ends at (11, 30).
    EXPECT_EQ(checked.mLines[0].mEnds, (std::vector<int>{11, 21, 10 + 30, 20 + 10}));
    EXPECT_EQ(checked.mLines[1].mEnds, (std::vector<int>{10 + 31, 21, 11, 20 + 10}));
    EXPECT_EQ(checked.mLines[0].mColor, Color(1, 2, 3));
}
