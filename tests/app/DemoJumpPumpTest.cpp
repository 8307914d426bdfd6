// A demo jump whose next update cannot run yet (the replay waits for the
// loading hand-over the recording saw) must hand each step back to the
// message pump instead of looping inside the step.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/DemoStream.h"

namespace {

namespace DemoCode = Lumo::DemoCode;

TEST(DemoJumpPumpTest, AJumpThatCannotUpdateReturnsToThePumpEachStep) {
    LumoTest::TestApp app;
    app.mPlayingDemo = true;
    Lumo::Buffer stream;
    stream.WriteBits(15, 4);
    stream.WriteBits(0, 1);
    stream.WriteBits(DemoCode::Filler, 5);
    app.mDemo.Load(std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetDataLen()));
    app.mDemoJumpTarget = 300;
    // The recording had the loading handed over; this replay's loading has
    // not finished, so no update may run until it has.
    app.mDemoLoadingFinished = true;
    app.mLoadingCompleted = false;
    app.mLoaded = false;

    for (int step = 0; step < 20; ++step) {
        bool updated = true;
        ASSERT_TRUE(app.ProcessStep(&updated)) << "step " << step;
        EXPECT_FALSE(updated) << "step " << step;
    }
    EXPECT_EQ(app.mUpdateCount, 0);

    // Once the loading completes, the jump runs on to its target.
    app.mLoadingCompleted = true;
    for (int step = 0; step < 100 && app.mUpdateCount < 300; ++step) {
        ASSERT_TRUE(app.ProcessStep(nullptr));
    }
    EXPECT_EQ(app.mUpdateCount, 300);
    app.mPlayingDemo = false;
}

}  // namespace
