// The casual player (a person new to the garden, at a person's pace) plays
// each of the first five levels on the real screens, on the fake clock, for
// 20 seeds of the game and of his misses: from the main menu and the map to
// the level's end, with the hints on as a new player has them, reading every
// hint and start page before he answers it. He must win each level with a
// quarter of its target to spare in at least 19 of the 20 seeds. His pointer
// comes to a fruit and clicks in the same update, as a quick hand or a tap
// does, and every such click on a fruit pays at once. The level harness
// plays the later levels (CasualFortyLevelsTest); on the first ones it
// scores up to a fifth more than the whole game, so they are played here.
// FENWOLD_PRINT_TABLE=1 prints each level's row of the README's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CasualGamePlayer.h"
#include "GameRunSupport.h"
#include "game/play/GameScreen.h"
#include "game/profile/PlayerProfile.h"
#include "render/imagelib/DecodedPictureMemo.h"

namespace {

using LumoTest::ObservedGame;

constexpr uint32_t kCasualSeeds = 20;
constexpr int kCasualWinsNeeded = 19;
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
    int hintsRead = 0;
};

// The level played from the map to its end by the casual player of the
// seed; the game's own randomness comes from its clock at the start.
CasualGameRun PlayCasually(int level, uint32_t seed) {
    CasualGameRun run;
    ObservedGame app;
    app.mClock.mNow = 100000u + 7919u * seed;
    // The run looks at the game's state, not at its pictures.
    app.mDrawOneIn = 100;
    app.StartUp();
    LumoTest::GardenPlayer hand(app);
    LumoTest::CasualGamePlayer casual(app, seed);
    LumoTest::WayToLevel way(app, level);
    for (int step = 0; step < kCasualMaxSteps && app.Step(); ++step) {
        // A new player has the hints on.
        way.Look([] { Lumo::PlayerProfile::GetInstance().mShowHints = true; });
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
    run.hintsRead = casual.HintsRead();
    app.Finish();
    return run;
}

class CasualPlayRunCheckTest : public ::testing::TestWithParam<int> {};

TEST_P(CasualPlayRunCheckTest, ACasualPlayerWinsTheLevelWithAQuarterToSpareInMostSeeds) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    // The game starts once per seed from the same picture files: each is
    // decoded at the first start only.
    ImageLib::DecodedPictureMemo decodedOnce;
    std::vector<int> scores;
    int wins = 0;
    int needed = 0;
    int target = 0;
    for (uint32_t seed = 1; seed <= kCasualSeeds; ++seed) {
        LumoTest::FreshHome home;
        home.AddPlayer("Ann");
        const CasualGameRun run = PlayCasually(GetParam(), seed);
        ASSERT_TRUE(run.ended) << "seed " << seed << ": the level did not end";
        target = run.target;
        needed = static_cast<int>(run.target * kCasualSpare + 0.999);
        scores.push_back(run.stats.todayScore);
        wins += run.stats.todayScore >= needed ? 1 : 0;
        EXPECT_GT(run.fruitClicks, 0) << "seed " << seed;
        EXPECT_EQ(run.fruitClicksPaid, run.fruitClicks) << "seed " << seed;
        // A new player has the hints on, and the first falling leaf brings one.
        EXPECT_GT(run.hintsRead, 0) << "seed " << seed;
    }
    std::sort(scores.begin(), scores.end());
    std::string sorted;
    for (int score : scores) {
        sorted += " " + std::to_string(score);
    }
    EXPECT_GE(wins, kCasualWinsNeeded) << "level " << GetParam() << ": " << needed
                                       << " reached in " << wins << " seeds; scores:" << sorted;
    if (std::getenv("FENWOLD_PRINT_TABLE") != nullptr) {
        std::printf("| %d | %d | %d | %d / %u | %d | %d |\n", GetParam(), target, needed, wins,
                    kCasualSeeds, scores.front(), scores[scores.size() / 2]);
    }
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, CasualPlayRunCheckTest, ::testing::Range(0, 5));

}  // namespace
