// Input that must not reach what the player cannot reach, in the whole game
// headless: a window that has just opened takes the clicks from its first
// update on, a question asked on a screen ends when the screen is left, and
// clicks given on the loading screen never act on the screen after it before
// that screen shows.
#include <gtest/gtest.h>

#include <vector>

#include "GameRunSupport.h"
#include "StartPageSupport.h"
#include "catalog/ResCatalog.h"
#include "game/app/FadeScreen.h"
#include "game/app/GameApp.h"
#include "game/levelwindows/InGameMenu.h"
#include "game/levelwindows/StatisticWindow.h"
#include "game/map/Comix.h"
#include "game/map/MapScreen.h"
#include "game/menu/MainMenuScreen.h"
#include "game/play/FallingItems.h"
#include "game/play/GameScreen.h"
#include "game/profile/PlayerProfile.h"
#include "game/startup/LoadingScreen.h"
#include "game/toolkit/GameButton.h"
#include "game/toolkit/MessageWindow.h"
#include "game/toolkit/WindowManager.h"
#include "render/Rect.h"
#include "world/items/TFallItem.h"
#include "world/items/TFallLeaf.h"

namespace {

using Lumo::GameApp;
using Lumo::GameScreen;

// Each check starts Ann, a player who has been here before, in level 0.
class CoveredInputRunCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
        home.AddPlayer("Ann");
        game.StartUp();
    }

    void StartFirstLevel() {
        ASSERT_TRUE(player.EnterFirstLevel());
        game.StepUpdates(20);
    }

    // Ends the day at once and waits for the statistic window to stand
    // grown in with its map button, the tutorial's hints closed on the way.
    Lumo::StatisticWindow* EndTheDay() {
        GameScreen* play = game.GetGameScreen();
        play->GetStats().elapsed = play->CurrentTask().time - 0.05f;
        Lumo::StatisticWindow* statistic = nullptr;
        game.StepUntil(
            [&] {
                player.CloseHint();
                statistic = game.OpenStatistic();
                return statistic != nullptr && statistic->IsAppearComplete() &&
                       statistic->GetMapButton() != nullptr &&
                       statistic->GetMapButton()->mVisible && !statistic->IsRevealing() &&
                       !statistic->IsCounting();
            },
            6000);
        return game.OpenStatistic() == statistic ? statistic : nullptr;
    }

    // Clicks the loading screen's fruits in turn, each click given as soon as
    // the one before has been handed out, until the loading screen begins to
    // fade out; then presses one more and holds it until the screen after the
    // loading shows at half brightness, where it lets go. Answers the clicks
    // given.
    int ClickApplesUntilShown(const Lumo::Widget* next) {
        const Lumo::LoadingScreen* loading = game.GetLoadingScreen();
        if (!game.StepUntil([&] { return game.Shows(loading); }, 20000)) {
            return 0;
        }
        std::vector<Lumo::Point> apples;
        int clicks = 0;
        bool held = false;
        bool fadingOut = false;
        float fade = game.GetFadeScreen()->GetFade();
        for (int step = 0; step < 40000 && game.Step(); ++step) {
            const Lumo::Point& apple =
                apples.empty() ? Lumo::Point() : apples[clicks % apples.size()];
            if (game.Shows(next) && game.GetFadeScreen()->GetFade() <= 0.5f) {
                if (held) {
                    player.Release(apple.mX, apple.mY);
                }
                return held ? clicks : 0;
            }
            if (apples.empty()) {
                for (const Lumo::LoadingScreen::Fruit& fruit : loading->GetFruits()) {
                    apples.emplace_back(fruit.x, fruit.y + 12);
                }
                continue;
            }
            fadingOut =
                fadingOut || (game.Shows(loading) && game.GetFadeScreen()->GetFade() > fade);
            fade = game.GetFadeScreen()->GetFade();
            if (held || !game.mInputQueue.Empty()) {
                continue;
            }
            if (fadingOut) {
                // Pressed while the loading screen is still there.
                if (game.Shows(loading)) {
                    player.Press(apple.mX, apple.mY);
                    held = true;
                }
            } else {
                player.Click(apple.mX, apple.mY);
                ++clicks;
            }
        }
        return 0;
    }

    Lumo::GameWindow* OpenQuestion() {
        return game.GetWindowManager()->FindOpenWindow("GameQuitMessage");
    }

    LumoTest::FreshHome home;
    LumoTest::ObservedGame game;
    LumoTest::GardenPlayer player{game};
};

TEST_F(CoveredInputRunCheckTest, TheCloseQuestionTakesAClickOnTheStatisticWindowAtOnce) {
    StartFirstLevel();
    Lumo::StatisticWindow* statistic = EndTheDay();
    ASSERT_NE(statistic, nullptr);
    // Alt+F4, and the map button clicked two updates later, while the
    // question is still growing in over it.
    ASSERT_TRUE(game.OnCloseRequested());
    Lumo::GameWindow* question = OpenQuestion();
    ASSERT_NE(question, nullptr);
    game.StepUpdates(2);
    ASSERT_FALSE(question->IsAppearComplete());
    player.ClickOn(*statistic->GetMapButton());
    game.StepUpdates(200);
    EXPECT_TRUE(game.Shows(game.GetGameScreen()));
    EXPECT_FALSE(game.Shows(game.GetMapScreen()));
    EXPECT_EQ(OpenQuestion(), question);
    EXPECT_EQ(game.OpenStatistic(), statistic);
    game.Finish();
}

