// All forty levels of the sample set won in order through the real game,
// headless on a fake clock: the garden player goes from the main menu to the
// map, wins each level (the thorough gardener: pests, ripe fruit, falling
// leaves, withered parts, hints), buys what a level forces in the map and
// game shops, places it, answers the notices of new upgrades and clicks
// through every comic. After the fortieth win the final comic shows once and
// the game returns to the main menu, the player holding forty records and
// four full chapter hearts. The clock moves one update per step, so the game
// draws a frame after every tenth update; of those frames one in four is
// drawn, since drawing is most of this long run's cost and the screens'
// pictures are checked elsewhere. A lost level is played again
// at its easier task, up to three times. A failure names the level and the
// last lines of the log.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "GameRunSupport.h"
#include "StartPageSupport.h"
#include "game/levelwindows/NewUpgradeDialog.h"
#include "game/levelwindows/StartLevelDlg.h"
#include "game/map/Comix.h"
#include "game/map/MapScreen.h"
#include "game/menu/MainMenuScreen.h"
#include "game/play/GameScreen.h"
#include "game/profile/PlayerProfile.h"
#include "game/shop/ShopScreen.h"

namespace {

using Lumo::GameScreen;
using Lumo::PlayerProfile;
using LumoTest::GardenPlayer;
using LumoTest::ObservedGame;

constexpr int kLevels = 40;
// A lost level gets an easier task and is played again; a level lost this
// often is one the player cannot win.
constexpr int kMaxLosses = 3;
// The player looks at the map and the windows this often.
constexpr int kLookEvery = 25;
// The longest level lasts 12000 updates; a run that neither changes a
// level's state nor wins a level for this long has stuck.
constexpr int kMaxStill = 30000;

std::string Tail(const std::vector<std::string>& log, size_t lines = 40) {
    const size_t from = log.size() > lines ? log.size() - lines : 0;
    return LumoTest::Joined(std::vector<std::string>(log.begin() + from, log.end()));
}

// One look at the map: comics, shops, a waiting item, then the next land.
void ActOnMap(ObservedGame& game, GardenPlayer& player) {
    Lumo::MapScreen* map = game.GetMapScreen();
    if (player.CloseHint() || player.ClickThroughMapComic()) {
        return;
    }
    if (map->IsShopShown()) {
        EXPECT_TRUE(player.TendShop(*map->GetShop())) << "the map shop cannot be settled";
        return;
    }
    if (map->GetPlacingItem() != nullptr) {
        EXPECT_TRUE(player.PlaceWaitingItem()) << "no slot for " << map->GetPlacingItem()->name;
        return;
    }
    const int next = PlayerProfile::GetInstance().CountWonLevels();
    if (!map->IsHeartsFlying() && next < kLevels) {
        EXPECT_TRUE(player.PickLand(next)) << "no land to click for level " << next;
    }
}

// One look at the play screen's windows; false when the gardener may tend.
bool ActOnPlayWindows(ObservedGame& game, GardenPlayer& player) {
    GameScreen* play = game.GetGameScreen();
    if (Lumo::StartLevelDlg* start = LumoTest::OpenStartPage()) {
        if (play->HasChild(start->GetGameShop())) {
            EXPECT_TRUE(player.TendShop(*start->GetGameShop()))
                << "the game shop cannot be settled";
            return true;
        }
        if (play->HasChild(start->GetNotice())) {
            player.ClickOn(*start->GetNotice()->GetOkButton());
            return true;
        }
        return false;
    }
    return player.ClickStatisticWayOn();
}

TEST(FortyLevelsRunCheckTest, AllFortyLevelsAreWonInOrderAndTheFinalComicLeadsToTheMainMenu) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    // Some player exists: the very first start would switch to full screen.
    home.AddPlayer("Ann");
    PlayerProfile& profile = PlayerProfile::GetInstance();
    ObservedGame game;
    game.mStepMs = 10;
    game.mDrawOneIn = 4;
    game.StartUp();
    GardenPlayer player(game);

