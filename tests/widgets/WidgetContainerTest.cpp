/*
 * Exercises the widget tree held by the widget manager and by container widgets. It covers z-order
 * groups and the moves inside them, and update and draw passes in which a widget changes the tree
 * during the walk. It also covers hit testing through see-through and pointer-invisible widgets
 * and under a modal widget, hidden containers, dirty marks, the repaint of overlapping siblings,
 * detaching and deleting. LogWidget writes each call as a line such as "a.Update" into a shared
 * log, and ActingWidget runs a hook after its logged update, smooth update or draw, so the log
 * shows what a pass visited around a change. The remaining tests cover flag changes and small
 * helpers on a bare Widget: digit counting, digit strips and the colour palette.
 */
#include <gtest/gtest.h>

#include <functional>

#include "WidgetTestSupport.h"

using Lumo::FlagsModifier;
using Lumo::Widget;
using Lumo::WidgetManager;
using WidgetTest::LogWidget;
using WidgetTest::Only;

namespace {

// Copies the children in order, bottom first as the z-order test reads them, into a vector so a
// whole order compares in one EXPECT_EQ.
std::vector<Widget*> Children(const Lumo::WidgetContainer& container) {
    return std::vector<Widget*>(container.mChildren.begin(), container.mChildren.end());
}

// A widget whose update (or smooth update) runs a given action.
class ActingWidget : public LogWidget {
public:
    using LogWidget::LogWidget;
    // The base call logs first, so the log holds the call before whatever the hook then changes.
    void Update() override {
        LogWidget::Update();
        if (mOnUpdate) {
            mOnUpdate();
        }
    }
    void UpdateSmooth(float fraction) override {
        LogWidget::UpdateSmooth(fraction);
        if (mOnUpdateSmooth) {
            mOnUpdateSmooth();
        }
    }
    void Draw(Lumo::Graphics& g) override {
        LogWidget::Draw(g);
        if (mOnDraw) {
            mOnDraw();
        }
    }
    std::function<void()> mOnUpdate;
    std::function<void()> mOnUpdateSmooth;
    std::function<void()> mOnDraw;
};

// A manager with no host, sized by the shared helper, and the log that every LogWidget in a test
// writes to.
struct TreeFixture : testing::Test {
    TreeFixture() { WidgetTest::SizeManager(manager); }
    WidgetManager manager{nullptr};
    std::vector<std::string> log;
};

}  // namespace

// Add is applied before remove, so a bit named in both ends up cleared: 0x10 with add 0x20 and
// remove 0x10 gives 0x20, and 0x3D with 0x02 in both gives 0x3D & ~0x02. A second Apply changes
// nothing.
TEST(FlagsModifierTest, AppliesAddThenRemoveAndIsIdempotent) {
    const struct {
        int32_t flags, add, remove, expected;
    } cases[] = {
        {0x3D, 0, 0x30, 0x0D},
        {0x00, 0x02, 0, 0x02},
        {0x3D, 0x02, 0x02, 0x3D & ~0x02},
        {0x10, 0x20, 0x10, 0x20},
    };
    for (const auto& c : cases) {
        const FlagsModifier modifier(c.add, c.remove);
        EXPECT_EQ(modifier.Apply(c.flags), c.expected);
        EXPECT_EQ(modifier.Apply(modifier.Apply(c.flags)), c.expected);
    }
}

// b's z-order of 5 puts it above the group of 0 whatever the adding order, so the order reads a,
// c, b from the bottom. MoveToBottom and MoveToTop then act only within the group of 0.
TEST_F(TreeFixture, ZOrderGroupsKeepTheirPlaceThroughMoves) {
    LogWidget a(&log, "a"), b(&log, "b"), c(&log, "c");
    b.mZOrder = 5;
    manager.AddChild(&a);
    manager.AddChild(&b);
    manager.AddChild(&c);
    EXPECT_EQ(Children(manager), (std::vector<Widget*>{&a, &c, &b}));

    manager.MoveToBottom(&c);
    EXPECT_EQ(Children(manager), (std::vector<Widget*>{&c, &a, &b}));
    manager.MoveToBottom(&a);
    EXPECT_EQ(Children(manager), (std::vector<Widget*>{&a, &c, &b}));
    manager.MoveToTop(&a);
    EXPECT_EQ(Children(manager), (std::vector<Widget*>{&c, &a, &b}));

    // A move never leaves the widget's z-order group, whatever the reference.
    manager.MoveInFront(&c, &b);
    // Putting c in front of b would take it out of its group, so c stops at the top of its own
    // group instead.
    EXPECT_EQ(Children(manager), (std::vector<Widget*>{&a, &c, &b}));
    manager.MoveBehind(&c, &a);
    EXPECT_EQ(Children(manager), (std::vector<Widget*>{&c, &a, &b}));
    LogWidget stranger(&log, "x");
    // With a reference that is not a child, such as stranger, c ends at the top of its group, and
    // MoveToTop on a non-child adds nothing.
    manager.MoveBehind(&c, &stranger);
    EXPECT_EQ(Children(manager), (std::vector<Widget*>{&a, &c, &b}));
    manager.MoveToTop(&stranger);
    EXPECT_EQ(manager.mChildren.size(), 3u);

    // Adding twice changes nothing.
    manager.AddChild(&a);
    EXPECT_EQ(Children(manager), (std::vector<Widget*>{&a, &c, &b}));
}

