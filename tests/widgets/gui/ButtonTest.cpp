/*
 * Exercises the button, label and static image controls, the control renderers and the base
 * window's closing. Tests either call a control's mouse methods directly or send pointer events
 * through a WidgetManager, which routes them to the control under the pointer. Expectations rest
 * on the fixture font's metrics: 8 pixels per character, height 16, ascent 12. DeferringHost
 * installs itself as the global widget host and collects the widgets handed to DeleteWidgetLater.
 * It deletes them only when FinishUpdate runs, so a test can check a window both before and after
 * its deferred deletion.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GuiTestSupport.h"
#include "render/Graphics.h"
#include "widgets/WidgetHost.h"
#include "widgets/WidgetManager.h"
#include "widgets/gui/BaseWindow.h"
#include "widgets/gui/Button.h"
#include "widgets/gui/Label.h"
#include "widgets/gui/StaticImage.h"

using namespace Lumo::GUI;
using GuiTest::ShownMember;

namespace {

class ButtonTest : public GuiTest::GuiFixture {};

TEST_F(ButtonTest, HoverShowsMemberSevenAndPressingMemberEight) {
    Button button(L"Go");
    // ShownMember reports which member the button displays: 6 at rest, 7 while hovered and 8 while
    // pressed. Releasing over the button goes back to 7, and leaving goes back to 6.
    EXPECT_EQ(ShownMember(button), 6);
    button.MouseEnter();
    EXPECT_EQ(button.GetState(), BaseButton::HOVER);
    EXPECT_EQ(ShownMember(button), 7);
    button.MouseDown(3, 3, 1);
    EXPECT_EQ(button.GetState(), BaseButton::PRESSED);
    EXPECT_EQ(ShownMember(button), 8);
    button.MouseUp(3, 3, 1);
    EXPECT_EQ(ShownMember(button), 7);
    button.MouseLeave();
    EXPECT_EQ(ShownMember(button), 6);
}

TEST_F(ButtonTest, DisablingAHoveredButtonKeepsTheHoverForLater) {
    Button button(L"Go");
    button.MouseEnter();
    // Disabling shows member 9 and hides the button from the pointer but keeps the HOVER state, so
    // enabling it again shows member 7 at once, without a new MouseEnter.
    button.SetEnabled(false);
    EXPECT_EQ(ShownMember(button), 9);
    EXPECT_FALSE(button.mMouseVisible);
    EXPECT_EQ(button.GetState(), BaseButton::HOVER);
    button.SetEnabled(true);
    EXPECT_EQ(ShownMember(button), 7);
    EXPECT_TRUE(button.mMouseVisible);
}

TEST_F(ButtonTest, FitToTextMakesRoomAroundTheText) {
    Button button(L"Start");  // 5 characters of 8 pixels, font height 16
    // The constructor fits the button to its text with 10 pixels on each side and 5 above and
    // below: 40 + 20 = 60 wide, 16 + 10 = 26 high, with the text at (10, 5).
    EXPECT_EQ(button.mWidth, 40 + 20);
    EXPECT_EQ(button.mHeight, 16 + 10);
    EXPECT_EQ(button.GetRenderer().mTextX, 10);
    EXPECT_EQ(button.GetRenderer().mTextY, 5);
    button.SetSize(100, 40);
    button.FitToText();  // never shrinks
    // At 100 by 40 the button already exceeds the 60 by 26 its text needs, so FitToText leaves it
    // alone.
    EXPECT_EQ(button.mWidth, 100);
    EXPECT_EQ(button.mHeight, 40);
}

TEST_F(ButtonTest, AlignmentKeepsTenPixelsFromTheEdgePlusTheTextOffset) {
    struct Case {
        int alignment;
        int expectedX;
    };
    // "Ok" is 16 pixels wide and the text offset is (3, 2). Alignment 0 keeps 10 from the left
    // (13), and 1 centres ((100 - 16) / 2 + 3 = 45). Alignment 2 keeps 10 from the right (100 - 16
    // - 10 + 3 = 77), and 7, not a known alignment, leaves only the offset (3).
    const Case cases[] = {{0, 10 + 3}, {1, (100 - 16) / 2 + 3}, {2, 100 - 16 - 10 + 3}, {7, 3}};
    for (const Case& c : cases) {
        Button button(L"Ok");
        button.SetSize(100, 30);
        button.SetTextOffset(Lumo::Point(3, 2));
        button.SetTextAlign(c.alignment);
        EXPECT_EQ(button.GetRenderer().mTextX, c.expectedX) << c.alignment;
        // Vertically the text is centred whatever the alignment: (30 - 16) / 2 + 2 = 9.
        EXPECT_EQ(button.GetRenderer().mTextY, (30 - 16) / 2 + 2) << c.alignment;
    }
}

TEST_F(ButtonTest, ClickRunsNormalHoverPressedHoverWithTheEventsSeeingTheOldState) {
    Lumo::WidgetManager manager(nullptr);
    WidgetTest::SizeManager(manager);
    Button button(L"Go");
    button.Resize(100, 100, 60, 26);
    manager.AddChild(&button);
    GuiTest::EventLog log;
    std::vector<int> statesSeen;
    // The handler records the state at the moment Clicked is raised. The move, press and release
    // at (110, 110) all land inside the button at (100, 100, 60, 26).
    button.Clicked.Connect(
        [&](Control*, MouseEventParams&) { statesSeen.push_back(button.GetState()); }, &log);
    manager.MouseMove(110, 110);
    manager.MouseDown(110, 110, 1);
    manager.MouseUp(110, 110, 1);
    // Clicked runs while the button is still PRESSED. After the release the button is back to
    // HOVER, and moving away to (10, 10) makes it NORMAL.
    EXPECT_EQ(statesSeen, (std::vector<int>{BaseButton::PRESSED}));
    EXPECT_EQ(button.GetState(), BaseButton::HOVER);
    manager.MouseMove(10, 10);
    EXPECT_EQ(button.GetState(), BaseButton::NORMAL);
}

TEST_F(ButtonTest, RegisteredTextColoursFollowTheState) {
    Button button(L"Go");
    // Only HOVER has a registered text colour. Entering switches the renderer to it, and leaving
    // keeps it, because NORMAL has no colour to replace it.
    button.mTextColors[BaseButton::HOVER] = Lumo::Color(200, 10, 10);
    button.MouseEnter();
    EXPECT_EQ(button.GetRenderer().mTextColor, Lumo::Color(200, 10, 10));
    button.MouseLeave();  // normal has no colour: the last one stays
    EXPECT_EQ(button.GetRenderer().mTextColor, Lumo::Color(200, 10, 10));
}

TEST_F(ButtonTest, DrawsTheTextAtTheAlignedPositionWithTheBaselineAtTheAscent) {
    Button button(L"Go");
    WidgetTest::FillRecordingImage canvas(200, 100);
    Lumo::Graphics g(&canvas);
    // The translation moves the origin to (30, 40). The text lands at the renderer's (10, 5), with
    // its baseline 12 pixels lower, at the font's ascent.
    g.Translate(30, 40);
    button.Draw(g);
    ASSERT_EQ(mRendered.size(), 1u);
    EXPECT_EQ(mRendered[0].mText, L"Go");
    EXPECT_EQ(mRendered[0].mX, 30 + 10);
    EXPECT_EQ(mRendered[0].mY, 40 + 5 + 12);
}

TEST_F(ButtonTest, RendererTurnsANegativeRectangleRound) {
    ControlRenderer renderer;
    // A width of -20 and a height of -5 are turned round: x becomes 50 - 20 = 30, y becomes 10 - 5
    // = 5, and both extents become positive.
    renderer.SetRect(Lumo::Rect(50, 10, -20, -5));
    EXPECT_EQ(renderer.mRect, Lumo::Rect(30, 5, 20, 5));
}

TEST_F(ButtonTest, StateRendererIgnoresUnregisteredStates) {
    StateImageRenderer<BaseButton::State, ControlImage> renderer;
    ControlImage a;
    ControlImage b;
    renderer.mStateImages[BaseButton::NORMAL] = &a;
    // Only NORMAL has an image, so switching to HOVER keeps a on show. SetStateImage adds nothing
    // for the unregistered HOVER, while replacing NORMAL's image changes the shown one, since
    // NORMAL's image was still on show.
    renderer.SetState(BaseButton::NORMAL);
    renderer.SetState(BaseButton::HOVER);
    EXPECT_EQ(renderer.mImage, &a);
    renderer.SetStateImage(BaseButton::HOVER, &b);
    EXPECT_EQ(renderer.FindStateImage(BaseButton::HOVER), nullptr);
    renderer.SetStateImage(BaseButton::NORMAL, &b);
    EXPECT_EQ(renderer.mImage, &b);
    renderer.SetAllStateImages(nullptr);
    EXPECT_EQ(renderer.mImage, nullptr);
}

TEST_F(ButtonTest, LabelSizesItselfToItsTextAndTakesNoPointer) {
    Label label(L"Score");
    // A label's width is its text at 8 pixels per character (5 characters give 40, 10 give 80),
    // and its height is one more than the font's 16. It does not take the pointer, and after
    // SetFont the width is still 80.
    EXPECT_EQ(label.mWidth, 40);
    EXPECT_EQ(label.mHeight, 17);
    EXPECT_FALSE(label.mMouseVisible);
    label.SetText(L"High score");
    EXPECT_EQ(label.mWidth, 80);
    EXPECT_EQ(label.mHeight, 17);
    WidgetTest::TestFont big(&mRendered);
    label.SetFont(&big);
    EXPECT_EQ(label.mWidth, 80);
}

TEST_F(ButtonTest, StaticImageTakesThePictureSize) {
    WidgetTest::FillRecordingImage picture(32, 24);
    StaticImage image(&picture);
    // The image control takes its picture's 32 by 24 size, ignores the pointer and names its type
    // "Control". A null picture leaves it 0 wide.
    EXPECT_EQ(image.mWidth, 32);
    EXPECT_EQ(image.mHeight, 24);
    EXPECT_FALSE(image.mMouseVisible);
    EXPECT_EQ(image.GetTypeName(), L"Control");
    StaticImage empty(nullptr);
    EXPECT_EQ(empty.mWidth, 0);
}

// Queues deferred deletions and runs them when told the update is over.
class DeferringHost : public Lumo::WidgetHost {
public:
    // Remembers the host already installed and puts itself in its place. The destructor deletes
    // anything still queued before putting the previous host back.
    DeferringHost() : mPrevious(Lumo::gWidgetHost) { Lumo::gWidgetHost = this; }
    ~DeferringHost() override {
        FinishUpdate();
        Lumo::gWidgetHost = mPrevious;
    }
    void FinishUpdate() {
        for (Lumo::Widget* widget : mQueue) {
            delete widget;
        }
        mQueue.clear();
    }
    void SelectCursor(int) override {}
    bool Is3DEnabled() const override { return false; }
    // Deferred deletion only queues the widget; FinishUpdate deletes the queue in order and
    // empties it.
    void DeleteWidgetLater(Lumo::Widget* widget) override { mQueue.push_back(widget); }
    bool ProcessStep(bool*) override { return true; }
    bool CloseDialogById(int) override { return false; }
    Lumo::DialogListener* GetDialogListener() override { return nullptr; }
    void PlaySoundId(int) override {}
    void PutTextOnClipboard(const std::string&) override {}
    std::string TakeTextFromClipboard() override { return {}; }
    bool UsesSystemCaret() const override { return false; }
    void PlaceSystemCaret(int, int) override {}

    std::vector<Lumo::Widget*> mQueue;
    Lumo::WidgetHost* mPrevious;
};

// A window that tells when it is really deleted.
class CountedWindow : public BaseWindow {
public:
    explicit CountedWindow(bool* deleted) : mDeleted(deleted) {}
    // Sets the caller's flag, so a test can tell the moment the window is really destroyed.
    ~CountedWindow() override { *mDeleted = true; }
    bool* mDeleted;
};

TEST_F(ButtonTest, CloseInModeZeroDeletesTheWindowAfterTheUpdate) {
    DeferringHost host;
    Lumo::WidgetManager manager(nullptr);
    WidgetTest::SizeManager(manager);
    bool deleted = false;
    auto* window = new CountedWindow(&deleted);
    window->Resize(0, 0, 200, 100);
    auto* close = new Button(L"Close");
    window->AddChild(close);
    manager.AddChild(window);
    GuiTest::EventLog log;
    bool closedSeen = false;
    // The close button's click handler closes the button's own window, from inside the click.
    close->Clicked.Connect([&](Control*, MouseEventParams&) { window->Close(); }, &log);
    window->Closed.Connect(
        [&](BaseWindow* w, Lumo::Ext::EventParams&) {
            closedSeen = w->GetName() == window->GetName();  // still alive here
        },
        &log);
    manager.MouseMove(5, 5);
    manager.MouseDown(5, 5, 1);
    manager.MouseUp(5, 5, 1);
    // Closed was raised while the window was alive, and the window left the manager at once. Its
    // deletion waits in the host's queue until FinishUpdate, and by then the log holds no source.
    EXPECT_TRUE(closedSeen);
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(manager.mChildren.empty());
    host.FinishUpdate();
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(log.GetSources().empty());
}

TEST_F(ButtonTest, CloseInModeOneHidesTheWindowAndStillRaisesClosed) {
    DeferringHost host;
    Lumo::WidgetManager manager(nullptr);
    BaseWindow window;
    // CLOSE_HIDE hides the window but keeps it in the manager. It queues nothing for deletion and
    // still raises Closed once.
    window.mCloseMode = BaseWindow::CLOSE_HIDE;
    manager.AddChild(&window);
    GuiTest::EventLog log;
    int closed = 0;
    window.Closed.Connect([&](BaseWindow*, Lumo::Ext::EventParams&) { ++closed; }, &log);
    window.Close();
    EXPECT_FALSE(window.mVisible);
    EXPECT_TRUE(manager.HasChild(&window));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(host.mQueue.empty());

    window.mCloseMode = 2;  // neither: only the event
    window.mVisible = true;
    window.Close();
    EXPECT_TRUE(window.mVisible);
    EXPECT_EQ(closed, 2);
}

TEST_F(ButtonTest, WindowComesToTheFrontWhenOneOfItsControlsTakesTheFocus) {
    Lumo::WidgetManager manager(nullptr);
    WidgetTest::SizeManager(manager);
    BaseWindow back;
    BaseWindow front;
    manager.AddChild(&back);
    manager.AddChild(&front);
    auto* button = new Button(L"x");
    back.AddChild(button);
    manager.SetFocus(button);
    // Giving the focus to the button inside the back window moves that window to the end of the
    // manager's children, the front.
    EXPECT_EQ(manager.mChildren.back(), &back);
    EXPECT_TRUE(back.HasFocusWithin());
}

}  // namespace
