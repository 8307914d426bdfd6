#include <gtest/gtest.h>

#include <cstdint>

#include "app/InputHold.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowMessages.h"

namespace {

namespace Msg = Lumo::Platform::Msg;
using Lumo::InputHold;
using Verdict = Lumo::InputHold::Verdict;

Lumo::Platform::WindowMessage Message(uint32_t kind, uint64_t wparam = 0) {
    return {0, kind, wparam, Lumo::Platform::MakeLParam(10, 20)};
}

TEST(InputHoldTest, WhileHeldOnlyMovesReleasesAndKnownKeyReleasesPass) {
    struct Case {
        uint32_t kind;
        uint64_t wparam;
        bool keyKnownDown;
        Verdict verdict;
    };
    const Case cases[] = {
        {Msg::MouseMove, 0, false, Verdict::kPass},
        {Msg::LButtonDown, 0, false, Verdict::kMoveOnly},
        {Msg::LButtonDoubleClick, 0, false, Verdict::kMoveOnly},
        {Msg::RButtonDown, 0, false, Verdict::kMoveOnly},
        {Msg::MButtonDown, 0, false, Verdict::kMoveOnly},
        {Msg::LButtonUp, 0, false, Verdict::kPass},
        {Msg::MouseWheel, 0, false, Verdict::kDrop},
        {Msg::KeyDown, 27, false, Verdict::kDrop},
        {Msg::Char, 'a', false, Verdict::kDrop},
        {Msg::SysKeyDown, Lumo::Platform::VirtualKey::F4, false, Verdict::kDrop},
        {Msg::SysKeyDown, Lumo::Platform::VirtualKey::Return, false, Verdict::kPass},
        {Msg::KeyUp, 27, false, Verdict::kDrop},
        {Msg::KeyUp, 27, true, Verdict::kPass},
        {Msg::Close, 0, false, Verdict::kPass},
    };
    for (const Case& c : cases) {
        InputHold hold;
        hold.Begin();
        EXPECT_EQ(hold.Take(Message(c.kind, c.wparam), c.keyKnownDown), c.verdict) << c.kind;
    }
}

// Frames drawn while the screen cannot be seen yet (under the fade, say)
// change nothing; after the reveal, the first pump after a frame ends the
// hold once the messages queued then have been taken.
TEST(InputHoldTest, TheHoldEndsAfterWhatWasQueuedAtTheFirstPumpAfterTheRevealedFrame) {
    InputHold hold;
    EXPECT_EQ(hold.Take(Message(Msg::LButtonDown), false), Verdict::kPass);
    hold.Begin();
    hold.OnPump(5, 0);
    hold.OnPump(6, 2);
    EXPECT_TRUE(hold.IsOn());
    EXPECT_EQ(hold.Take(Message(Msg::LButtonDown), false), Verdict::kMoveOnly);
    hold.Reveal(7);
    // No frame since the reveal: pumps change nothing.
    hold.OnPump(7, 3);
    EXPECT_EQ(hold.Take(Message(Msg::LButtonDown), false), Verdict::kMoveOnly);
    // The first pump after a frame finds two messages queued: both are
    // held back, what comes after them passes.
    hold.OnPump(8, 2);
    EXPECT_TRUE(hold.IsOn());
    EXPECT_EQ(hold.Take(Message(Msg::KeyDown, 'A'), false), Verdict::kDrop);
    EXPECT_EQ(hold.Take(Message(Msg::LButtonDown), false), Verdict::kMoveOnly);
    EXPECT_FALSE(hold.IsOn());
    hold.OnPump(9, 1);
    EXPECT_EQ(hold.Take(Message(Msg::LButtonDown), false), Verdict::kPass);
}

TEST(InputHoldTest, AFirstPumpWithNothingQueuedEndsTheHoldAtOnce) {
    InputHold hold;
    hold.Begin();
    hold.Reveal(0);
    hold.OnPump(1, 0);
    EXPECT_FALSE(hold.IsOn());
    EXPECT_EQ(hold.Take(Message(Msg::Char, 'x'), false), Verdict::kPass);
}

// A reveal without a hold waiting for it starts nothing.
TEST(InputHoldTest, ARevealWithoutAHoldHoldsNothing) {
    InputHold hold;
    hold.Reveal(3);
    EXPECT_FALSE(hold.IsOn());
    EXPECT_EQ(hold.Take(Message(Msg::LButtonDown), false), Verdict::kPass);
}

}  // namespace
