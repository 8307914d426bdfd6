/*
 * Drives a WidgetManager through its input, focus, modal and redraw calls, and checks the order of
 * callbacks each widget gets, using the LogWidget event log and the manager's own fields. Most
 * tests use ManagerFixture: an 800 x 600 manager holding widgets a and b side by side, with empty
 * space between them. Expected logs are compared whole or filtered with Only, so a test can ignore
 * events it does not check.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"

using Lumo::Widget;
using Lumo::WidgetManager;
using WidgetTest::LogWidget;
using WidgetTest::Only;
using Log = std::vector<std::string>;

namespace {

// a covers x 0..99 and b covers x 200..299, both 100 high; x 100..199 and y of 100 or more are
// empty space. The log is cleared last, so events from adding the children never reach an
// expectation.
struct ManagerFixture : testing::Test {
    ManagerFixture() {
        WidgetTest::SizeManager(manager);
        a.Resize(0, 0, 100, 100);
        b.Resize(200, 0, 100, 100);
        manager.AddChild(&a);
        manager.AddChild(&b);
        log.clear();
    }
    // Members are built in declaration order, so log exists before a and b keep a pointer to it.
    WidgetManager manager{nullptr};
    Log log;
    LogWidget a{&log, "a"};
    LogWidget b{&log, "b"};
};

// A widget that asks for a deferred draw whenever it draws.
class OverlayWidget : public LogWidget {
public:
    using LogWidget::LogWidget;
    // Each draw queues a deferred DrawOnTop, which the overlay tests expect to run after the whole
    // tree has drawn.
    void Draw(Lumo::Graphics& g) override {
        LogWidget::Draw(g);
        RequestDrawOnTop();
    }
};

}  // namespace

// Both axes are halved: 801 * 800 / 1600 = 400.5 and 599 * 600 / 1200 = 299.5, which truncate to
// 400 and 299.
TEST(WidgetManagerMappingTest, MapsSourcePointsOntoTheDestinationWithTruncation) {
    WidgetManager manager(nullptr);
    manager.SetInputMapping(0, 0, 800, 600, 0, 0, 1600, 1200);
    int x = 801, y = 599;
    manager.MapInputPoint(x, y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 299);

    // A pillar-boxed picture: the manager is as wide as the offset frame.
    manager.SetInputMapping(80, 0, 640, 480, 0, 0, 800, 600);
    EXPECT_EQ(manager.mWidth, 800);
    EXPECT_EQ(manager.mHeight, 480);
    x = 400;
    y = 300;
    // The y scale is 480 / 600, so 300 becomes 240; x is expected to stay at 400.
    manager.MapInputPoint(x, y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 240);
}

// The press captures the pointer for a, so both moves reach a as MouseDrag, even over b. b is
// entered only after the release. Its MouseMove 50,50 is the point 250,50 less b's x of 200, so
// widgets get points relative to their own origin.
TEST_F(ManagerFixture, DragFromOneWidgetOntoAnotherStaysWithTheFirstUntilRelease) {
    manager.MouseMove(10, 10);
    manager.MouseDown(10, 10, 1);
    manager.MouseMove(50, 50);
    manager.MouseMove(250, 50);
    manager.MouseUp(250, 50, 1);
    EXPECT_EQ(log, (Log{"a.MouseEnter", "a.MouseMove 10,10", "a.MouseDown 10,10 1",
                        "a.MouseDrag 50,50", "a.MouseDrag 250,50", "a.MouseLeave",
                        "a.MouseUp 250,50 1", "b.MouseEnter", "b.MouseMove 50,50"}));
    EXPECT_EQ(manager.mOverWidget, &b);
    EXPECT_FALSE(a.mIsDown);
}

TEST_F(ManagerFixture, DraggingBackOverTheCapturedWidgetEntersItAgain) {
    manager.MouseDown(10, 10, 1);
    manager.MouseMove(150, 10);
    manager.MouseMove(20, 10);
    EXPECT_EQ(Only(log, "a.Mouse"),
              (Log{"a.MouseEnter", "a.MouseMove 10,10", "a.MouseDown 10,10 1", "a.MouseDrag 150,10",
                   "a.MouseLeave", "a.MouseDrag 20,10", "a.MouseEnter"}));
    EXPECT_TRUE(a.mIsOver);
}

// Codes 1 and -1 take bits 1 and 2, giving a mask of 3. The capture lasts until both are released;
// then b, which lies under 210,20, becomes the widget under the pointer.
TEST_F(ManagerFixture, ASecondButtonGoesToTheCapturedWidgetAndTheLastReleaseEndsTheCapture) {
    manager.MouseDown(10, 10, 1);
    manager.MouseMove(210, 20);
    manager.MouseDown(210, 20, -1);
    EXPECT_EQ(Only(log, "a.MouseDown"), (Log{"a.MouseDown 10,10 1", "a.MouseDown 210,20 -1"}));
    EXPECT_TRUE(Only(log, "b.MouseDown").empty());
    EXPECT_EQ(manager.HeldButtons(), 3);

    manager.MouseUp(210, 20, 1);
    EXPECT_EQ(manager.mCapturedWidget, &a);
    EXPECT_EQ(manager.HeldButtons(), 2);
    manager.MouseUp(210, 20, -1);
    EXPECT_EQ(manager.mCapturedWidget, nullptr);
    EXPECT_EQ(manager.HeldButtons(), 0);
    EXPECT_EQ(Only(log, "a.MouseUp"), (Log{"a.MouseUp 210,20 1", "a.MouseUp 210,20 -1"}));
    EXPECT_EQ(manager.mOverWidget, &b);
}

// Codes 1, -1 and 3 map to bits 1, 2 and 4. Pressing them in turn gives masks 1, 3 and 7;
// releasing -1, then 1, then 3 gives 5, 4 and 0.
TEST_F(ManagerFixture, HeldButtonMaskFollowsEachButton) {
    const struct {
        bool down;
        int code;
        int mask;
    } steps[] = {{true, 1, 1},   {true, -1, 3}, {true, 3, 7},
                 {false, -1, 5}, {false, 1, 4}, {false, 3, 0}};
    for (const auto& step : steps) {
        if (step.down) {
            manager.MouseDown(10, 10, step.code);
        } else {
            manager.MouseUp(10, 10, step.code);
        }
        EXPECT_EQ(manager.HeldButtons(), step.mask) << step.code;
        EXPECT_EQ(manager.mButtonsDown, step.mask) << step.code;
    }
}

// A press on empty space captures no widget but still counts as held, so moving over a enters
// nothing until the release.
TEST_F(ManagerFixture, APressOnEmptySpaceHoldsThePointerUntilReleased) {
    manager.MouseDown(500, 500, 1);
    EXPECT_EQ(manager.HeldButtons(), 1);
    EXPECT_EQ(manager.mCapturedWidget, nullptr);
    manager.MouseMove(50, 50);
    EXPECT_EQ(manager.mOverWidget, nullptr);
    EXPECT_TRUE(log.empty());
    manager.MouseUp(50, 50, 1);
    EXPECT_EQ(manager.mOverWidget, &a);
    EXPECT_EQ(log, (Log{"a.MouseEnter", "a.MouseMove 50,50"}));
}

// The release of a press on empty space may never reach the window when it
// loses the focus; the focus loss, or the capture release the application
// sends after it, ends the held buttons, so hovering works again at once.
TEST_F(ManagerFixture, FocusLossAfterAPressOnEmptySpaceGivesTheHoverBack) {
    const struct {
        const char* name;
        bool loseFocus;
        bool releaseCapture;
    } cases[] = {
        {"focus loss", true, false},
        {"capture release", false, true},
        {"both, as the application sends them", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Moving to the empty point 150,150 leaves any widget the previous case entered, and
        // GotFocus undoes an earlier LostFocus.
        manager.MouseMove(150, 150);
        manager.GotFocus();
        log.clear();
        manager.MouseDown(500, 500, 1);
        ASSERT_EQ(manager.mCapturedWidget, nullptr);
        if (c.loseFocus) {
            manager.LostFocus();
        }
        if (c.releaseCapture) {
            manager.ReleaseCapture();
        }
        EXPECT_EQ(manager.HeldButtons(), 0);
        manager.MouseMove(50, 50);
        EXPECT_EQ(manager.mOverWidget, &a);
        EXPECT_TRUE(a.mIsOver);
        EXPECT_EQ(log, (Log{"a.MouseEnter", "a.MouseMove 50,50"}));
    }
}

// cover is added after a and lies over a's corner. While disabled, it takes no events and neither
// does a beneath it.
TEST_F(ManagerFixture, ADisabledWidgetTakesNoPressAndShieldsTheOneBehind) {
    LogWidget cover(&log, "cover");
    cover.Resize(0, 0, 50, 50);
    manager.AddChild(&cover);
    cover.SetDisabled(true);
    manager.MouseMove(10, 10);
    manager.MouseDown(10, 10, 1);
    manager.MouseUp(10, 10, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager.mOverWidget, nullptr);

    // Enabling it under the pointer makes it the widget under the pointer.
    cover.SetDisabled(false);
    EXPECT_EQ(manager.mOverWidget, &cover);
}

// a does not want the focus, so pressing it leaves no focus widget; pressing b at 210,10 focuses
// b.
TEST_F(ManagerFixture, APressFocusesOnlyWidgetsThatWantTheFocus) {
    b.mWantsFocus = true;
    manager.MouseDown(10, 10, 1);
    manager.MouseUp(10, 10, 1);
    EXPECT_EQ(manager.mFocusWidget, nullptr);
    manager.MouseDown(210, 10, 1);
    EXPECT_EQ(manager.mFocusWidget, &b);
    EXPECT_TRUE(b.mHasFocus);
    EXPECT_EQ(Only(log, "b.GotFocus"), Log{"b.GotFocus"});
}

// The pointer is over b, yet keys, characters and the wheel all reach the focus widget a. Key 300
// is delivered, but IsKeyDown reports it false, while 254 is tracked in mKeyDown.
TEST_F(ManagerFixture, KeysCharactersAndTheWheelGoToTheFocusWidget) {
    manager.SetFocus(&a);
    manager.MouseMove(210, 10);
    log.clear();
    manager.KeyDown(65);
    manager.CharInput('a');
    manager.MouseWheel(-2);
    manager.KeyUp(65);
    manager.KeyDown(300);
    EXPECT_EQ(log, (Log{"a.KeyDown 65", "a.CharInput 97", "a.MouseWheel -2", "a.KeyUp 65",
                        "a.KeyDown 300"}));
    EXPECT_FALSE(manager.IsKeyDown(65));
    EXPECT_FALSE(manager.IsKeyDown(300));

    manager.KeyDown(16);
    manager.KeyDown(254);
    EXPECT_TRUE(manager.IsKeyDown(16));
    EXPECT_TRUE(manager.mKeyDown[254]);
    manager.ClearKeyDownTable();
    EXPECT_FALSE(manager.IsKeyDown(16));
    EXPECT_FALSE(manager.IsKeyDown(254));
}

// While 17 is held, the tab reaches a only as KeyDown 9; its character and KeyUp are not passed
// on.
TEST_F(ManagerFixture, ControlTabReachesTheFocusWidgetOnlyAsKeyDown) {
    manager.SetFocus(&a);
    log.clear();
    manager.KeyDown(17);
    manager.KeyDown(9);
    manager.CharInput(9);
    manager.KeyUp(9);
    manager.KeyUp(17);
    EXPECT_EQ(log, (Log{"a.KeyDown 17", "a.KeyDown 9", "a.KeyUp 17"}));
}

// Tab follows mTabNext, and with 16 held it follows mTabPrev back to a.
TEST_F(ManagerFixture, TabAndShiftTabFollowTheTabLinks) {
    a.mTabNext = &b;
    b.mTabPrev = &a;
    manager.SetFocus(&a);
    manager.KeyDown(9);
    EXPECT_EQ(manager.mFocusWidget, &b);
    manager.KeyUp(9);
    manager.KeyDown(16);
    manager.KeyDown(9);
    EXPECT_EQ(manager.mFocusWidget, &a);
    EXPECT_EQ(Only(log, "b.LostFocus"), Log{"b.LostFocus"});
}

// LostFocus releases held keys in ascending code order, 16 before 65 although 65 was pressed
// first. It then notifies the focus widget and clears the button mask, while a stays captured
// until ReleaseCapture.
TEST_F(ManagerFixture, LosingTheWindowFocusReleasesHeldKeysLowestFirst) {
    manager.SetFocus(&a);
    manager.KeyDown(65);
    manager.KeyDown(16);
    manager.MouseDown(10, 10, 1);
    log.clear();
    manager.LostFocus();
    EXPECT_EQ(log, (Log{"a.KeyUp 16", "a.KeyUp 65", "a.LostFocus"}));
    EXPECT_EQ(manager.mButtonsDown, 0);
    EXPECT_EQ(manager.mFocusWidget, &a);

    // The application then ends the capture.
    log.clear();
    manager.ReleaseCapture();
    EXPECT_EQ(log, (Log{"a.MouseUp 10,10 1"}));
    EXPECT_EQ(manager.mCapturedWidget, nullptr);

    // While the window has no focus a new focus widget waits for it.
    log.clear();
    // While the window is unfocused, a loses the focus at once, but b gets GotFocus only with the
    // window's GotFocus, and only once.
    manager.SetFocus(&b);
    EXPECT_EQ(log, Log{"a.LostFocus"});
    manager.GotFocus();
    EXPECT_EQ(log, (Log{"a.LostFocus", "b.GotFocus"}));
    manager.GotFocus();
    EXPECT_EQ(log.size(), 2u);
}

// Buttons are released in bit order, not press order: 1 (bit 1) before 3 (bit 4), both at the last
// position 40,30.
TEST_F(ManagerFixture, ReleaseCaptureSendsEachPendingButtonInBitOrder) {
    manager.MouseDown(10, 10, 3);
    manager.MouseDown(10, 10, 1);
    manager.MouseMove(40, 30);
    log.clear();
    manager.ReleaseCapture();
    EXPECT_EQ(log, (Log{"a.MouseUp 40,30 1", "a.MouseUp 40,30 3"}));
    EXPECT_EQ(manager.HeldButtons(), 0);
    manager.ReleaseCapture();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ManagerFixture, MouseExitLeavesTheWidgetUnderThePointer) {
    manager.MouseMove(10, 10);
    manager.MouseExit();
    EXPECT_EQ(manager.mOverWidget, nullptr);
    EXPECT_FALSE(a.mIsOver);
    EXPECT_EQ(Only(log, "a.MouseLeave"), Log{"a.MouseLeave"});
    // Adding a widget under the old position no longer reaches the pointer.
    LogWidget late(&log, "late");
    late.Resize(0, 0, 30, 30);
    manager.AddChild(&late);
    EXPECT_EQ(manager.mOverWidget, nullptr);
}

// Adding or hiding a widget rechecks what is under the pointer: popup takes it from a, and hiding
// popup gives it back.
TEST_F(ManagerFixture, AWidgetAddedUnderThePointerIsEntered) {
    manager.MouseMove(10, 10);
    LogWidget popup(&log, "popup");
    popup.Resize(0, 0, 30, 30);
    manager.AddChild(&popup);
    EXPECT_EQ(manager.mOverWidget, &popup);
    EXPECT_EQ(Only(log, "a.MouseLeave"), Log{"a.MouseLeave"});
    popup.SetVisible(false);
    EXPECT_EQ(manager.mOverWidget, &a);
}

// Pushing the modal makes a leave, sends a the pending release of its button, and takes the focus
// from edit. Widgets below still get UpdateTick but no mouse events. PopModal acts only on the top
// modal and restores the earlier focus.
TEST_F(ManagerFixture, AModalDialogTakesThePointerAndFocusFromWidgetsBelowUntilPopped) {
    LogWidget edit(&log, "edit"), dialog(&log, "dialog");
    edit.Resize(0, 200, 100, 20);
    manager.AddChild(&edit);
    manager.SetFocus(&edit);
    manager.MouseMove(10, 10);
    manager.MouseDown(10, 10, 1);
    dialog.Resize(300, 300, 200, 100);
    manager.AddChild(&dialog);
    log.clear();

    manager.PushModalDefault(&dialog);
    EXPECT_EQ(log, (Log{"a.MouseLeave", "a.MouseUp 10,10 1", "edit.LostFocus"}));
    EXPECT_EQ(manager.mCapturedWidget, nullptr);
    EXPECT_EQ(manager.mFocusWidget, nullptr);

    log.clear();
    manager.UpdateTick();
    EXPECT_EQ(Only(log, "a.Update"), Log{"a.Update"});
    manager.MouseMove(20, 20);
    manager.MouseDown(20, 20, 1);
    EXPECT_TRUE(Only(log, "a.Mouse").empty());
    manager.MouseUp(20, 20, 1);

    log.clear();
    manager.PopModal(&b);  // not on top: nothing
    EXPECT_EQ(manager.mBaseModalWidget, &dialog);
    manager.PopModal(&dialog);
    EXPECT_EQ(manager.mBaseModalWidget, nullptr);
    EXPECT_TRUE(manager.mModalStack.empty());
    EXPECT_EQ(manager.mFocusWidget, &edit);
    EXPECT_EQ(Only(log, "edit."), Log{"edit.GotFocus"});
}

// Removing first clears the base that second saved, so popping second leaves no modal at all.
TEST_F(ManagerFixture, PoppingAModalWhoseEarlierModalWentAwayPopsBoth) {
    LogWidget first(&log, "first"), second(&log, "second");
    manager.AddChild(&first);
    manager.AddChild(&second);
    manager.PushModalDefault(&first);
    manager.PushModalDefault(&second);
    ASSERT_EQ(manager.mModalStack.size(), 2u);
    manager.RemoveChild(&first);
    EXPECT_EQ(manager.mModalStack.back().mPreviousBaseModalWidget, nullptr);
    manager.PopModal(&second);
    EXPECT_TRUE(manager.mModalStack.empty());
    EXPECT_EQ(manager.mBaseModalWidget, nullptr);
}

// RedrawDirty returns false without an image, or when nothing visible is dirty. The first call
// draws every child; after that, only invalidated widgets are drawn.
TEST_F(ManagerFixture, RedrawAnswersTrueOnlyWhenSomethingWasDrawn) {
    EXPECT_FALSE(manager.RedrawDirty()) << "no target image";
    WidgetTest::FillRecordingImage screen(800, 600);
    manager.mImage = &screen;
    EXPECT_TRUE(manager.RedrawDirty());
    EXPECT_EQ(Only(log, ""), (Log{"a.Draw", "b.Draw"}));
    EXPECT_FALSE(manager.RedrawDirty());

    log.clear();
    b.Invalidate();
    EXPECT_TRUE(manager.UpdateTick());
    EXPECT_TRUE(manager.RedrawDirty());
    EXPECT_EQ(Only(log, "b.Draw"), (Log{"b.Draw"}));
    EXPECT_TRUE(Only(log, "a.Draw").empty());

    // A hidden widget with a dirty mark draws nothing.
    b.SetVisible(false);
    a.mDirty = false;
    b.mDirty = true;
    log.clear();
    EXPECT_FALSE(manager.RedrawDirty());
    EXPECT_TRUE(log.empty());

    // Each widget draws at its place, clipped to itself.
    screen.mFills.clear();
    a.Resize(10, 20, 30, 40);
    manager.RedrawDirty();
    ASSERT_FALSE(screen.mFills.empty());
    // LogWidget fills 0,0,30,40 in its own coordinates; the fill recorded at 10,20 shows the move
    // to destination pixels.
    EXPECT_EQ(screen.mFills.back().mRect, Lumo::Rect(10, 20, 30, 40));
}

// The 1 x 1 DrawOnTop fills land at each widget's origin, 10,10 and 400,300. Afterwards the
// request list is empty and the lowest pending priority is reset to INT_MAX.
TEST_F(ManagerFixture, OverlaysDrawAfterTheTreeInRequestOrderAtTheirWidgets) {
    OverlayWidget first(&log, "first"), second(&log, "second");
    first.Resize(10, 10, 20, 20);
    second.Resize(400, 300, 20, 20);
    first.mFillColor = Lumo::Color(1, 1, 1);
    second.mFillColor = Lumo::Color(2, 2, 2);
    manager.AddChild(&first);
    manager.AddChild(&second);
    WidgetTest::FillRecordingImage screen(800, 600);
    manager.mImage = &screen;
    log.clear();
    EXPECT_TRUE(manager.RedrawDirty());
    EXPECT_EQ(log, (Log{"a.Draw", "b.Draw", "first.Draw", "second.Draw", "first.DrawOnTop",
                        "second.DrawOnTop"}));
    ASSERT_GE(screen.mFills.size(), 2u);
    EXPECT_EQ(screen.mFills[screen.mFills.size() - 2].mRect, Lumo::Rect(10, 10, 1, 1));
    EXPECT_EQ(screen.mFills.back().mRect, Lumo::Rect(400, 300, 1, 1));
    EXPECT_TRUE(manager.mOverlayRequests.empty());
    EXPECT_EQ(manager.mLowestPendingPriority, INT_MAX);
}

// high has priority 3, so low's pending DrawOnTop is drawn before high draws.
TEST_F(ManagerFixture, AContainerOfHigherPriorityDrawsAfterPendingOverlays) {
    OverlayWidget low(&log, "low");
    LogWidget high(&log, "high");
    low.Resize(0, 0, 10, 10);
    high.Resize(0, 0, 10, 10);
    high.mPriority = 3;
    manager.AddChild(&low);
    manager.AddChild(&high);
    WidgetTest::FillRecordingImage screen(800, 600);
    manager.mImage = &screen;
    log.clear();
    manager.RedrawDirty();
    EXPECT_EQ(Only(log, ""), (Log{"a.Draw", "b.Draw", "low.Draw", "low.DrawOnTop", "high.Draw"}));
}

// Disabling the captured widget sends its MouseLeave and the pending release of code -1, then ends
// the capture.
TEST_F(ManagerFixture, ForgettingTheCapturedWidgetSendsItsPendingReleases) {
    manager.MouseDown(10, 10, -1);
    log.clear();
    a.SetDisabled(true);
    EXPECT_EQ(Only(log, "a.Mouse"), (Log{"a.MouseLeave", "a.MouseUp 10,10 -1"}));
    EXPECT_EQ(manager.mCapturedWidget, nullptr);
    EXPECT_EQ(manager.HeldButtons(), 0);
}
