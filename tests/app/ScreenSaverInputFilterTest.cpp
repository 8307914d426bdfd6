/*
 * Checks the filter that ends a screen-saver run. Filter answers true to swallow a message and
 * false to pass it on. Input that ends the run sets HasEnded and posts one Close to the guarded
 * window on the process queue, which TakePosted drains. Small pointer jitter is swallowed until a
 * fourth new position, and switching away is swallowed without ending the run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/ScreenSaverInputFilter.h"
#include "platform/window/EventQueue.h"

namespace {

namespace Msg = Lumo::Platform::Msg;
using Lumo::Platform::MakeLParam;
using Lumo::Platform::WindowMessage;

// kMain is the window the filter guards; input addressed to kOther never ends the run.
constexpr Lumo::Platform::WindowHandle kMain = 7;
constexpr Lumo::Platform::WindowHandle kOther = 8;

// The closes the filter posted, taken off the process queue.
std::vector<WindowMessage> TakePosted() {
    std::vector<WindowMessage> posted;
    WindowMessage message;
    while (Lumo::Platform::PeekWindowMessage(message)) {
        posted.push_back(message);
    }
    return posted;
}

WindowMessage Message(uint32_t kind, uint64_t wparam = 0, int64_t lparam = 0,
                      Lumo::Platform::WindowHandle window = kMain) {
    return WindowMessage{window, kind, wparam, lparam};
}

class ScreenSaverInputFilterTest : public testing::Test {
protected:
    void SetUp() override {
        // The queue is shared by the whole process, so leftovers from earlier tests are drained
        // before any count.
        TakePosted();
        // Remembering (100, 100) first makes a move to that same place count as no new position.
        mFilter.RememberPointer(MakeLParam(100, 100));
    }
    Lumo::ScreenSaverInputFilter mFilter;
};

TEST_F(ScreenSaverInputFilterTest, ThreeNewPointerPositionsAreSwallowedTheFourthEndsTheRun) {
    EXPECT_TRUE(mFilter.Filter(Message(Msg::MouseMove, 0, MakeLParam(100, 100)), kMain));
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        // Positions 101, 102 and 103 are each new, yet the filter swallows all three.
        EXPECT_TRUE(mFilter.Filter(Message(Msg::MouseMove, 0, MakeLParam(100 + i, 100)), kMain));
        EXPECT_FALSE(mFilter.HasEnded());
    }
    // The fourth new position is passed on and ends the run.
    EXPECT_FALSE(mFilter.Filter(Message(Msg::MouseMove, 0, MakeLParam(110, 100)), kMain));
    EXPECT_TRUE(mFilter.HasEnded());
    const std::vector<WindowMessage> posted = TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, Msg::Close);
    EXPECT_EQ(posted[0].window, kMain);
}

TEST_F(ScreenSaverInputFilterTest, InputThatEndsTheRunAtOnce) {
    struct Case {
        const char* name;
        WindowMessage message;
        bool ends;
    } cases[] = {
        {"key", Message(Msg::KeyDown, 'A'), true},
        {"system key", Message(Msg::SysKeyDown, 0x12), true},
        {"left button", Message(Msg::LButtonDown), true},
        {"right button", Message(Msg::RButtonDown), true},
        {"middle button", Message(Msg::MButtonDown), true},
        {"close", Message(Msg::Close), true},
        {"deactivation", Message(Msg::Activate, 0), true},
        {"application deactivated", Message(Msg::ActivateApp, 0), true},
        {"activation", Message(Msg::Activate, 1), false},
        {"key up", Message(Msg::KeyUp, 'A'), false},
        {"key for another window", Message(Msg::KeyDown, 'A', 0, kOther), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses a fresh filter with no remembered pointer, so earlier cases cannot change
        // its result.
        Lumo::ScreenSaverInputFilter filter;
        // Every case, ending or not, is passed on rather than swallowed.
        EXPECT_FALSE(filter.Filter(c.message, kMain));
        EXPECT_EQ(filter.HasEnded(), c.ends);
        EXPECT_EQ(TakePosted().size(), c.ends ? 1u : 0u);
    }
}

TEST_F(ScreenSaverInputFilterTest, SwitchingAwayIsSwallowedAndNothingIsFilteredOnceEnded) {
    EXPECT_TRUE(
        mFilter.Filter(Message(Msg::SysCommand, Lumo::Platform::SysCommand::NextWindow), kMain));
    EXPECT_TRUE(
        mFilter.Filter(Message(Msg::SysCommand, Lumo::Platform::SysCommand::ScreenSave), kMain));
    // Swallowed system commands leave the run going, so this key still ends it.
    EXPECT_FALSE(mFilter.Filter(Message(Msg::KeyDown, 'A'), kMain));
    ASSERT_TRUE(mFilter.HasEnded());
    // Drains the Close this key posted, so the final check sees only what comes after the end.
    TakePosted();
    EXPECT_FALSE(mFilter.Filter(Message(Msg::MouseMove, 0, MakeLParam(1, 2)), kMain));
    EXPECT_FALSE(mFilter.Filter(Message(Msg::KeyDown, 'B'), kMain));
    // Once ended, the filter neither swallows a message nor posts another Close.
    EXPECT_TRUE(TakePosted().empty());
}

}  // namespace
