/*
 * Tests the pause taken while the user is idle: StubSaver reports screen-saver settings, idle time
 * and whether the saver runs from a SaverState that the fixture shares with it and edits mid-run.
 * The fixture hands the stub to the TestApp's IdlePause and drives the real loop on a fake clock
 * with RunFor, one ProcessStep at a time. The cases check when the pause starts, that it stops
 * updates and drawing while the loop still sleeps, how input or the end of a running saver ends
 * it, and how often the settings are read.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AppTestSupport.h"
#include "platform/window/ScreenSaverMonitor.h"
#include "platform/window/WindowMessages.h"
#include "widgets/WidgetManager.h"

using Lumo::Platform::ScreenSaverMonitor;
using Lumo::Platform::ScreenSaverSettings;
using LumoTest::TestApp;

namespace {

// What the stubbed display server reports; the test changes it as it goes.
struct SaverState {
    // The saver is active with a 60-second timeout, so the idle limit is 58,000 ms.
    ScreenSaverSettings settings{true, 60};
    uint32_t idleMs = 0;
    bool running = false;
    // Counts ReadSettings calls, so tests can check how often the settings are polled; the
    // full-screen case expects none.
    int settingsReads = 0;
};

class StubSaver : public ScreenSaverMonitor {
public:
    // The state is shared rather than owned, so the test can still change it after the monitor is
    // moved into the app as a unique_ptr.
    explicit StubSaver(std::shared_ptr<SaverState> state) : mState(std::move(state)) {}
    ScreenSaverSettings ReadSettings() override {
        ++mState->settingsReads;
        return mState->settings;
    }
    // Always reports success, so the idle time in the state is what the pause sees.
    bool ReadIdleTime(uint32_t& idleMs) override {
        idleMs = mState->idleMs;
        return true;
    }
    bool IsSaverRunning() override { return mState->running; }
    void AllowScreenSaver(bool) override {}

private:
    std::shared_ptr<SaverState> mState;
};

class IdlePauseTest : public ::testing::Test {
protected:
    void SetUp() override {
        mApp.mLoaded = true;
        mApp.mIdlePause.SetMonitor(std::make_unique<StubSaver>(mState));
        mApp.ResetUpdateTimer();
    }

    // Runs the loop for that much time on the fake clock.
    void RunFor(uint32_t milliseconds) {
        // Unsigned subtraction keeps the elapsed time right even if the fake timer wraps; a failed
        // step returns from RunFor through ASSERT_TRUE.
        const uint32_t start = mApp.mClock.GetTimer();
        while (mApp.mClock.GetTimer() - start < milliseconds) {
            ASSERT_TRUE(mApp.ProcessStep(nullptr));
        }
    }

    // Something on screen changes with every update, so a running game draws.
    void KeepTheScreenChanging() { mApp.mAlwaysChanged = true; }

    std::shared_ptr<SaverState> mState = std::make_shared<SaverState>();
    TestApp mApp;
};

struct LimitCase {
    int timeoutSeconds;
    uint32_t limitMs;
};

class IdleLimitTest : public ::testing::TestWithParam<LimitCase> {};

// Check reads the settings and derives the limit: a 60 s timeout gives 60 - 2 = 58 s; 3, 2 and 1 s
// all give the 1,000 ms floor.
TEST_P(IdleLimitTest, LimitIsTheTimeoutLessTwoSecondsAtLeastOne) {
    auto state = std::make_shared<SaverState>();
    state->settings.timeoutSeconds = GetParam().timeoutSeconds;
    Lumo::IdlePause pause;
    pause.SetMonitor(std::make_unique<StubSaver>(state));
    uint32_t lastInput = 0;
    pause.Check(100000, lastInput);
    EXPECT_EQ(pause.IdleLimitMs(), GetParam().limitMs);
}

INSTANTIATE_TEST_SUITE_P(Timeouts, IdleLimitTest,
                         ::testing::Values(LimitCase{60, 58000}, LimitCase{5, 3000},
                                           LimitCase{3, 1000}, LimitCase{2, 1000},
                                           LimitCase{1, 1000}));

TEST_F(IdlePauseTest, IdleBelowTheLimitKeepsRunning) {
    KeepTheScreenChanging();
    mState->idleMs = 57000;
    // 57,000 ms is below the 58,000 ms limit; 3,000 ms at one update per 10 ms gives about 300
    // updates.
    RunFor(3000);
    EXPECT_FALSE(mApp.mIdlePause.IsOn());
    EXPECT_NEAR(mApp.mUpdateCount, 300, 1);
    EXPECT_GT(mApp.mDrawCount.load(), 0);
}

TEST_F(IdlePauseTest, IdleBeyondTheLimitStopsUpdatesDrawsAndPresents) {
    KeepTheScreenChanging();
    // 59,000 ms is past the 58,000 ms limit, so the pause starts within the run.
    mState->idleMs = 59000;
    RunFor(1500);
    ASSERT_TRUE(mApp.mIdlePause.IsOn());
    const int updates = mApp.mUpdateCount;
    const int presents = mApp.mDrawCount;
    const int sleeps = mApp.mClock.mSleeps;
    // 20,000 ms at a 10 ms update period gives the 2,000 sleeps checked below.
    RunFor(20000);
    EXPECT_EQ(mApp.mUpdateCount, updates);
    EXPECT_EQ(mApp.mDrawCount.load(), presents);
    // It waits rather than spinning: one sleep per update period.
    EXPECT_EQ(mApp.mClock.mSleeps - sleeps, 2000);
    EXPECT_FALSE(mApp.UpdateIfAllowed());
}

TEST_F(IdlePauseTest, InputEndsThePauseAndRedrawsTheWholeScreen) {
    KeepTheScreenChanging();
    mState->idleMs = 59000;
    RunFor(1500);
    ASSERT_TRUE(mApp.mIdlePause.IsOn());
    // Clearing the dirty state first shows that it is the input, not an earlier change, that marks
    // the screen for a full redraw.
    mApp.mWidgetManager->RedrawDirty();
    ASSERT_FALSE(mApp.mWidgetManager->mDirty);

    mState->idleMs = 0;  // the server saw the key too
    mApp.mInputQueue.Append({0, Lumo::Platform::Msg::KeyDown, 'A', 0});
    mApp.ProcessQueuedInput();
    ASSERT_TRUE(mApp.mInputQueue.Empty());
    EXPECT_FALSE(mApp.mIdlePause.IsOn());
    EXPECT_TRUE(mApp.mWidgetManager->mDirty);

    const int updates = mApp.mUpdateCount;
    const int presents = mApp.mDrawCount;
    RunFor(2000);
    EXPECT_NEAR(mApp.mUpdateCount - updates, 200, 1);
    EXPECT_GT(mApp.mDrawCount.load(), presents);
}

TEST_F(IdlePauseTest, ARunningSaverKeepsThePauseUntilItEnds) {
    mState->idleMs = 59000;
    RunFor(1500);
    ASSERT_TRUE(mApp.mIdlePause.IsOn());

    // The saver runs; the idle time the server reports no longer decides.
    mState->running = true;
    // 500 ms is far below the limit, yet the pause holds while the saver runs.
    mState->idleMs = 500;
    RunFor(5000);
    EXPECT_TRUE(mApp.mIdlePause.IsOn());

    const int updates = mApp.mUpdateCount;
    mState->running = false;
    RunFor(1500);
    EXPECT_FALSE(mApp.mIdlePause.IsOn());
    EXPECT_GT(mApp.mUpdateCount, updates);
}

TEST_F(IdlePauseTest, NoActiveSaverNeverPauses) {
    mState->settings = {false, 60};
    mState->idleMs = 3600000;
    RunFor(30000);
    EXPECT_FALSE(mApp.mIdlePause.IsOn());
    EXPECT_NEAR(mApp.mUpdateCount, 3000, 1);
}

TEST_F(IdlePauseTest, FullScreenNeverPauses) {
    // In full screen the settings are never read, so the huge idle time below cannot matter.
    mApp.mDisplayIsWindowed = false;
    mState->idleMs = 3600000;
    RunFor(30000);
    EXPECT_FALSE(mApp.mIdlePause.IsOn());
    EXPECT_NEAR(mApp.mUpdateCount, 3000, 1);
    EXPECT_EQ(mState->settingsReads, 0);
}

TEST_F(IdlePauseTest, SettingsAreReadAgainEveryTenSeconds) {
    // 20,000 ms is below the 58,000 ms limit, but above the 8,000 ms limit that a 10 s timeout
    // gives once it is read.
    mState->idleMs = 20000;
    RunFor(5000);
    EXPECT_EQ(mState->settingsReads, 1);
    EXPECT_FALSE(mApp.mIdlePause.IsOn());

    // The user shortens the timeout: the game notices within ten seconds.
    mState->settings.timeoutSeconds = 10;
    RunFor(10000);
    EXPECT_EQ(mState->settingsReads, 2);
    EXPECT_TRUE(mApp.mIdlePause.IsOn());

    // Switching the saver off ends the pause at the next read.
    mState->settings.active = false;
    RunFor(11000);
    EXPECT_FALSE(mApp.mIdlePause.IsOn());
}

}  // namespace