// a removes b during its own update: b is told it is detached and gets no update in that pass,
// while c, after it, is still updated.
TEST_F(TreeFixture, ChildRemovedDuringTheUpdatePassIsNotVisitedAndNoneIsSkipped) {
    ActingWidget a(&log, "a");
    LogWidget b(&log, "b"), c(&log, "c");
    manager.AddChild(&a);
    manager.AddChild(&b);
    manager.AddChild(&c);
    a.mOnUpdate = [&] { manager.RemoveChild(&b); };
    manager.UpdateTick();
    EXPECT_EQ(Only(log, ""), (std::vector<std::string>{"a.Update", "b.OnDetached", "c.Update"}));
}

// A child that the widget drawn before it takes out of the tree is not drawn
// in that pass, at the top level and inside a container; the rest still are.
TEST_F(TreeFixture, ChildRemovedDuringTheDrawPassIsNotDrawnAndNoneIsSkipped) {
    // Runs twice, once with a, b and c as top-level widgets and once as children of box; box is
    // added to the tree only in the nested run.
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "inside a container" : "at the top level");
        WidgetManager tree(nullptr);
        WidgetTest::SizeManager(tree);
        WidgetTest::FillRecordingImage screen(800, 600);
        tree.mImage = &screen;
        LogWidget box(&log, "box");
        box.Resize(0, 0, 400, 400);
        // The static_cast takes the box's container side, so both runs share one reference type.
        Lumo::WidgetContainer& parent = nested ? static_cast<Lumo::WidgetContainer&>(box) : tree;
        if (nested) {
            tree.AddChild(&box);
        }
        ActingWidget a(&log, "a");
        LogWidget b(&log, "b"), c(&log, "c");
        for (LogWidget* w : {static_cast<LogWidget*>(&a), &b, &c}) {
            w->Resize(0, 0, 100, 100);
            parent.AddChild(w);
        }
        // The hook runs after a's draw, so b is removed between a and c in the same pass.
        a.mOnDraw = [&] { parent.RemoveChild(&b); };
        log.clear();
        EXPECT_TRUE(tree.RedrawDirty());
        std::vector<std::string> drawn;
        for (const std::string& line : log) {
            // Keeps only the lines ending in ".Draw", dropping the detach and any other calls the
            // pass logged.
            if (line.size() > 5 && line.compare(line.size() - 5, 5, ".Draw") == 0) {
                drawn.push_back(line);
            }
        }
        EXPECT_EQ(drawn, nested ? (std::vector<std::string>{"box.Draw", "a.Draw", "c.Draw"})
                                : (std::vector<std::string>{"a.Draw", "c.Draw"}));
        EXPECT_FALSE(parent.HasChild(&b));
        // The children leave their parent before this run's locals are destroyed.
        parent.RemoveChild(&a);
        parent.RemoveChild(&c);
        tree.RemoveChild(&box);
    }
}

// After its update, a moves itself to the top, past b in the walk. The update pass does not update
// a a second time, but the smooth pass reaches it again, as the second log shows.
TEST_F(TreeFixture, WidgetMovingItselfToTopIsVisitedTwiceButUpdatesOnce) {
    ActingWidget a(&log, "a");
    LogWidget b(&log, "b");
    manager.AddChild(&a);
    manager.AddChild(&b);
    bool moved = false;
    a.mOnUpdate = [&] {
        if (!moved) {
            moved = true;
            manager.MoveToTop(&a);
        }
    };
    manager.UpdateTick();
    EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "b.Update"}));

    manager.MoveToBottom(&a);
    log.clear();
    moved = false;
    a.mOnUpdate = nullptr;
    a.mOnUpdateSmooth = [&] {
        if (!moved) {
            moved = true;
            manager.MoveToTop(&a);
        }
    };
    manager.UpdateTickSmooth(0.5f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"a.UpdateSmooth", "b.UpdateSmooth", "a.UpdateSmooth"}));
}

