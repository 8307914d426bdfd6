/*
 * Exercises the Control base class. Covers names built from the type name and a process-wide id
 * counter, and TextChanged and Resized events raised only on change. Also covers press, release
 * and click, adopting children into the parent's client origin, moves and hit tests. Further tests
 * cover dragging inside a clamp rectangle, focus-within rising to the ancestors, and handlers that
 * delete the control raising their event. EventLog watches a control and records each event as a
 * string such as "Pressed 10,5,0", so most tests compare the whole list. DragTest puts a draggable
 * control into a sized WidgetManager, so pointer events reach it through the manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "GuiTestSupport.h"
#include "widgets/WidgetManager.h"
#include "widgets/gui/BaseWindow.h"
#include "widgets/gui/Button.h"
#include "widgets/gui/Label.h"

using namespace Lumo::GUI;
using GuiTest::EventLog;

namespace {

class ControlTest : public GuiTest::GuiFixture {};

// A control whose client area starts at (5, 20).
class FramedControl : public Control {
public:
    // Children added to this control are placed 5 to the right of, and 20 below, the position they
    // ask for.
    FramedControl() { mClientOrigin = Lumo::Point(5, 20); }
};

// The id counter is process-wide, so the first control is checked in a fresh
// copy of the program that runs only this test.
TEST_F(ControlTest, FirstControlsAreNamedByTypeNameAndIdFromZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process exits with 0 only when the Button got id 0 and the Label id 1, showing one
    // counter shared by every control type.
    EXPECT_EXIT(
        {
            Button button;
            Label label(L"x");
            const bool named = button.GetName() == L"Button0" && label.GetName() == L"Label1";
            std::exit(named ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ControlTest, EachConstructorLevelNamesTheControlWithTheSameId) {
    Control control;
    BaseWindow window;
    Button button(L"OK");
    // Each constructor level renames the control with its own type name but keeps one id, and the
    // next control takes the next id.
    EXPECT_EQ(control.GetName(), L"Control" + std::to_wstring(control.GetUniqueId()));
    EXPECT_EQ(window.GetUniqueId(), control.GetUniqueId() + 1);
    EXPECT_EQ(window.GetName(), L"BaseWindow" + std::to_wstring(window.GetUniqueId()));
    EXPECT_EQ(button.GetName(), L"Button" + std::to_wstring(button.GetUniqueId()));
}

TEST_F(ControlTest, SetTextRaisesOnlyForANewText) {
    Control control;
    EventLog log;
    log.Watch(control);
    control.SetText(L"a");
    // Repeating "a" raises nothing. With the event disabled, "b" is still stored but not reported.
    control.SetText(L"a");
    control.TextChanged.mEnabled = false;
    control.SetText(L"b");
    EXPECT_EQ(log.mLog, (std::vector<std::string>{"TextChanged"}));
    EXPECT_EQ(control.GetText(), L"b");
}

TEST_F(ControlTest, PressInsideReleaseOutsideRaisesNoClick) {
    Control control;
    control.Resize(0, 0, 50, 20);
    EventLog log;
    log.Watch(control);
    control.MouseDown(10, 5, 1);
    // The release at x 60 is outside the 50-wide control, so Pressed and Released are logged but
    // no Clicked. The last number in each entry follows the mouse button argument: 1 logs 0, -1
    // logs 1.
    control.MouseUp(60, 5, 1);
    EXPECT_EQ(log.mLog, (std::vector<std::string>{"Pressed 10,5,0", "Released 60,5,0"}));

    log.mLog.clear();
    control.MouseDown(10, 5, -1);
    // (49, 19) is the last pixel inside 50 by 20, so this release completes a click.
    control.MouseUp(49, 19, -1);
    EXPECT_EQ(log.mLog,
              (std::vector<std::string>{"Pressed 10,5,1", "Released 49,19,1", "Clicked 49,19,1"}));
}

TEST_F(ControlTest, ChildIsAdoptedIntoTheClientOrigin) {
    FramedControl parent;
    auto* child = new Control();
    child->Resize(10, 10, 30, 30);
    // Adoption adds the client origin: (10, 10) becomes (15, 30).
    parent.AddChild(child);
    EXPECT_EQ(child->mX, 15);
    EXPECT_EQ(child->mY, 30);
    EXPECT_EQ(child->GetParentControl(), &parent);
    EXPECT_EQ(child->mParent, &parent);
    parent.AddChild(child);  // already adopted: nothing changes
    EXPECT_EQ(child->mX, 15);

    // RemoveChild takes the origin off again, back to (10, 10), and clears the parent.
    parent.RemoveChild(child);
    EXPECT_EQ(child->mX, 10);
    EXPECT_EQ(child->mY, 10);
    EXPECT_EQ(child->mParent, nullptr);
    EXPECT_TRUE(parent.GetChildControls().empty());

    parent.AddChild(child);
    // Removing by name detaches the child without moving it back. The test deletes the child
    // itself afterwards.
    parent.RemoveChildByName(child->GetName());
    EXPECT_EQ(child->mX, 15);  // by name keeps the grown position
    EXPECT_EQ(child->GetParentControl(), nullptr);
    delete child;
}

TEST_F(ControlTest, ChildResizeIsPlacedInTheParentsClient) {
    FramedControl parent;
    auto* child = new Control();
    parent.AddChild(child);
    EventLog log;
    log.Watch(*child);
    // A Resize after adoption is also placed through the parent's origin, while the Resized event
    // reports the requested (10, 10), not (15, 30).
    child->Resize(10, 10, 30, 30);
    EXPECT_EQ(child->mX, 15);
    EXPECT_EQ(child->mY, 30);
    EXPECT_EQ(log.mLog, (std::vector<std::string>{"Resized 10,10,30,30"}));
}

TEST_F(ControlTest, AdoptingElsewhereLeavesTheOldParentFirst) {
    Control first;
    Control second;
    auto* child = new Control();
    first.AddChild(child);
    // Adopting into a second parent first takes the child out of the first parent's list.
    second.AddChild(child);
    EXPECT_TRUE(first.GetChildControls().empty());
    EXPECT_EQ(child->GetParentControl(), &second);
}

TEST_F(ControlTest, ChildDeletedDirectlyLeavesItsParentsList) {
    Control parent;
    auto* child = new Control();
    auto* grandchild = new Control();
    parent.AddChild(child);
    child->AddChild(grandchild);
    delete child;  // the parent must not delete it again
    // Deleting the child takes it out of both of the parent's lists, GetChildControls and
    // mChildren.
    EXPECT_TRUE(parent.GetChildControls().empty());
    EXPECT_TRUE(parent.mChildren.empty());
}

TEST_F(ControlTest, ResizeRaisesOnlyOnChangeAndSetBoundsNever) {
    Control control;
    EventLog log;
    log.Watch(control);
    control.Resize(0, 0, 40, 20);
    control.Resize(0, 0, 40, 20);
    control.SetBounds(5, 5, 60, 30);
    control.SetBounds(7, 7, 60, 30);
    control.SetSize(70, 35);
    // Only the first Resize raises an event. The repeat, both SetBounds calls and SetSize raise
    // nothing, yet each still sets the size, so at 70 by 35 x 69 hits and x 70 misses.
    EXPECT_EQ(log.mLog, (std::vector<std::string>{"Resized 0,0,40,20"}));
    // The client rectangle followed every size change.
    EXPECT_TRUE(control.IsOpaqueAt(69, 34));
    EXPECT_FALSE(control.IsOpaqueAt(70, 34));
    // SetSizeKeepPos reports through Resized, with the position kept from the last SetBounds, (7,
    // 7).
    control.SetSizeKeepPos(10, 10);
    EXPECT_EQ(log.mLog.back(), "Resized 7,7,10,10");
}

// A control's move is SetBounds keeping the size, whether the control is
// known as a widget or as a control: no Resized event, and the parent does
// not add its client origin.
TEST_F(ControlTest, AMoveSetsTheBoundsWithoutReportOrPlacementByTheParent) {
    FramedControl parent;
    auto* child = new Control();
    child->Resize(0, 0, 30, 10);
    parent.AddChild(child);
    EventLog log;
    log.Watch(*child);

    // Move(40, 0) lands at exactly (40, 0), not (45, 20), though the parent has a (5, 20) client
    // origin. Calling Move through a Widget pointer gives the same result.
    child->Move(40, 0);
    EXPECT_EQ(child->GetRect(), Lumo::Rect(40, 0, 30, 10));
    Lumo::Widget* asWidget = child;
    asWidget->Move(10, 10);
    EXPECT_EQ(child->GetRect(), Lumo::Rect(10, 10, 30, 10));
    EXPECT_TRUE(log.mLog.empty());
    // The client rectangle keeps the size.
    EXPECT_TRUE(child->IsOpaqueAt(29, 9));
    EXPECT_FALSE(child->IsOpaqueAt(30, 9));
}

TEST_F(ControlTest, HitTestIsShiftedForAControlLeftOfItsParent) {
    Control control;
    // The hit test works in the control's own coordinates, shifted by the 10 pixels it sits left
    // of the parent. x 10 to 109 hit, while 5 and 110 miss.
    control.Resize(-10, 0, 100, 20);  // client rectangle (0, 0, 100, 20)
    EXPECT_FALSE(control.IsOpaqueAt(5, 5));
    EXPECT_TRUE(control.IsOpaqueAt(10, 5));
    EXPECT_TRUE(control.IsOpaqueAt(109, 5));
    EXPECT_FALSE(control.IsOpaqueAt(110, 5));
}

class DragTest : public GuiTest::GuiFixture {
protected:
    class Draggable : public Control {
    public:
        Draggable() {
            mDraggable = true;
            mClamp = true;
            // A 100-wide control inside a 300-wide clamp rectangle can sit at x 0 to 200.
            mClampRect = Lumo::Rect(0, 0, 300, 200);
        }
    };
    void SetUp() override {
        GuiFixture::SetUp();
        WidgetTest::SizeManager(mManager);
        // Each drag test starts with the control at (50, 50), 100 by 40, in the sized manager.
        mControl.Resize(50, 50, 100, 40);
        mManager.AddChild(&mControl);
    }
    Lumo::WidgetManager mManager{nullptr};
    Draggable mControl;
};

TEST_F(DragTest, ClampKeepsTheDraggedControlInside) {
    mManager.MouseMove(60, 60);
    // Pressing at (60, 60) grabs the control 10 pixels in from its left and top edges.
    mManager.MouseDown(60, 60, 1);
    ASSERT_TRUE(mControl.IsDragging());
    const int pointerXs[] = {-500, 0, 70, 250, 260, 700};
    for (int x : pointerXs) {
        mManager.MouseMove(x, 80);
        EXPECT_GE(mControl.mX, 0) << x;
        EXPECT_LE(mControl.mX, 200) << x;
    }
    // The last pointer x, 700, would put the control at 690, so it stops at 300 - 100 = 200. A
    // pointer at -500 stops it at 0.
    EXPECT_EQ(mControl.mX, 200);
    mManager.MouseMove(-500, 80);
    EXPECT_EQ(mControl.mX, 0);
    mManager.MouseMove(70, 80);
    EXPECT_EQ(mControl.mX, 60);  // pointer 70 - grab point 10
    mManager.MouseUp(70, 80, 1);
    EXPECT_FALSE(mControl.IsDragging());
    // Once released, pointer moves no longer carry the control.
    mManager.MouseMove(100, 80);
    EXPECT_EQ(mControl.mX, 60);
}

// A drag moves through the widget's own move, which goes through Resize:
// each step is reported.
TEST_F(DragTest, EachDragStepIsReportedAsAResize) {
    mManager.MouseMove(60, 60);
    mManager.MouseDown(60, 60, 1);
    EventLog log;
    log.Watch(mControl);
    // Pointer (70, 80) less the (10, 10) grab point puts the control at (60, 70), and the step
    // shows among the logged events as a Resized.
    mManager.MouseMove(70, 80);
    EXPECT_EQ(mControl.GetRect(), Lumo::Rect(60, 70, 100, 40));
    EXPECT_NE(std::find(log.mLog.begin(), log.mLog.end(), "Resized 60,70,100,40"), log.mLog.end());
    mManager.MouseUp(70, 80, 1);
}

TEST_F(DragTest, EnterAndLeaveCarryThePointerInControlCoordinates) {
    EventLog log;
    log.Watch(mControl);
    // (55, 65) is inside the control at (50, 50), so Entered and Moved carry (5, 15). Leaving at
    // (10, 10) gives 10 - 50 = -40 on both axes.
    mManager.MouseMove(55, 65);
    mManager.MouseMove(10, 10);
    EXPECT_EQ(log.mLog, (std::vector<std::string>{"Entered 5,15", "Moved 5,15", "Left -40,-40"}));
}

TEST_F(ControlTest, FocusWithinRisesThroughTheParentControls) {
    Control top;
    auto* child = new Control();
    auto* grandchild = new Control();
    top.AddChild(child);
    child->AddChild(grandchild);
    EventLog log;
    log.Watch(*grandchild);
    // The grandchild's focus marks each ancestor as having focus within, without giving any of
    // them the focus itself. Losing it clears all of them, and only the grandchild logs Focus
    // events.
    grandchild->GotFocus();
    EXPECT_TRUE(child->HasFocusWithin());
    EXPECT_TRUE(top.HasFocusWithin());
    EXPECT_FALSE(top.mHasFocus);
    grandchild->LostFocus();
    EXPECT_FALSE(child->HasFocusWithin());
    EXPECT_FALSE(top.HasFocusWithin());
    EXPECT_EQ(log.mLog, (std::vector<std::string>{"Focus on", "Focus off"}));
}

// A handler that deletes the control raising the event: nothing after it may
// touch the control, and no later handler runs.
TEST_F(ControlTest, ControlDeletedByItsOwnClickHandlerIsLeftAlone) {
    auto* button = new Button(L"Quit");
    EventLog log;
    Button* target = button;
    button->Clicked.Connect(
        [&](Control*, MouseEventParams&) {
            log.mLog.push_back("deleting");
            delete target;
            target = nullptr;
        },
        &log);
    // This second handler is connected after the deleting one; the expected log shows it never
    // runs once the button is gone.
    button->Clicked.Connect([&](Control*, MouseEventParams&) { log.mLog.push_back("late"); }, &log);
    button->MouseDown(5, 5, 1);
    button->MouseUp(5, 5, 1);  // Button goes on to change its state after the click
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(log.mLog, (std::vector<std::string>{"deleting"}));
    EXPECT_TRUE(log.GetSources().empty());
}

TEST_F(ControlTest, WindowDeletedByAFocusHandlerIsNotBroughtToTheFront) {
    Lumo::WidgetManager manager(nullptr);
    WidgetTest::SizeManager(manager);
    auto* window = new BaseWindow();
    window->Resize(0, 0, 100, 100);
    manager.AddChild(window);
    EventLog log;
    // The focus handler deletes the window in the middle of SetFocus. The manager ends with no
    // children and no focus widget.
    window->FocusChanged.Connect([&](Control*, bool&) { delete window; }, &log);
    manager.SetFocus(window);
    EXPECT_TRUE(manager.mChildren.empty());
    EXPECT_EQ(manager.mFocusWidget, nullptr);
}

}  // namespace