TEST_F(CoveredInputRunCheckTest, AQuestionLeftOpenEndsWithItsScreenAndIsGoneAtTheNextLevel) {
    StartFirstLevel();
    Lumo::StatisticWindow* statistic = EndTheDay();
    ASSERT_NE(statistic, nullptr);
    // The map button, and Alt+F4 while the play screen fades out: the
    // screen is left with the question unanswered.
    player.ClickOn(*statistic->GetMapButton());
    game.StepUpdates(5);
    ASSERT_EQ(game.OpenStatistic(), nullptr);
    ASSERT_TRUE(game.OnCloseRequested());
    ASSERT_NE(OpenQuestion(), nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return game.Shows(game.GetMapScreen()); }, 20000));
    EXPECT_EQ(OpenQuestion(), nullptr);
    EXPECT_FALSE(game.mQuitRequested);
    for (const Lumo::Widget* child : game.GetGameScreen()->mChildren) {
        EXPECT_EQ(dynamic_cast<const Lumo::MessageWindow*>(child), nullptr);
    }
    // The next level opens with its start page, and Escape opens its menu.
    game.StepUpdates(60);
    ASSERT_TRUE(player.PickLand(0));
    ASSERT_TRUE(game.StepUntil([&] { return game.Shows(game.GetGameScreen()); }, 20000));
    EXPECT_TRUE(game.StepUntil([&] { return player.PressStartPageOk(); }, 6000));
    EXPECT_EQ(OpenQuestion(), nullptr);
    game.Finish();
}

TEST_F(CoveredInputRunCheckTest, TheInGameMenuTakesAClickOnTheGardenAtOnce) {
    StartFirstLevel();
    GameScreen* play = game.GetGameScreen();
    // The player catches a falling leaf and holds it.
    ASSERT_TRUE(game.StepUntil(
        [&] {
            if (play->GetHeldItem() != nullptr) {
                return true;
            }
            if (!game.mInputQueue.Empty() || player.CloseHint() ||
                play->GetFallingItems() == nullptr || game.mUpdateCount % 5 != 0) {
                return false;
            }
            for (Lumo::tfall_itm* item : play->GetFallingItems()->GetItems()) {
                Lumo::Point at;
                if (item->get_alpha() > 0.5f && dynamic_cast<Lumo::tfall_leaf*>(item) != nullptr &&
                    LumoTest::AimAtItem(*play, *item, at) && at.mY > 40 && at.mY < 400) {
                    player.Click(at.mX, at.mY);
                    break;
                }
            }
            return false;
        },
        60000));
    Lumo::tfall_itm* held = play->GetHeldItem();
    game.StepUpdates(3);
    ASSERT_EQ(play->GetHeldItem(), held);
    // Escape opens the menu; two updates later, while it grows in, a click
    // on the garden beside it.
    player.Key(27);
    game.StepUpdates(2);
    Lumo::InGameMenu* menu = game.OpenInGameMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->IsAppearComplete());
    const int score = play->GetStats().todayScore;
    const int money = Lumo::PlayerProfile::GetInstance().mMoney;
    player.Click(120, 300);
    game.StepUpdates(10);
    EXPECT_EQ(play->GetHeldItem(), held);
    EXPECT_EQ(play->GetStats().todayScore, score);
    EXPECT_EQ(Lumo::PlayerProfile::GetInstance().mMoney, money);
    EXPECT_EQ(game.OpenInGameMenu(), menu);
    game.Finish();
}

// The player picks the loading screen's apples, clicking one as soon as the
// click before has been handed out, presses one more as the loading screen
// fades out and lets go only once the screen after it shows at half
// brightness: none of those clicks, nor the press begun on the loading
// screen, acts on the next screen. The map's start comic stays on its first
// page; the level's start page stays as it opened, with no hint behind it.
TEST_F(CoveredInputRunCheckTest, ApplesClickedUntilTheNextScreenShowsNeverActOnIt) {
    ASSERT_TRUE(game.StepUntil(
        [&] { return game.Shows(game.GetMainMenuScreen()) && game.GetMainMenuScreen()->mVisible; },
        20000));
    game.OnMainMenuButton(0);
    Lumo::MapScreen* map = game.GetMapScreen();
    ASSERT_GT(ClickApplesUntilShown(map), 0);
    // A click on the picture now, with the map on the display, turns the
    // page.
    ASSERT_TRUE(game.StepUntil([&] { return !game.mInputHold.IsOn(); }, 200));
    ASSERT_TRUE(map->HasChild(map->GetComix()));
    EXPECT_EQ(map->GetComix()->GetPage(), Lumo::ResCatalog::comix_start_01);
    player.Click(400, 300);
    game.StepUpdates(5);
    EXPECT_EQ(map->GetComix()->GetPage(), Lumo::ResCatalog::comix_start_02);

    while (player.ClickThroughMapComic()) {
        game.StepUpdates(5);
    }
    ASSERT_TRUE(player.PickLand(0));
    ASSERT_GT(ClickApplesUntilShown(game.GetGameScreen()), 0);
    game.StepUpdates(60);
    // The start page stands as it opened: none of its buttons was pressed
    // (the shop's or OK), and no hint came up behind it.
    const int levelStart = LumoTest::LastLine(game.mLog, "start 4");
    ASSERT_GE(levelStart, 0);
    EXPECT_NE(LumoTest::OpenStartPage(), nullptr);
    EXPECT_EQ(LumoTest::FindLine(game.mLog, "sound SOUND_button_press", levelStart), -1)
        << LumoTest::Joined(game.mLog);
    EXPECT_EQ(LumoTest::FindLine(game.mLog, "hint ", levelStart), -1);
    EXPECT_TRUE(game.StepUntil([&] { return player.PressStartPageOk(); }, 6000));
    game.Finish();
}

}  // namespace