TEST_F(TreeFixture, HitSearchSkipsSeeThroughPointsAndPointerInvisibleWidgets) {
    LogWidget below(&log, "below"), above(&log, "above"), panel(&log, "panel"),
        button(&log, "button");
    below.Resize(0, 0, 100, 100);
    above.Resize(0, 0, 100, 100);
    manager.AddChild(&below);
    manager.AddChild(&above);
    int x = -1, y = -1;

    // With above not opaque, the point falls through to below. The reported coordinates are local
    // to below, and equal the screen ones here because below sits at 0, 0.
    above.mOpaque = false;
    EXPECT_EQ(manager.HitTest(10, 20, &x, &y), &below);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);

    // A panel that the pointer passes through still lets its own child be hit.
    panel.Resize(200, 200, 100, 100);
    panel.mMouseVisible = false;
    button.Resize(10, 10, 20, 20);
    panel.AddChild(&button);
    manager.AddChild(&panel);
    // 215 lies 15 into the panel and 5 into the button at 10, so the button is hit at local (5,
    // 5). At 250 only the panel lies under the point, and the pointer passes through it, so
    // nothing is hit.
    EXPECT_EQ(manager.HitTest(215, 215, &x, &y), &button);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(manager.HitTest(250, 250, nullptr, nullptr), nullptr);

    // A child reaching out of its parent is never hit outside the parent.
    button.Resize(90, 10, 40, 20);
    // The button now spans panel x 90 to 130. Screen x 320 is panel x 120, outside the 100-wide
    // panel, so nothing is hit there, while 295 is panel x 95 and button x 5.
    EXPECT_EQ(manager.HitTest(320, 215, nullptr, nullptr), nullptr);
    EXPECT_EQ(manager.HitTest(295, 215, nullptr, nullptr), &button);

    // Pointer insets shrink the hit rectangle.
    above.mOpaque = true;
    above.mMouseInsets = Lumo::Margins(10, 10, 0, 0);
    // (5, 5) lies in above's inset band and falls through to below; (15, 15) lies inside the
    // shrunk rectangle.
    EXPECT_EQ(manager.HitTest(5, 5, nullptr, nullptr), &below);
    EXPECT_EQ(manager.HitTest(15, 15, nullptr, nullptr), &above);
}

// While dialog is modal, points outside it hit nothing, not even game, yet both still get updates
// and draws; after PopModal, game is hit again.
TEST_F(TreeFixture, BelowTheModalWidgetWidgetsUpdateAndDrawButAreNeverHit) {
    LogWidget game(&log, "game"), dialog(&log, "dialog");
    game.Resize(0, 0, 800, 600);
    dialog.Resize(200, 100, 400, 200);
    manager.AddChild(&game);
    manager.AddChild(&dialog);
    manager.PushModalDefault(&dialog);

    EXPECT_EQ(manager.HitTest(10, 10, nullptr, nullptr), nullptr);
    EXPECT_EQ(manager.HitTest(210, 110, nullptr, nullptr), &dialog);

    WidgetTest::FillRecordingImage screen(800, 600);
    manager.mImage = &screen;
    log.clear();
    manager.UpdateTick();
    manager.InvalidateTree();
    EXPECT_TRUE(manager.RedrawDirty());
    EXPECT_EQ(log, (std::vector<std::string>{"game.Update", "dialog.Update", "game.Draw",
                                             "dialog.Draw"}));

    manager.PopModal(&dialog);
    EXPECT_EQ(manager.HitTest(10, 10, nullptr, nullptr), &game);
}

// The hidden box and its child are still updated, but the redraw draws nothing and returns false,
// and a point inside box hits nothing.
TEST_F(TreeFixture, HiddenContainerIsNeitherDrawnNorHitButKeepsUpdating) {
    LogWidget box(&log, "box"), inner(&log, "inner");
    box.Resize(0, 0, 100, 100);
    inner.Resize(0, 0, 50, 50);
    box.AddChild(&inner);
    manager.AddChild(&box);
    box.SetVisible(false);
    WidgetTest::FillRecordingImage screen(800, 600);
    manager.mImage = &screen;

    log.clear();
    manager.UpdateTick();
    manager.InvalidateTree();
    EXPECT_FALSE(manager.RedrawDirty());
    EXPECT_EQ(log, (std::vector<std::string>{"box.Update", "inner.Update"}));
    EXPECT_EQ(manager.HitTest(10, 10, nullptr, nullptr), nullptr);
}