    bool playing = false;
    bool backAtMenu = false;
    bool finalComicShown = false;
    int finalComics = 0;
    std::map<int, int> losses;
    int lostLevel = -1;
    int state = -1;
    int won = 0;
    int lastChange = 0;
    constexpr int kMaxUpdates = kLevels * kMaxLosses * 13000;
    while (game.mUpdateCount < kMaxUpdates && !backAtMenu && lostLevel < 0 &&
           !testing::Test::HasFailure() && game.Step()) {
        if (profile.CountWonLevels() != won) {
            won = profile.CountWonLevels();
            lastChange = game.mUpdateCount;
        }
        ASSERT_LT(game.mUpdateCount - lastChange, kMaxStill)
            << "stuck before level " << won << ":\n"
            << Tail(game.mLog);
        if (game.Shows(game.GetMainMenuScreen())) {
            if (!playing) {
                playing = true;
                ASSERT_TRUE(profile.Load(L"Tester"));
                // The surface road: headless, the 3D road draws in software
                // at about four times the cost of a frame.
                game.ChangeScreenMode(false, false, false);
                game.OnMainMenuButton(0);
            }
            backAtMenu = profile.CountWonLevels() == kLevels;
            continue;
        }
        Lumo::MapScreen* map = game.GetMapScreen();
        const bool finalComic = game.Shows(map) && map->HasChild(map->GetComix()) &&
                                map->GetComix()->GetVariant() == Lumo::Comix::kFinal;
        finalComics += finalComic && !finalComicShown ? 1 : 0;
        finalComicShown = finalComic;

        GameScreen* play = game.GetGameScreen();
        const int now = game.Shows(play) ? play->GetLevelState() : -1;
        if (now != state && now >= 0) {
            const Lumo::LevelStats& stats = play->GetStats();
            game.Log("level " + std::to_string(play->GetLevel()) + " state " + std::to_string(now) +
                     " task " + std::to_string(profile.mTaskIndex) + " total " +
                     std::to_string(stats.total) + " fruits " +
                     std::to_string(stats.fruitsHarvested) + " leaves " +
                     std::to_string(stats.leavesPlanted));
            // Each level is first played at its first task.
            if (now == GameScreen::kLevelRunning && losses[play->GetLevel()] == 0) {
                EXPECT_EQ(profile.mTaskIndex, 0) << "level " << play->GetLevel() << "\n"
                                                 << Tail(game.mLog);
            }
            if (now == GameScreen::kLevelLost && ++losses[play->GetLevel()] == kMaxLosses) {
                lostLevel = play->GetLevel();
            }
        }
        if (now != state) {
            lastChange = game.mUpdateCount;
        }
        state = now;

        const bool look = game.mUpdateCount % kLookEvery == 0;
        if (game.Shows(map) && look) {
            ActOnMap(game, player);
        } else if (game.Shows(play) && !(look && ActOnPlayWindows(game, player))) {
            // Once the task's score is in, the player only reads the hints:
            // a win far past it would raise the next level's task.
            if (LumoTest::OpenStartPage() != nullptr ||
                play->GetStats().todayScore < play->CurrentTask().score) {
                player.Garden(true);
            } else if (look) {
                player.CloseHint();
            }
        }
    }
    EXPECT_EQ(lostLevel, -1) << "level " << lostLevel << " was lost " << kMaxLosses << " times:\n"
                             << Tail(game.mLog);
    ASSERT_TRUE(backAtMenu) << "stopped before level " << profile.CountWonLevels() << " after "
                            << game.mUpdateCount << " updates:\n"
                            << Tail(game.mLog);
    EXPECT_EQ(finalComics, 1) << Tail(game.mLog);
    EXPECT_EQ(profile.CountWonLevels(), kLevels);
    for (int chapter = 1; chapter <= 4; ++chapter) {
        EXPECT_EQ(profile.GetChapterProgress(chapter), 100) << "chapter " << chapter;
    }
    testing::Test::RecordProperty("updates", game.mUpdateCount);
}

}  // namespace
