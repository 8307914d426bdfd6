/*
 * Checks how the run's random seed is handed on: start-up calls OnRandomSeedChosen exactly once
 * with the seed it keeps in mRandSeed, two start-ups draw different seeds, a played demo hands on
 * the seed its recording chose, and the game's hook fills its random tables from that seed.
 * SeedApp records each seed the hook receives, so every test compares that list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AppTestSupport.h"
#include "TempDir.h"
#include "game/app/GameApp.h"
#include "platform/random/CRandom.h"
#include "world/toolkit/RandomTable.h"

namespace {

// Remembers the seeds the start-up hands on.
class SeedApp : public LumoTest::TestApp {
public:
    void OnRandomSeedChosen(int seed) override { mSeeds.push_back(seed); }
    // The seed a real run chooses.
    uint32_t ChooseRunSeed() override { return LumoAppBase::ChooseRunSeed(); }
    std::vector<int> mSeeds;
};

class RunSeedTest : public ::testing::Test {
protected:
    void SetUp() override { mHome.UseAsHome(); }
    LumoTest::TempDir mHome;
};

TEST_F(RunSeedTest, StartUpHandsOnTheRunsSeedOnce) {
    SeedApp app;
    app.mRegKey = "Test\\RunSeed";
    app.StartUp();
    // One call only, and its value is the same one left in mRandSeed.
    EXPECT_EQ(app.mSeeds, (std::vector<int>{app.mRandSeed}));
}

// The seed is not the application clock's time: two start-ups draw
// differently on the real clock and even at the same moment of a fake one.
TEST_F(RunSeedTest, TwoStartUpsDrawDifferently) {
    for (const bool realClock : {true, false}) {
        const auto startUpSeed = [realClock] {
            SeedApp app;
            if (realClock) {
                // Passing nullptr drops the fake clock, so this pass draws on the real one.
                app.SetClock(nullptr);
            }
            app.mRegKey = "Test\\RunSeed";
            app.StartUp();
            EXPECT_EQ(app.mSeeds.size(), 1u);
            // Falling back to 0 keeps an empty list from being indexed; the expectation above
            // already reports it.
            return app.mSeeds.empty() ? 0 : app.mSeeds[0];
        };
        const int first = startUpSeed();
        const int second = startUpSeed();
        EXPECT_NE(first, second) << (realClock ? "real clock" : "fake clock");
    }
}

TEST_F(RunSeedTest, APlayedDemoHandsOnTheRecordedSeed) {
    const std::string demoPath = (mHome / "seed.dmo").string();
    int recordedSeed = 0;
    {
        SeedApp recorder;
        recorder.mRegKey = "Test\\RunSeed";
        recorder.mProductVersion = "1.00";
        recorder.mDemoFilePath = demoPath;
        recorder.mRecordingDemo = true;
        recorder.StartUp();
        recordedSeed = recorder.mRandSeed;
        // The written file carries the recorded seed to the player below.
        recorder.WriteDemoFile();
        recorder.mRecordingDemo = false;
    }
    SeedApp app;
    app.mRegKey = "Test\\RunSeed";
    app.mProductVersion = "1.00";
    app.mDemoFilePath = demoPath;
    app.mPlayingDemo = true;
    // With mPlayingDemo set, start-up takes the seed from the demo file instead of drawing a new
    // one.
    app.StartUp();
    app.mPlayingDemo = false;
    EXPECT_EQ(app.mSeeds, (std::vector<int>{recordedSeed}));
}

TEST_F(RunSeedTest, TheGameFillsItsRandomTablesFromTheSeed) {
    Lumo::GameApp app;
    app.OnRandomSeedChosen(2024);
    // Reseeding with the same value replays the draws: the first matches IntAt(0), and the second,
    // divided by 32768, matches FloatAt(0).
    Lumo::Platform::SeedCRandom(2024);
    EXPECT_EQ(Lumo::RandomTable::IntAt(0), Lumo::Platform::NextCRandom());
    EXPECT_EQ(Lumo::RandomTable::FloatAt(0),
              static_cast<float>(Lumo::Platform::NextCRandom()) / 32768.0f);
}

}  // namespace