// The redraw skipped the hidden child, and its dirty mark is set by hand, so SetVisible(true)
// meets a child that is already marked. The test checks that showing it still marks the parent, so
// the next redraw draws both.
TEST_F(TreeFixture, ShowingAHiddenWidgetWithAStaleDirtyMarkStillReachesItsParent) {
    LogWidget parent(&log, "parent"), child(&log, "child");
    parent.Resize(0, 0, 100, 100);
    child.Resize(0, 0, 10, 10);
    parent.AddChild(&child);
    manager.AddChild(&parent);
    child.SetVisible(false);
    WidgetTest::FillRecordingImage screen(800, 600);
    manager.mImage = &screen;
    manager.RedrawDirty();
    child.mDirty = true;  // left over: the hidden child was not drawn
    ASSERT_FALSE(parent.mDirty);

    child.SetVisible(true);
    EXPECT_TRUE(parent.mDirty);
    log.clear();
    EXPECT_TRUE(manager.RedrawDirty());
    EXPECT_EQ(log, (std::vector<std::string>{"parent.Draw", "child.Draw"}));
}

// Five widgets, bottom to top: floor covers the screen; on both axes base spans 0 to 400, middle
// 100 to 200 and front 150 to 250; apart sits at 600, 400, away from the rest. The first redraw
// draws everything, and a second finds nothing dirty.
TEST_F(TreeFixture, InvalidationRepaintsOverlappingTopLevelSiblings) {
    LogWidget floor(&log, "floor"), base(&log, "base"), middle(&log, "middle"),
        front(&log, "front"), apart(&log, "apart");
    floor.Resize(0, 0, 800, 600);
    base.Resize(0, 0, 400, 400);
    middle.Resize(100, 100, 100, 100);
    front.Resize(150, 150, 100, 100);
    apart.Resize(600, 400, 50, 50);
    for (LogWidget* w : {&floor, &base, &middle, &front, &apart}) {
        manager.AddChild(w);
    }
    WidgetTest::FillRecordingImage screen(800, 600);
    manager.mImage = &screen;
    manager.RedrawDirty();
    ASSERT_FALSE(manager.RedrawDirty());

    // An opaque widget: it and what lies over it.
    log.clear();
    // middle is opaque, so nothing below it is redrawn; front overlaps it from 150 to 200 and is
    // drawn again over it.
    middle.Invalidate();
    EXPECT_TRUE(manager.RedrawDirty());
    EXPECT_EQ(log, (std::vector<std::string>{"middle.Draw", "front.Draw"}));

    // Moving uncovers what lay below; the downward walk stops at the first
    // opaque sibling that covers the old place, so the floor stays as it is.
    log.clear();
    // front leaves 150 to 250. middle overlaps the old place, and base, which is opaque, covers it
    // entirely and ends the walk; front's new place, 300 to 400, still lies over base.
    front.Move(300, 300);
    EXPECT_TRUE(manager.RedrawDirty());
    EXPECT_EQ(log, (std::vector<std::string>{"base.Draw", "middle.Draw", "front.Draw"}));

    // A see-through widget repaints what shows through it.
    log.clear();
    // With mHasAlpha set, the walk from middle goes below it to base, which covers it and ends the
    // walk.
    middle.mHasAlpha = true;
    middle.Invalidate();
    EXPECT_TRUE(manager.RedrawDirty());
    EXPECT_EQ(log, (std::vector<std::string>{"base.Draw", "middle.Draw", "front.Draw"}));

    // A see-through base no longer stops the walk.
    log.clear();
    // base with mHasTransparencies no longer ends the walk, so the repaint reaches floor. apart's
    // new place, 150 to 200, lies over base and middle, and every widget is redrawn bottom first.
    base.mHasTransparencies = true;
    apart.Move(150, 150);
    EXPECT_TRUE(manager.RedrawDirty());
    EXPECT_EQ(log, (std::vector<std::string>{"floor.Draw", "base.Draw", "middle.Draw", "front.Draw",
                                             "apart.Draw"}));
}

