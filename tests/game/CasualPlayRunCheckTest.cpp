// The casual player (a person new to the garden, at a person's pace) plays
// each of the first five levels on the real screens, on the fake clock: from
// the map to the level's end he reads every hint and start page before he
// answers it, and wins the level with a quarter of its target to spare. His
// pointer comes to a fruit and clicks in the same update, as a quick hand or
// a tap does, and every such click on a fruit pays at once. One seed per
// level keeps the check cheap; the level harness plays 20 seeds of every
// level (CasualFortyLevelsTest).
#include <gtest/gtest.h>

#include <cstdint>

#include "CasualGamePlayer.h"
#include "GameRunSupport.h"
#include "game/GameScreen.h"
#include "game/MainMenuScreen.h"
#include "game/MapScreen.h"

namespace {

using Lumo::GameApp;
using LumoTest::ObservedGame;

constexpr uint32_t kCasualSeed = 1;
// The first levels are won with this share more than their target.
constexpr double kCasualSpare = 1.25;
// The longest of the first levels lasts 12000 updates; the run from the
// main menu to its end is bounded well above that.
constexpr int kCasualMaxSteps = 40000;

struct CasualGameRun {
    bool ended = false;
    int target = 0;
    Lumo::LevelStats stats;
    int fruitClicks = 0;
    int fruitClicksPaid = 0;
};

// The level played from the map to its end by the casual player of the
// seed; the game's own randomness comes from its clock at the start.
CasualGameRun PlayCasually(int level, uint32_t seed) {
    CasualGameRun run;
    ObservedGame app;
    app.mClock.mNow = 100000u + 7919u * seed;
    // The run looks at the game's state, not at its pictures.
    app.mDrawOneIn = 10;
    app.StartUp();
    LumoTest::GardenPlayer hand(app);
    LumoTest::CasualGamePlayer casual(app, seed);
    bool askedForMap = false;
    bool choseLevel = false;
    for (int step = 0; step < kCasualMaxSteps && app.Step(); ++step) {
        if (!askedForMap && app.Shows(app.GetMainMenuScreen())) {
            askedForMap = true;
            app.OnMainMenuButton(0);
        }
        if (!choseLevel && app.Shows(app.GetMapScreen())) {
            choseLevel = true;
            app.GetMapScreen()->SetChosenLevel(level);
            app.EndScreen(GameApp::kMapScreen);
        }
        Lumo::GameScreen* play = app.GetGameScreen();
        if (!app.Shows(play)) {
            continue;
        }
        hand.AnswerStartPageNotice();
        casual.Play();
        if (play->GetLevelState() == Lumo::GameScreen::kLevelRunning) {
            run.target = play->CurrentTask().score;
        } else if (run.target > 0) {
            run.ended = true;
            run.stats = play->GetStats();
            break;
        }
    }
    run.fruitClicks = casual.FruitClicks();
    run.fruitClicksPaid = casual.FruitClicksPaid();
    app.Finish();
    return run;
}

class CasualPlayRunCheckTest : public ::testing::TestWithParam<int> {};

TEST_P(CasualPlayRunCheckTest, ACasualPlayerWinsTheLevelWithAQuarterToSpare) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    home.AddPlayer("Ann");
    const CasualGameRun run = PlayCasually(GetParam(), kCasualSeed);
    ASSERT_TRUE(run.ended) << "the level did not end";
    EXPECT_GE(run.stats.todayScore, static_cast<int>(run.target * kCasualSpare + 0.999))
        << "target " << run.target << ", fruit harvested " << run.stats.fruitsHarvested
        << ", leaves planted " << run.stats.leavesPlanted;
    EXPECT_GT(run.fruitClicks, 0);
    EXPECT_EQ(run.fruitClicksPaid, run.fruitClicks);
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, CasualPlayRunCheckTest, ::testing::Range(0, 5));

}  // namespace
