// What the cursor thread does with each pointer position it polls.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "app/CursorTracker.h"
#include "render/DDInterface.h"

namespace {

using Lumo::CursorTracker;
using Lumo::DDInterface;

std::unique_ptr<DDInterface> MakeDisplay() {
    auto display = std::make_unique<DDInterface>(nullptr);
    display->GetOptions().width = 800;
    display->GetOptions().height = 600;
    display->GetOptions().colorDepth = 32;
    display->GetSystemProbe().desktopBits = 32;
    return display;
}

// Polls from a thread of its own, as the cursor thread does.
bool PollFromAnotherThread(CursorTracker& tracker, DDInterface& display, bool framesDrawn, int x,
                           int y) {
    bool presentWanted = false;
    std::thread poller([&] { presentWanted = tracker.Poll(display, framesDrawn, x, y); });
    poller.join();
    return presentWanted;
}

TEST(CursorThreadTest, AMoveSeenByTheCursorThreadAsksForAPresent) {
    auto display = MakeDisplay();
    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    CursorTracker tracker;

    // Before any frame the last position is (0, 0): no move, nothing asked.
    EXPECT_FALSE(PollFromAnotherThread(tracker, *display, false, 0, 0));
    // The first poll with the pointer elsewhere hands the position over and
    // asks for a present; the cursor is not drawn from this thread.
    EXPECT_TRUE(PollFromAnotherThread(tracker, *display, false, 120, 80));
    EXPECT_EQ(display->mCursorX, 120);
    EXPECT_EQ(display->mCursorY, 80);
    EXPECT_EQ(display->mCursorDrawnX, 0);
    // Unchanged since then: nothing more to ask.
    EXPECT_FALSE(PollFromAnotherThread(tracker, *display, false, 120, 80));

    // Once frames are drawn, the drawn position is what counts: a pointer
    // still away from it asks again until a present has shown it.
    EXPECT_TRUE(PollFromAnotherThread(tracker, *display, true, 120, 80));
    display->mCursorDrawnX = 120;
    display->mCursorDrawnY = 80;
    EXPECT_FALSE(PollFromAnotherThread(tracker, *display, true, 120, 80));
}

TEST(CursorThreadTest, OnTheDisplaysOwnThreadTheCursorMovesWithoutAPresent) {
    auto display = MakeDisplay();
    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    CursorTracker tracker;
    EXPECT_FALSE(tracker.Poll(*display, true, 300, 200));
    EXPECT_EQ(display->mCursorDrawnX, 300);
    EXPECT_EQ(display->mCursorDrawnY, 200);
}

}  // namespace
