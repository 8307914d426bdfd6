/*
 * Tests the tutorial handler that queues hints, opens each as a note and records it in the
 * profile. PlaceNote is checked alone for where a note stands beside its point and stays on the
 * 800 x 600 screen. The other tests queue hints at points or on pinned nodes, advance the handler
 * with Tick, and then inspect the open note, the queued commands and the profile. A queued hint
 * with a delay is a DelayCmd followed by a ShowHintsDialogCmd. The queue does not advance while a
 * note is open, and a node's hint reads the node's position only when the note opens.
 */
#include <gtest/gtest.h>

#include "HintTestSupport.h"
#include "widgets/WidgetManager.h"

using HintTest::HintFixture;
using HintTest::PinNode;
using Lumo::HintDlg;
using Lumo::LumoVector2;
using Lumo::ShowHintsDialogCmd;

namespace {

// Hint ids; the first two open with the texts "Pick the ripe fruit." and "The soil is dry.".
constexpr int kGatherFruits = 3;
constexpr int kWetIsLow = 4;
constexpr int kFirstCombo = 235;

class TutorialHandlerTest : public HintFixture {};

TEST_F(TutorialHandlerTest, NoteOpensBesidePointOnTheSideFacingTheCentre) {
    // For (700, 500) with quadrant placement, the note goes 50 beyond its own size toward the
    // centre: (700 - 212 - 50, 500 - 200 - 50) = (438, 250). Points off or near the edges are
    // clamped, so (-300, -300) lands at (0, 0).
    const float w = 212.0f, h = 200.0f;
    const struct {
        LumoVector2 point;
        bool quadrant;
        LumoVector2 at;
    } cases[] = {
        {{700, 500}, true, {700 - w - 50, 500 - h - 50}},
        {{100, 100}, true, {150, 150}},
        {{100, 500}, true, {150, 500 - h - 50}},
        {{100, 100}, false, {150, 150}},
        {{700, 500}, false, {800 - w, 600 - h}},  // kept on the screen
        {{-300, -300}, true, {0, 0}},
        {{790, 20}, true, {790 - w - 50, 70}},
    };
    for (const auto& c : cases) {
        const LumoVector2 at = ShowHintsDialogCmd::PlaceNote(c.point, w, h, c.quadrant);
        EXPECT_EQ(at.x, c.at.x) << c.point.x << "," << c.point.y;
        EXPECT_EQ(at.y, c.at.y) << c.point.x << "," << c.point.y;
    }
    // The sweep covers points from off screen on every side through to past the far edges, in both
    // modes, and each placed note must lie fully within 800 x 600.
    for (float x = -100; x <= 900; x += 50) {
        for (float y = -100; y <= 700; y += 50) {
            for (bool quadrant : {false, true}) {
                const LumoVector2 at = ShowHintsDialogCmd::PlaceNote({x, y}, w, h, quadrant);
                EXPECT_TRUE(at.x >= 0 && at.x + w <= 800 && at.y >= 0 && at.y + h <= 600)
                    << x << "," << y;
            }
        }
    }
}

TEST_F(TutorialHandlerTest, OpeningAHintShowsTheNoteFocusedPlacedPoppingAndRecordsIt) {
    // ShowHintAt only queues the hint. The profile marks it shown once the first Tick has opened
    // the note.
    ASSERT_NE(mTutorial->ShowHintAt({700, 500}, kGatherFruits, false, true), nullptr);
    EXPECT_FALSE(Profile().IsHintShown(kGatherFruits));
    mTutorial->Tick(0.01f);
    HintDlg* note = OpenNote();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(mTutorial->GetQueue().IsEmpty());
    EXPECT_EQ(note->mDialogLines, L"Pick the ripe fruit.");
    EXPECT_EQ(note->GetRect(), Lumo::Rect(700 - note->mWidth - 50, 500 - note->mHeight - 50,
                                          note->mWidth, note->mHeight));
    EXPECT_EQ(Focus(), note);
    EXPECT_TRUE(mAnimations->HasAffectors(note));
    EXPECT_TRUE(Profile().IsHintShown(kGatherFruits));
    CloseNote();
}

TEST_F(TutorialHandlerTest, NextHintWaitsForTheOpenNoteAndThenForItsOwnDelay) {
    EXPECT_TRUE(mTutorial->QueueHintOnceAt({100, 100}, kGatherFruits, 0.0f, false, true));
    EXPECT_TRUE(mTutorial->QueueHintOnceAt({100, 100}, kWetIsLow, 0.5f, false, true));
    mTutorial->Tick(0.01f);
    ASSERT_NE(OpenNote(), nullptr);
    EXPECT_EQ(OpenNote()->mDialogLines, L"Pick the ripe fruit.");
    // Nothing runs while the note is open, however long it stays.
    mTutorial->Tick(5.0f);
    EXPECT_EQ(CountQueued("DelayCmd"), 1);
    CloseNote();
    mTutorial->Tick(0.3f);
    EXPECT_EQ(OpenNote(), nullptr);
    mTutorial->Tick(0.3f);
    ASSERT_NE(OpenNote(), nullptr);
    EXPECT_EQ(OpenNote()->mDialogLines, L"The soil is dry.");
    CloseNote();
}

TEST_F(TutorialHandlerTest, HintIsQueuedOnceAndNeverAfterItWasShown) {
    PinNode fruit;
    EXPECT_TRUE(mTutorial->QueueHintOnce(&fruit, kGatherFruits, 0.5f));
    // Queuing the same id again is refused, and one queued hint takes exactly one show command and
    // one delay.
    EXPECT_FALSE(mTutorial->QueueHintOnce(&fruit, kGatherFruits, 0.5f));
    EXPECT_TRUE(mTutorial->IsHintQueued(kGatherFruits));
    EXPECT_EQ(CountQueued("ShowHintsDialogCmd"), 1);
    EXPECT_EQ(CountQueued("DelayCmd"), 1);
    mTutorial->Tick(0.6f);
    CloseNote();
    // The level restarts: its handler is cleared, the profile remembers.
    mTutorial->Clear();
    EXPECT_FALSE(mTutorial->QueueHintOnce(&fruit, kGatherFruits, 0.5f));
    EXPECT_TRUE(mTutorial->GetQueue().IsEmpty());
    // No text, no hint, no stray delay.
    EXPECT_FALSE(mTutorial->QueueHintOnce(&fruit, 239, 0.5f));
    EXPECT_FALSE(mTutorial->QueueHintOnce(&fruit, -1, 0.5f));
    EXPECT_TRUE(mTutorial->GetQueue().IsEmpty());
}

TEST_F(TutorialHandlerTest, WithHintsOffAPendingHintIsConsumedAndStaysUnshown) {
    mGame->mShowHints = false;
    EXPECT_TRUE(mTutorial->QueueHintOnceAt({100, 100}, kFirstCombo, 0.2f, false, true));
    // After its 0.2 s delay the hint is removed from the queue with no note, and it is not
    // recorded as shown, which is why it can be queued again below.
    mTutorial->Tick(0.3f);
    EXPECT_TRUE(mTutorial->GetQueue().IsEmpty());
    EXPECT_EQ(OpenNote(), nullptr);
    EXPECT_FALSE(Profile().IsHintShown(kFirstCombo));
    // Switched on again, the hint can come later.
    mGame->mShowHints = true;
    EXPECT_TRUE(mTutorial->QueueHintOnceAt({100, 100}, kFirstCombo, 0.0f, false, true));
    mTutorial->Tick(0.01f);
    EXPECT_NE(OpenNote(), nullptr);
    CloseNote();
}

TEST_F(TutorialHandlerTest, NodeHintFollowsTheNodeUntilItOpens) {
    PinNode fruit;
    fruit.set_position_2d({100, 100});
    mTutorial->QueueHintOnce(&fruit, kGatherFruits, 0.5f);
    // The node moves after queuing. The note opens at its new point, so the target and the
    // placement (600 - width - 50) use (600, 450).
    fruit.set_position_2d({600, 450});
    mTutorial->Tick(0.6f);
    ASSERT_NE(OpenNote(), nullptr);
    EXPECT_EQ(OpenNote()->GetTarget().x, 600.0f);
    EXPECT_EQ(OpenNote()->GetTarget().y, 450.0f);
    EXPECT_EQ(OpenNote()->mX, 600 - OpenNote()->mWidth - 50);
    CloseNote();
}

TEST_F(TutorialHandlerTest, RemovingANodesHintsLeavesTheOthersQueued) {
    auto fruit = std::make_unique<PinNode>();
    PinNode other;
    mTutorial->QueueHintOnce(&other, kWetIsLow, 0.0f);
    mTutorial->QueueHintOnce(fruit.get(), kGatherFruits, 0.5f);
    mTutorial->QueueHintOnce(fruit.get(), kFirstCombo, 0.0f);
    // Both of fruit's hints go before the node is destroyed, so the queue keeps nothing that
    // refers to it. The other node's hint, queued with no delay, still opens.
    mTutorial->RemoveHintsFor(fruit.get());
    fruit.reset();
    EXPECT_FALSE(mTutorial->IsHintQueued(kGatherFruits));
    EXPECT_FALSE(mTutorial->IsHintQueued(kFirstCombo));
    EXPECT_TRUE(mTutorial->IsHintQueued(kWetIsLow));
    mTutorial->Tick(0.01f);
    ASSERT_NE(OpenNote(), nullptr);
    EXPECT_EQ(OpenNote()->mDialogLines, L"The soil is dry.");
    CloseNote();
    // A further second with no note open shows nothing more, because the removed hints are really
    // gone.
    mTutorial->Tick(1.0f);
    EXPECT_EQ(OpenNote(), nullptr);
    EXPECT_TRUE(mTutorial->GetQueue().IsEmpty());
}

}  // namespace