// Detaching top tells each widget once for every level from top down to it: deep three times, mid
// twice and top once. Afterwards deep has no manager and top has no parent.
TEST_F(TreeFixture, DetachingReachesDeepWidgetsOnceMorePerLevel) {
    LogWidget top(&log, "top"), mid(&log, "mid"), deep(&log, "deep");
    mid.AddChild(&deep);
    top.AddChild(&mid);
    manager.AddChild(&top);
    ASSERT_EQ(deep.mWidgetManager, &manager);
    log.clear();
    manager.RemoveChild(&top);
    EXPECT_EQ(Only(log, "deep.OnDetached").size(), 3u);
    EXPECT_EQ(Only(log, "mid.OnDetached").size(), 2u);
    EXPECT_EQ(Only(log, "top.OnDetached").size(), 1u);
    EXPECT_EQ(deep.mWidgetManager, nullptr);
    EXPECT_EQ(top.mParent, nullptr);
}

// The press captures doomed and the move makes it the widget under the pointer. Deleting it while
// it is still in the tree takes it out of the children and clears both pointers.
TEST_F(TreeFixture, DeletingAWidgetStillInTheTreeTakesItOut) {
    LogWidget* doomed = new LogWidget(&log, "doomed");
    doomed->Resize(0, 0, 50, 50);
    manager.AddChild(doomed);
    manager.MouseMove(10, 10);
    manager.MouseDown(10, 10, 1);
    ASSERT_EQ(manager.mCapturedWidget, doomed);
    delete doomed;
    EXPECT_TRUE(manager.mChildren.empty());
    EXPECT_EQ(manager.mCapturedWidget, nullptr);
    EXPECT_EQ(manager.mOverWidget, nullptr);
}

// A negative number counts only its digits: -5 gives 1.
TEST(WidgetTextTest, CountDigits) {
    Widget widget;
    const struct {
        int number, digits;
    } cases[] = {{0, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {999999999, 9}, {-5, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(widget.CountDigits(c.number), c.digits) << c.number;
    }
}

// The 100-pixel strip holds ten cells of 10, and digit d is cut from x = 10 d. Each next digit is
// placed 12 pixels on, the cell width plus the 2 passed last: 70 draws 7 from x 70 at 5, and 0
// from x 0 at 17.
TEST(WidgetTextTest, DigitStripDrawsEachDigitFromItsCell) {
    Widget widget;
    WidgetTest::FillRecordingImage strip(100, 12);
    WidgetTest::FillRecordingImage target(200, 50);
    Lumo::Graphics g(&target);

    widget.DrawDigitStrip(g, 0, 5, 3, &strip, 2);
    ASSERT_EQ(target.mBlits.size(), 1u);
    EXPECT_EQ(target.mBlits[0].mX, 5);
    EXPECT_EQ(target.mBlits[0].mSource, Lumo::Rect(0, 0, 10, 12));

    target.mBlits.clear();
    widget.DrawDigitStrip(g, 70, 5, 3, &strip, 2);
    ASSERT_EQ(target.mBlits.size(), 2u);
    EXPECT_EQ(target.mBlits[0].mX, 5);
    EXPECT_EQ(target.mBlits[0].mSource, Lumo::Rect(70, 0, 10, 12));
    EXPECT_EQ(target.mBlits[1].mX, 17);
    EXPECT_EQ(target.mBlits[1].mSource, Lumo::Rect(0, 0, 10, 12));
}

// SetColor at index 2 fills indices 0 and 1 with the default, black with alpha 255. GetColor past
// the end answers that default, and GetColorOr answers the colour it is given. SetColorsRGB
// replaces the palette with one colour per triple, each with alpha 255.
TEST(WidgetColorsTest, PaletteGrowsWithDefaultsAndReadsBeyondAnswerTheDefault) {
    Widget widget;
    widget.SetColor(2, Lumo::Color(1, 2, 3));
    ASSERT_EQ(widget.mColors.size(), 3u);
    EXPECT_EQ(widget.GetColor(0), Lumo::Color(0, 0, 0, 255));
    EXPECT_EQ(widget.GetColor(2), Lumo::Color(1, 2, 3));
    EXPECT_EQ(widget.GetColor(7), Lumo::Color(0, 0, 0, 255));
    EXPECT_EQ(widget.GetColorOr(7, Lumo::Color(9, 9, 9)), Lumo::Color(9, 9, 9));
    const int triples[2][3] = {{5, 6, 7}, {8, 9, 10}};
    widget.SetColorsRGB(triples, 2);
    ASSERT_EQ(widget.mColors.size(), 2u);
    EXPECT_EQ(widget.GetColor(1), Lumo::Color(8, 9, 10, 255));
}
