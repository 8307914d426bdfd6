/*
 * Checks GameApp's music choices through a recording MusicInterface that is swapped in for each
 * test. Each fade-in and fade-out is logged as a string, and the tests compare the log and the
 * current track. SetUp saves the app's own interface and TearDown puts it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "assets/MusicInterface.h"
#include "core/MersenneTwister.h"
#include "game/app/GameApp.h"

namespace {

// Records the fades the game asks for.
class RecordingMusic : public Lumo::MusicInterface {
public:
    // Logs as "in id offset speed once|loop"; std::to_string prints six decimals, which is why the
    // expectations read 0.010000.
    void FadeIn(int songId, int offset, double speed, bool noLoop) override {
        mCalls.push_back("in " + std::to_string(songId) + " " + std::to_string(offset) + " " +
                         std::to_string(speed) + (noLoop ? " once" : " loop"));
    }
    void FadeOut(int songId, bool stopAtZero, double speed) override {
        mCalls.push_back("out " + std::to_string(songId) + (stopAtZero ? " stop " : " keep ") +
                         std::to_string(speed));
    }
    std::vector<std::string> mCalls;
};

class GameMusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        mHome.UseAsHome();
        // The previous interface is kept so that TearDown can restore it.
        mPrevious = mApp.mMusicInterface;
        mApp.mMusicInterface = &mMusic;
    }
    void TearDown() override { mApp.mMusicInterface = mPrevious; }

    LumoTest::TempDir mHome;
    Lumo::GameApp mApp;
    RecordingMusic mMusic;
    Lumo::MusicInterface* mPrevious = nullptr;
};

TEST_F(GameMusicTest, ChangingTracksFadesTheOldOneOutAndTheNewOneIn) {
    mApp.PlayMusic(4);
    mApp.PlayMusic(4);  // the current track again restarts it
    mApp.PlayMusic(5);
    mApp.StopMusic();
    mApp.StopMusic();  // nothing current: nothing to fade
    // Playing the current track again fades it out and in; StopMusic fades at 0.004 rather than
    // 0.01, and the second stop adds no call.
    EXPECT_EQ(mMusic.mCalls, (std::vector<std::string>{
                                 "in 4 0 0.010000 loop",
                                 "out 4 stop 0.010000",
                                 "in 4 0 0.010000 loop",
                                 "out 4 stop 0.010000",
                                 "in 5 0 0.010000 loop",
                                 "out 5 stop 0.004000",
                             }));
    // After stopping, no track is current.
    EXPECT_EQ(mApp.GetCurrentMusicTrack(), -1);
}

TEST_F(GameMusicTest, ARandomTrackIsOneOfTheFourInGameTracksFromTheRunsGenerator) {
    Lumo::SeedRandom(1234);
    std::vector<int> expected;
    for (int i = 0; i < 8; ++i) {
        // With the same seed, each random choice should equal the next draw modulo 4, giving
        // tracks 0 to 3.
        expected.push_back(Lumo::NextRandom() % 4);
    }
    Lumo::SeedRandom(1234);
    for (int i = 0; i < 8; ++i) {
        mApp.PlayMusic(-1);
        EXPECT_EQ(mApp.GetCurrentMusicTrack(), expected[i]) << i;
    }
    // A chosen track still draws a number, so the sequence stays the same.
    Lumo::SeedRandom(1234);
    // Choosing track 6 still takes the first draw, so the following random choice matches
    // expected[1].
    mApp.PlayMusic(6);
    mApp.PlayMusic(-1);
    EXPECT_EQ(mApp.GetCurrentMusicTrack(), expected[1]);
}

}  // namespace
