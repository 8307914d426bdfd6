/*
 * Tests that InputQueue hands messages back oldest first and filters what it is given. A timer
 * directly behind another timer is merged into it, nothing is accepted after a close, and only one
 * display-change notice may be waiting at a time. Clear empties the queue. Each Append reports
 * whether the message was appended, merged into a timer or dropped, and the tests check that
 * result along with Size.
 */
#include <gtest/gtest.h>

#include "app/InputQueue.h"

namespace {

using Lumo::InputQueue;
namespace Msg = Lumo::Platform::Msg;

Lumo::Platform::WindowMessage QueuedMessage(uint32_t kind, uint64_t wparam = 0) {
    return {1, kind, wparam, 0};
}

// Merging only looks at the newest entry: the key between the second and third timers lets the
// third one in, so the queue ends as timer, key, timer.
TEST(InputQueueTest, ATimerTickBehindAnotherIsAnsweredAtOnce) {
    InputQueue queue;
    EXPECT_EQ(queue.Append(QueuedMessage(Msg::Timer)), InputQueue::AppendResult::Appended);
    EXPECT_EQ(queue.Append(QueuedMessage(Msg::Timer)), InputQueue::AppendResult::CoalescedTimer);
    EXPECT_EQ(queue.Append(QueuedMessage(Msg::KeyDown, 'A')), InputQueue::AppendResult::Appended);
    EXPECT_EQ(queue.Append(QueuedMessage(Msg::Timer)), InputQueue::AppendResult::Appended);
    EXPECT_EQ(queue.Size(), 3u);
}

// The close itself is appended, but every later message is dropped, even a second close, so the
// size stays at the key plus the close.
TEST(InputQueueTest, NothingIsQueuedBehindAClose) {
    InputQueue queue;
    queue.Append(QueuedMessage(Msg::KeyDown, 'A'));
    EXPECT_EQ(queue.Append(QueuedMessage(Msg::Close)), InputQueue::AppendResult::Appended);
    for (uint32_t kind : {Msg::KeyDown, Msg::Timer, Msg::Close, Msg::MouseMove}) {
        EXPECT_EQ(queue.Append(QueuedMessage(kind)), InputQueue::AppendResult::Dropped) << kind;
    }
    EXPECT_EQ(queue.Size(), 2u);
}

// A waiting SysColorChange blocks a new DisplayChange or SysColorChange even with a key queued
// behind it. Once it has been taken out, a DisplayChange is accepted again.
TEST(InputQueueTest, OneDisplayChangeNoticeAtATime) {
    InputQueue queue;
    queue.Append(QueuedMessage(Msg::SysColorChange));
    queue.Append(QueuedMessage(Msg::KeyDown, 'A'));
    EXPECT_EQ(queue.Append(QueuedMessage(Msg::DisplayChange)), InputQueue::AppendResult::Dropped);
    EXPECT_EQ(queue.Append(QueuedMessage(Msg::SysColorChange)), InputQueue::AppendResult::Dropped);
    Lumo::Platform::WindowMessage taken;
    ASSERT_TRUE(queue.TakeOldest(taken));
    EXPECT_EQ(taken.message, Msg::SysColorChange);
    EXPECT_EQ(queue.Append(QueuedMessage(Msg::DisplayChange)), InputQueue::AppendResult::Appended);
}

// TakeOldest returns false rather than a message once the queue is empty.
TEST(InputQueueTest, MessagesComeOutInOrderAndClearEmpties) {
    InputQueue queue;
    queue.Append(QueuedMessage(Msg::KeyDown, 1));
    queue.Append(QueuedMessage(Msg::KeyDown, 2));
    Lumo::Platform::WindowMessage taken;
    ASSERT_TRUE(queue.TakeOldest(taken));
    EXPECT_EQ(taken.wparam, 1u);
    queue.Clear();
    EXPECT_TRUE(queue.Empty());
    EXPECT_FALSE(queue.TakeOldest(taken));
}

}  // namespace
