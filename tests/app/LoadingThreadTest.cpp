/*
 * Tests LumoAppBase's background loading through TestApp subclasses whose loading body the test
 * can hold, make throw, or run without a thread. Progress is mLoadingDone over mLoadingTotal. A
 * finished batch is only handed over to OnLoadingFinished on the main thread by later
 * UpdateIfAllowed calls. Quit requests from the loading thread take effect at the next
 * ProcessStep. While loading, presents are spaced out.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include "AppTestSupport.h"
#include "TempDir.h"

namespace {

// A loading body the test releases by hand, so "while running" is a state the
// test can look at.
class LoadingApp : public LumoTest::TestApp {
public:
    // The body reports 1 of 4 done, which is a progress of 0.25, before it signals that it has
    // started, so the test sees that value while the body waits. It reaches 2 of 4, or 0.5, only
    // after it is released.
    void LoadResourcesInBackground() override {
        mBodyThread = std::this_thread::get_id();
        ++mBodyRuns;
        mLoadingTotal = 4;
        mLoadingDone = 1;
        std::unique_lock<std::mutex> lock(mMutex);
        mBodyStarted = true;
        mChanged.notify_all();
        // With mHoldBody false the wait ends at once, so tests that never call ReleaseBody do not
        // hang.
        mChanged.wait(lock, [this] { return mRelease || !mHoldBody; });
        mLoadingDone = 2;
        if (mQuitFromBody) {
            Quit();
        }
    }
    // Records the calling thread so the test can check that the hand-over ran on the main thread.
    void OnLoadingFinished() override {
        ++mFinishedCalls;
        mFinishedThread = std::this_thread::get_id();
    }
    // Returning false stands for a thread that could not be started. The test below shows the base
    // then runs the body on the calling thread.
    bool StartWorkerThread(std::thread& slot, void (*body)(Lumo::LumoAppBase*)) override {
        if (mRefuseThreads) {
            return false;
        }
        return LumoAppBase::StartWorkerThread(slot, body);
    }

    void WaitUntilBodyStarted() {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [this] { return mBodyStarted; });
    }
    void ReleaseBody() {
        std::lock_guard<std::mutex> lock(mMutex);
        mRelease = true;
        mChanged.notify_all();
    }

    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mBodyStarted = false;
    bool mRelease = false;
    bool mHoldBody = true;
    bool mQuitFromBody = false;
    bool mRefuseThreads = false;
    // This counter is atomic because the loading thread increments it while the main thread may
    // read it.
    std::atomic<int> mBodyRuns{0};
    int mFinishedCalls = 0;
    std::thread::id mBodyThread;
    std::thread::id mFinishedThread;
};

// A loading body that throws, as a loader running out of memory would.
class ThrowingLoadApp : public LumoTest::TestApp {
public:
    void LoadResourcesInBackground() override { throw std::bad_alloc(); }
};

class LoadingThreadTest : public ::testing::Test {
protected:
    void SetUp() override { mHome.UseAsHome(); }
    LumoTest::TempDir mHome;
};

// Launching a second time in the same batch does not run the body again. After the thread ends,
// progress stays at 0.5 with mLoaded false until two UpdateIfAllowed calls hand the batch over.
// That hand-over brings progress to 1.0, ends pacing and calls OnLoadingFinished once, on this
// thread.
TEST_F(LoadingThreadTest, ProgressFollowsTheBatchAndTheHandOver) {
    LoadingApp app;
    app.StartUp();
    EXPECT_DOUBLE_EQ(app.GetLoadingProgress(), 0.0);

    app.LaunchLoadingThread();
    app.WaitUntilBodyStarted();
    EXPECT_DOUBLE_EQ(app.GetLoadingProgress(), 0.25);
    app.LaunchLoadingThread();  // same batch: nothing
    app.ReleaseBody();
    app.WaitForLoadingThread();
    EXPECT_EQ(app.mBodyRuns, 1);
    EXPECT_DOUBLE_EQ(app.GetLoadingProgress(), 0.5);  // completed, not handed over
    EXPECT_FALSE(app.mLoaded);
    EXPECT_TRUE(app.mLoadingPacing);

    EXPECT_TRUE(app.UpdateIfAllowed());
    EXPECT_TRUE(app.UpdateIfAllowed());
    EXPECT_DOUBLE_EQ(app.GetLoadingProgress(), 1.0);
    EXPECT_FALSE(app.mLoadingPacing);
    EXPECT_EQ(app.mFinishedCalls, 1);
    EXPECT_EQ(app.mFinishedThread, std::this_thread::get_id());
    EXPECT_NE(app.mBodyThread, std::this_thread::get_id());
    app.Quit();
}

// With nothing to load the total is zero and progress reads 0.0 instead of dividing by it.
TEST_F(LoadingThreadTest, ProgressIsZeroWithNothingToLoad) {
    LoadingApp app;
    app.mLoadingStarted = true;
    app.mLoadingTotal = 0;
    EXPECT_DOUBLE_EQ(app.GetLoadingProgress(), 0.0);
    app.mLoadingStarted = false;
}

// A second batch only starts after mLoadingStarted, mLoadingCompleted and mLoaded are all cleared;
// each batch then runs the body and the hand-over once.
TEST_F(LoadingThreadTest, ANewBatchStartsOnceTheGameClearsTheFlags) {
    LoadingApp app;
    app.mHoldBody = false;
    app.StartUp();
    app.LaunchLoadingThread();
    app.WaitForLoadingThread();
    app.UpdateIfAllowed();
    app.mLoadingStarted = false;
    app.mLoadingCompleted = false;
    app.mLoaded = false;
    app.LaunchLoadingThread();
    app.WaitForLoadingThread();
    app.UpdateIfAllowed();
    EXPECT_EQ(app.mBodyRuns, 2);
    EXPECT_EQ(app.mFinishedCalls, 2);
    app.Quit();
}

// A Quit from the body only sets mQuitRequested. With mStepState at 1, the next ProcessStep shuts
// down without updating and returns true, and the step after it returns false.
TEST_F(LoadingThreadTest, QuitFromTheLoadingThreadEndsTheLoopAtTheNextStep) {
    LoadingApp app;
    app.mHoldBody = false;
    app.mQuitFromBody = true;
    app.StartUp();
    app.LaunchLoadingThread();
    app.WaitForLoadingThread();
    EXPECT_TRUE(app.mQuitRequested);
    EXPECT_FALSE(app.mShutdown);  // the loading thread only asks

    app.mStepState = 1;
    bool updated = true;
    EXPECT_TRUE(app.ProcessStep(&updated));
    EXPECT_FALSE(updated);
    EXPECT_TRUE(app.mShutdown);
    EXPECT_EQ(app.mUpdateCount, 0);
    EXPECT_FALSE(app.ProcessStep(&updated));
}

// The thrown bad_alloc still marks the batch completed and asks to quit, so the next step shuts
// down instead of waiting for a hand-over.
TEST_F(LoadingThreadTest, AnExceptionOnTheLoadingThreadEndsTheBatchAndTheRun) {
    ThrowingLoadApp app;
    app.StartUp();
    app.LaunchLoadingThread();
    app.WaitForLoadingThread();
    EXPECT_TRUE(app.mLoadingCompleted);
    EXPECT_TRUE(app.mQuitRequested);

    app.mStepState = 1;
    bool updated = true;
    EXPECT_TRUE(app.ProcessStep(&updated));
    EXPECT_TRUE(app.mShutdown);
}

// Run launches the loading thread itself; when it returns, the app is shut down and no cursor
// thread is left running.
TEST_F(LoadingThreadTest, RunEndsWhenTheLoadingThreadQuits) {
    LoadingApp app;
    app.mHoldBody = false;
    app.mQuitFromBody = true;
    app.StartUp();
    app.Run();  // starts the loading thread at run
    EXPECT_TRUE(app.mShutdown);
    EXPECT_EQ(app.mBodyRuns, 1);
    EXPECT_FALSE(app.mCursorThreadRunning);
}

// With threads refused, the body has already run on this thread when LaunchLoadingThread returns.
// The cursor thread never starts, so Quit must not wait for it.
TEST_F(LoadingThreadTest, RefusedThreadsLoadOnTheCallingThreadAndNothingWaits) {
    LoadingApp app;
    app.mHoldBody = false;
    app.mRefuseThreads = true;
    app.StartUp();
    app.LaunchLoadingThread();
    EXPECT_TRUE(app.mLoadingCompleted);
    EXPECT_EQ(app.mBodyThread, std::this_thread::get_id());
    app.LaunchCursorThread();
    EXPECT_FALSE(app.mCursorThreadRunning);
    app.Quit();  // must not wait for a cursor thread that never ran
    EXPECT_TRUE(app.mShutdown);
}

// While the body is held, a changed frame is presented and mNextPresentTime moves 15 + 35 ms past
// the start. A second DrawFrame before that time presents nothing.
TEST_F(LoadingThreadTest, WhileLoadingPresentsAreSpacedOut) {
    LoadingApp app;
    app.StartUp();
    app.LaunchLoadingThread();
    app.WaitUntilBodyStarted();
    app.mAlwaysChanged = true;
    const uint32_t before = app.mClock.GetTimer();
    app.mNextPresentTime = before;
    EXPECT_TRUE(app.DrawFrame());
    EXPECT_EQ(app.mNextPresentTime - before, 15u + 35u);
    EXPECT_FALSE(app.DrawFrame());  // held back until then
    app.ReleaseBody();
    app.WaitForLoadingThread();
    app.Quit();
}

}  // namespace
