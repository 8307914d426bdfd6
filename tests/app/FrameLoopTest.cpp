#include <gtest/gtest.h>

#include <vector>

#include "AppTestSupport.h"
#include "TempDir.h"
#include "core/TextUtils.h"
#include "widgets/Widget.h"

using LumoTest::TestApp;

namespace {

// Steps until the loop sleeps for the first time (nothing owed, nothing to
// draw) or the step limit is hit.
void StepUntilFirstSleep(TestApp& app, int limit = 10000) {
    const int sleepsBefore = app.mSleepCount;
    for (int i = 0; i < limit && app.mSleepCount == sleepsBefore; ++i) {
        ASSERT_TRUE(app.ProcessStep(nullptr));
    }
}

struct StallCase {
    double timeScale;
    int backToBack;  // updates before the forced draw decision
    int totalOwed;   // updates a 1 s stall is worth under the 200 ms cap
};

class StallTest : public ::testing::TestWithParam<StallCase> {};

TEST_P(StallTest, OwedUpdatesRunInCappedBatchesBetweenDraws) {
    const StallCase c = GetParam();
    TestApp app;
    app.mTimeScale = c.timeScale;
    app.mLoaded = true;  // loading handed over: the forced draw applies
    app.ResetUpdateTimer();
    app.mClock.Advance(1000);

    StepUntilFirstSleep(app);

    EXPECT_EQ(app.mUpdateCount, c.totalOwed);
    ASSERT_FALSE(app.mDrawsAtUpdate.empty());
    EXPECT_EQ(app.mDrawsAtUpdate.front(), c.backToBack);
    // Every batch between two draws is at most the back-to-back limit.
    int previous = 0;
    for (int drawnAt : app.mDrawsAtUpdate) {
        EXPECT_LE(drawnAt - previous, c.backToBack);
        previous = drawnAt;
    }
    EXPECT_EQ(app.mDrawsAtUpdate.back(), c.totalOwed);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, StallTest,
                         ::testing::Values(StallCase{1.0, 9, 20}, StallCase{2.0, 19, 40},
                                           StallCase{0.5, 4, 10}));

TEST(FrameLoopTest, WhileLoadingRunsTheForcedDrawDoesNotHappen) {
    TestApp app;
    app.mLoaded = false;
    app.ResetUpdateTimer();
    app.mClock.Advance(1000);

    StepUntilFirstSleep(app);

    EXPECT_EQ(app.mUpdateCount, 20);
    ASSERT_EQ(app.mDrawsAtUpdate.size(), 1u);
    EXPECT_EQ(app.mDrawsAtUpdate.front(), 20);
}

// A machine too slow to keep pace: every update takes 15 ms of a 10 ms step,
// so an update is owed at every check and no step ever finds none due.
class SlowUpdatesApp : public TestApp {
public:
    void PerformUpdate() override {
        TestApp::PerformUpdate();
        mClock.Advance(15);
    }
};

// Once the loading is handed over the loop still draws after at most nine
// updates in a row, the tenth check deciding for a frame, however far behind
// it is; while a loading runs and is not handed over it forces no frame (the
// time goes to the loader), and the frames come back with the hand-over.
TEST(FrameLoopTest, AMachineTooSlowToKeepPaceDrawsAfterAtMostNineUpdatesInARow) {
    SlowUpdatesApp app;
    app.mAlwaysChanged = true;
    app.mLoadingStarted = true;
    app.ResetUpdateTimer();
    while (app.mUpdateCount < 100) {
        ASSERT_TRUE(app.ProcessStep(nullptr));
    }
    // The first frame, before the first update found the step behind.
    EXPECT_EQ(app.mDrawsAtUpdate, std::vector<int>{0});

    app.mLoadingCompleted = true;
    const int handedOverAt = app.mUpdateCount + 1;
    while (app.mUpdateCount < 1000) {
        ASSERT_TRUE(app.ProcessStep(nullptr));
    }
    ASSERT_TRUE(app.mLoaded);
    ASSERT_GT(app.mDrawsAtUpdate.size(), 1u);
    int previous = handedOverAt - 1;
    for (size_t i = 1; i < app.mDrawsAtUpdate.size(); ++i) {
        EXPECT_LE(app.mDrawsAtUpdate[i] - previous, 9) << "drawn at " << app.mDrawsAtUpdate[i];
        previous = app.mDrawsAtUpdate[i];
    }
    EXPECT_LE(app.mUpdateCount - previous, 9);
    EXPECT_GE(app.mDrawCount.load(), (1000 - handedOverAt) / 9);
}

TEST(FrameLoopTest, SteadyRunMakesOneHundredUpdatesPerSecond) {
    TestApp app;
    app.mLoaded = true;
    app.ResetUpdateTimer();
    const uint32_t start = app.mClock.GetTimer();
    while (app.mClock.GetTimer() - start < 10000) {
        ASSERT_TRUE(app.ProcessStep(nullptr));
    }
    EXPECT_NEAR(app.mUpdateCount, 1000, 1);
    EXPECT_GT(app.mSleepCount, 0);
}

// The run statistics tell the loop's pace per second and where the time went:
// a still screen over ten seconds is 100 updates and about 100 sleeps a second,
// and nearly all of its time is sleep.
TEST(FrameLoopTest, RunStatisticsGiveThePacePerSecondAndTheTimeShares) {
    TestApp app;
    app.mLoaded = true;
    app.ResetUpdateTimer();
    const uint32_t start = app.mClock.GetTimer();
    while (app.mClock.GetTimer() - start < 10000) {
        ASSERT_TRUE(app.ProcessStep(nullptr));
    }
    const std::string stats = app.FormatRunStatistics(10000);
    EXPECT_NEAR(app.mUpdateCount, 1000, 1);
    EXPECT_NE(stats.find(Lumo::FormatString("Update Count  = %d\r\n", app.mUpdateCount)),
              std::string::npos)
        << stats;
    EXPECT_NE(stats.find(Lumo::FormatString("Present Count = %d\r\n", app.mPresentCount)),
              std::string::npos)
        << stats;
    EXPECT_NE(
        stats.find(Lumo::FormatString("Per Second    = %.1f updates, %.1f draws, %.1f presents, "
                                      "%.1f sleeps\r\n",
                                      app.mUpdateCount / 10.0, app.mDrawCount.load() / 10.0,
                                      app.mPresentCount / 10.0, app.mSleepCount / 10.0)),
        std::string::npos)
        << stats;
    EXPECT_GE(app.mSleepCount, 900);
    EXPECT_GE(app.mSleepTime, 9000);
    EXPECT_NE(stats.find(Lumo::FormatString("Sleep Time    = %d\r\n", app.mSleepTime)),
              std::string::npos)
        << stats;
}

TEST(FrameLoopTest, StaticScreenPresentsOncePerSecond) {
    TestApp app;
    app.mLoaded = true;
    app.ResetUpdateTimer();
    const uint32_t start = app.mClock.GetTimer();
    while (app.mClock.GetTimer() - start < 5000) {
        ASSERT_TRUE(app.ProcessStep(nullptr));
    }
    EXPECT_NEAR(app.mDrawCount.load(), 5, 1);
}

// A screen that changes at every update (the main menu marks itself dirty each
// update) in a window: it is drawn once after each batch of updates, never
// twice without an update between, and the loop sleeps for what is left of a
// step. A quick present leaves most of the time asleep; a slow one (a software
// OpenGL filling a large window) leaves none, and the updates still keep pace.
TEST(FrameLoopTest, AScreenChangingAtEveryUpdateIsDrawnOncePerBatchAndTheRestIsSlept) {
    struct Case {
        double presentMs;
        int minSleepMs;  // of the ten seconds
        int maxSleepMs;
    } cases[] = {{1.0, 8000, 9000}, {4.0, 5000, 6000}, {14.0, 0, 1500}, {33.0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presentMs);
        TestApp app;
        app.mLoaded = true;
        app.mAlwaysChanged = true;
        app.mPresentTakesMs = c.presentMs;
        app.ResetUpdateTimer();
        const uint32_t start = app.mClock.GetTimer();
        while (app.mClock.GetTimer() - start < 10000) {
            ASSERT_TRUE(app.ProcessStep(nullptr));
        }
        EXPECT_NEAR(app.mUpdateCount, 1000, 10);
        // The first draw shows the screen before any update.
        ASSERT_FALSE(app.mDrawsAtUpdate.empty());
        EXPECT_EQ(app.mDrawsAtUpdate.front(), 0);
        for (size_t i = 1; i < app.mDrawsAtUpdate.size(); ++i) {
            const int batch = app.mDrawsAtUpdate[i] - app.mDrawsAtUpdate[i - 1];
            EXPECT_GE(batch, 1);
            EXPECT_LE(batch, 9);
        }
        // Each present's time, and the rest of each step asleep.
        EXPECT_LE(app.mDrawCount * c.presentMs + app.mSleepTime, 10000 + c.presentMs);
        EXPECT_GE(app.mSleepTime, c.minSleepMs);
        EXPECT_LE(app.mSleepTime, c.maxSleepMs);
    }
}

TEST(FrameLoopTest, CursorChangePresentsAtTheNextDraw) {
    TestApp app;
    app.mLoaded = true;
    app.ResetUpdateTimer();
    app.mClock.Advance(10);
    StepUntilFirstSleep(app);
    const int drawsBefore = app.mDrawCount;
    app.mCursorChanged = true;
    app.mClock.Advance(10);
    StepUntilFirstSleep(app);
    EXPECT_EQ(app.mDrawCount, drawsBefore + 1);
}

// Paused or with time standing still the loop must keep returning to the pump
// and must sleep each step instead of spinning.
TEST(FrameLoopTest, PausedOrStoppedTimeStillPumpsAndSleepsOnePeriod) {
    for (double scale : {1.0, 0.0, -1.0}) {
        TestApp app;
        app.mLoaded = true;
        app.mTimeScale = scale;
        app.mPaused = scale > 0.0;
        app.ResetUpdateTimer();
        const uint32_t start = app.mClock.GetTimer();
        for (int i = 0; i < 100; ++i) {
            ASSERT_TRUE(app.ProcessStep(nullptr));
            EXPECT_EQ(app.mStepState, 3) << "scale " << scale;
        }
        EXPECT_EQ(app.mUpdateCount, 0) << "scale " << scale;
        EXPECT_EQ(app.mClock.GetTimer() - start, 100u * 10u) << "scale " << scale;
    }
}

TEST(FrameLoopTest, StepThatMayNotSleepAnswersFalseAndKeepsItsState) {
    TestApp app;
    app.mLoaded = true;
    app.mUpdatedSinceDraw = false;
    app.ResetUpdateTimer();
    app.mStepState = 1;
    EXPECT_FALSE(app.RunTimingStep(false));
    EXPECT_EQ(app.mStepState, 1);
    EXPECT_EQ(app.mSleepCount, 0);
}

TEST(FrameLoopTest, RefreshSyncAtSixtyHertzAveragesOneHundredUpdatesPerSecond) {
    TestApp app;
    app.mLoaded = true;
    app.mVSyncUpdates = true;
    app.mDisplayIsWindowed = false;
    app.SetDisplayRefreshRate(60);
    app.mAlwaysChanged = true;
    app.mPresentTakesMs = 1000.0 / 60.0;
    app.ResetUpdateTimer();
    const uint32_t start = app.mClock.GetTimer();
    while (app.mClock.GetTimer() - start < 10000) {
        ASSERT_TRUE(app.ProcessStep(nullptr));
    }
    EXPECT_FALSE(app.mVSyncBroken);
    EXPECT_NEAR(app.mUpdateCount, 1000, 10);
    EXPECT_NEAR(app.mDrawCount.load(), 600, 10);
}

// Full screen on a display whose presents return at once (no wait for the
// refresh): the display turns synchronised updates off before the first step,
// and a second of real time is a second of game time. (At 100 Hz a step is a
// whole 10 ms, so the fake clock moves by the loop's sleeps alone.)
TEST(FrameLoopTest, FullScreenWithoutARefreshWaitKeepsGameTimeToRealTime) {
    TestApp app;
    app.mLoaded = true;
    app.mVSyncUpdates = true;
    app.mDisplayIsWindowed = false;
    app.SetDisplayRefreshRate(100);
    app.DisableRefreshSync();
    app.mAlwaysChanged = true;
    app.ResetUpdateTimer();
    const uint32_t start = app.mClock.GetTimer();
    for (int step = 0; step < 100000 && app.mClock.GetTimer() - start < 1000; ++step) {
        ASSERT_TRUE(app.ProcessStep(nullptr));
    }
    EXPECT_NEAR(app.mUpdateCount, 100, 1);
}

// A monitor that really runs faster than the 60 Hz it reports: 100 updates
// take 300 ms, and after the third such window the mode is off for good.
TEST(FrameLoopTest, RefreshSyncSwitchesItselfOffAfterThreeFastWindows) {
    TestApp app;
    app.mLoaded = true;
    app.mVSyncUpdates = true;
    app.mDisplayIsWindowed = false;
    app.SetDisplayRefreshRate(60);
    app.mAlwaysChanged = true;
    app.mPresentTakesMs = 5.0;
    app.ResetUpdateTimer();
    while (!app.mVSyncBroken && app.mUpdateCount < 1000) {
        ASSERT_TRUE(app.ProcessStep(nullptr));
    }
    EXPECT_TRUE(app.mVSyncBroken);
    // The check counts the one update each step starts with: the first window
    // of 100 only sets its start, three fast ones follow. With the carry of
    // 2/3 of an update per step the whole count is 5/3 of those 400.
    EXPECT_NEAR(app.mUpdateCount, 400 * 5 / 3, 2);
    app.SetDisplayRefreshRate(60);
    EXPECT_TRUE(app.mVSyncBroken);
}

TEST(FrameLoopTest, UnreadableRefreshRateSwitchesRefreshSyncOff) {
    for (int hertz : {0, 59, 101}) {
        TestApp app;
        app.SetDisplayRefreshRate(hertz);
        EXPECT_TRUE(app.mVSyncBroken) << hertz;
        EXPECT_EQ(app.mRefreshRate, 100) << hertz;
    }
}

TEST(FrameLoopTest, QuitSetsLoopBreakSoStepsRefuse) {
    LumoTest::TempDir home;
    home.UseAsHome();
    TestApp app;
    app.Quit();
    bool updated = true;
    EXPECT_FALSE(app.ProcessStep(&updated));
    EXPECT_FALSE(updated);
    EXPECT_FALSE(app.RunUntilUpdate());
}

class CountingWidget : public Lumo::Widget {
public:
    explicit CountingWidget(int* deletions) : mDeletions(deletions) {}
    ~CountingWidget() override { ++*mDeletions; }
    int* mDeletions;
};

TEST(FrameLoopTest, DeferredDeletionWaitsForItsNestingDepth) {
    TestApp app;
    int deletions = 0;
    app.mNestingDepth = 1;
    app.DeleteWidgetLater(new CountingWidget(&deletions));
    app.mNestingDepth = 2;  // inside a nested loop
    app.ProcessDeferredDeletions();
    EXPECT_EQ(deletions, 0);
    app.mNestingDepth = 1;
    app.ProcessDeferredDeletions();
    EXPECT_EQ(deletions, 1);
}

}  // namespace
