// The end of a level in the whole game headless. A tutorial hint asked for as
// the level ends: a new player catches a falling leaf and the day ends before
// the hint's short delay has run; the hint must not open over the statistic
// window, and it stays unseen, so that it can point at a real bud in a later
// level. And a day that earned only the hurry-up bonus: the statistics show
// it as the day's money, with no fruit picked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "game/app/GameApp.h"
#include "game/hints/HintDlg.h"
#include "game/levelwindows/StatisticWindow.h"
#include "game/map/MapScreen.h"
#include "game/menu/MainMenuScreen.h"
#include "game/play/FallingItems.h"
#include "game/play/GameScreen.h"
#include "game/profile/PlayerProfile.h"
#include "widgets/gui/Label.h"
#include "world/items/TFallItem.h"
#include "world/items/TFallLeaf.h"

namespace {

// The hint "Now drop the leaf on a green bud" of a caught leaf.
constexpr int kAttachLeafHint = 1;

class LevelEndGame : public LumoTest::ObservedGame {
public:
    LevelEndGame() : mPlayer(*this) {}

    template <typename Condition>
    bool RunUntil(Condition condition, int maxSteps = 6000) {
        return StepUntil(condition, maxSteps);
    }

    // From the main menu through the map's start comic into level 0, with
    // the start page's OK pressed.
    void StartFirstLevel() {
        ASSERT_TRUE(mPlayer.EnterFirstLevel());
        StepUpdates(20);
    }

    // One click on a falling leaf in view; true once the player holds one.
    bool CatchALeaf() {
        Lumo::GameScreen* play = GetGameScreen();
        if (play->GetHeldItem() != nullptr) {
            return true;
        }
        if (mPlayer.CloseHint() || play->GetFallingItems() == nullptr) {
            return false;
        }
        for (Lumo::tfall_itm* item : play->GetFallingItems()->GetItems()) {
            Lumo::Point at;
            if (item->get_alpha() > 0.5f && dynamic_cast<Lumo::tfall_leaf*>(item) != nullptr &&
                LumoTest::AimAtItem(*play, *item, at) && at.mY > 40 && at.mY < 400) {
                mPlayer.Click(at.mX, at.mY);
                return false;
            }
        }
        return false;
    }

    LumoTest::GardenPlayer mPlayer;
};

// Each check starts a new player, Ann, in level 0.
class LevelEndHintRunCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
        home.AddPlayer("Ann");
        game.StartUp();
        game.StartFirstLevel();
    }

    LumoTest::FreshHome home;
    LevelEndGame game;
};

TEST_F(LevelEndHintRunCheckTest, AHintAskedForAsTheDayEndsNeverOpensAndStaysUnseen) {
    Lumo::GameScreen* play = game.GetGameScreen();
    Lumo::PlayerProfile& profile = Lumo::PlayerProfile::GetInstance();
    // A new player has the hints on.
    profile.mShowHints = true;
    ASSERT_TRUE(game.RunUntil([&] { return game.CatchALeaf(); }));
    ASSERT_FALSE(profile.IsHintShown(kAttachLeafHint));
    ASSERT_TRUE(play->GetTutorial()->IsHintQueued(kAttachLeafHint));
    // The day ends a few updates after the catch, before the hint's delay.
    play->GetStats().elapsed = play->CurrentTask().time - 0.05f;
    ASSERT_TRUE(game.RunUntil(
        [&] { return play->GetLevelState() != Lumo::GameScreen::kLevelRunning; }, 20));
    const int end = game.mUpdateCount;
    // Long past the delay, every hint that opens closed at once: the
    // statistic window's own hints may come, none of the level's.
    game.StepUntil(
        [&] {
            game.mPlayer.CloseHint();
            return false;
        },
        1000);
    ASSERT_NE(game.OpenStatistic(), nullptr);
    std::vector<std::string> hintsAfterTheEnd;
    for (const std::string& line : game.mLog) {
        const std::string what = LumoTest::WhatOf(line);
        if (std::stoi(line) >= end && what.rfind("hint ", 0) == 0) {
            hintsAfterTheEnd.push_back(what);
        }
    }
    for (const std::string& hint : hintsAfterTheEnd) {
        EXPECT_TRUE(hint == "hint 226" || hint == "hint 227") << hint << " opened after the end";
    }
    EXPECT_FALSE(profile.IsHintShown(kAttachLeafHint));
    game.Finish();
}

// Nothing picked: the hurry-up warning's bonus is all the day brought. The
// statistic window sums it with the harvest money under a caption that says
// so, not under one that names the harvest alone.
TEST_F(LevelEndHintRunCheckTest, TheHurryUpBonusAloneShowsAsTheDaysMoneyBesideNoFruit) {
    Lumo::GameScreen* play = game.GetGameScreen();
    // The last tenth of the day: the hurry-up warning comes at once.
    play->GetStats().elapsed = play->CurrentTask().time * 0.9f;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            game.mPlayer.CloseHint();
            return play->GetLevelState() != Lumo::GameScreen::kLevelRunning;
        },
        2000));
    Lumo::StatisticWindow* statistic = nullptr;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            statistic = game.OpenStatistic();
            return statistic != nullptr && statistic->IsAppearComplete() &&
                   !statistic->IsRevealing() && !statistic->IsCounting();
        },
        3000));
    EXPECT_EQ(play->GetStats().fruitsHarvested, 0);
    EXPECT_EQ(statistic->GetFruitsLabel()->GetText(), L"0");
    EXPECT_EQ(statistic->GetScoreLabel()->GetText(), L"$15");
    std::vector<std::wstring> captions;
    for (const Lumo::GUI::Control* control :
         statistic->GetScoreLabel()->GetParentControl()->GetChildControls()) {
        if (const auto* label = dynamic_cast<const Lumo::GUI::Label*>(control);
            label != nullptr && label != statistic->GetScoreLabel()) {
            captions.push_back(label->GetText());
        }
    }
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.front(), L"Earned today");
    game.Finish();
}

}  // namespace
