// The map in the whole game, headless: the real application on a fake clock
// with the sample data takes a new player from the main menu to the map,
// through the start comic to the first land and into the play screen. A win
// of that level joins the profile there, and back on the map the player buys
// a bench and sets it into the garden.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "catalog/ResCatalog.h"
#include "game/app/GameApp.h"
#include "game/config/ConfigMgr.h"
#include "game/config/ShopCatalogue.h"
#include "game/hints/HintDlg.h"
#include "game/map/Comix.h"
#include "game/map/MapButton.h"
#include "game/map/MapScreen.h"
#include "game/menu/MainMenuScreen.h"
#include "game/play/GameScreen.h"
#include "game/profile/PlayerProfile.h"
#include "game/shop/ShopScreen.h"
#include "platform/window/WindowMessages.h"
#include "render/Image.h"
#include "render/MemoryImage.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

namespace {

namespace Msg = Lumo::Platform::Msg;
using Lumo::GameApp;
using Lumo::MapScreen;
using Lumo::PlayerProfile;

// The game stepped 10 ms at a time; clicks come after the open tutorial
// hints are closed, and each is given three updates to be handled.
class MapCheckedGame : public LumoTest::ObservedGame {
public:
    MapCheckedGame() : mPlayer(*this) { mStepMs = 10; }

    // Steps the game at least once and until the condition holds; false
    // when it never does.
    template <typename Condition>
    bool RunUntil(Condition condition, int maxSteps = 60000) {
        return Step() && StepUntil(condition, maxSteps - 1);
    }
    // Closes the tutorial hints that opened, with Enter, as a player would.
    void DismissHints() {
        for (int i = 0; i < 10 && mPlayer.CloseHint(); ++i) {
            StepUpdates(3);
        }
    }
    void Click(int x, int y) {
        DismissHints();
        mPlayer.Click(x, y);
        StepUpdates(3);
    }
    // The sound was played since the log was last cleared.
    bool Logged(const std::string& sound) const {
        for (const std::string& line : mLog) {
            if (LumoTest::WhatOf(line) == sound) {
                return true;
            }
        }
        return false;
    }

    LumoTest::GardenPlayer mPlayer;
};

using LumoTest::OpaquePointOf;

TEST(MapRunCheckTest, ANewPlayerGoesThroughTheStartComicToTheFirstLandAndGardensAfterAWin) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    // Some player exists: the very first start would switch to full screen.
    home.AddPlayer("Ann");
    PlayerProfile& profile = PlayerProfile::GetInstance();
    profile.Reset();
    // The fake clock's tick count seeds the run.
    auto app = std::make_unique<MapCheckedGame>();
    app->StartUp();
    MapScreen* map = app->GetMapScreen();

    ASSERT_TRUE(app->RunUntil([&] { return app->Shows(app->GetMainMenuScreen()); }));
    // A new player: no file yet, so the profile starts from the defaults.
    ASSERT_TRUE(profile.Load(L"Tester"));
    app->OnMainMenuButton(0);
    ASSERT_TRUE(app->RunUntil(
        [&] { return app->Shows(map) && !app->mInputHold.IsOn() && app->mUpdateCount % 60 == 0; }));
    EXPECT_TRUE(map->GetLayoutError().empty()) << map->GetLayoutError();
    ASSERT_EQ(map->GetLands().size(), 40u);

    // The start comic: one click on the picture, one on "next".
    Lumo::Comix* comix = map->GetComix();
    ASSERT_TRUE(map->HasChild(comix));
    EXPECT_EQ(comix->GetPage(), Lumo::ResCatalog::comix_start_01.load());
    app->Click(400, 300);
    EXPECT_EQ(comix->GetPage(), Lumo::ResCatalog::comix_start_02.load());
    const Lumo::ButtonWidget* next = comix->GetNextButton();
    app->Click(next->mX + next->mWidth / 2, next->mY + next->mHeight / 2);
    EXPECT_FALSE(map->HasChild(comix));
    EXPECT_EQ(app->mWidgetManager->mFocusWidget, map);
    EXPECT_TRUE(map->GetButton(MapScreen::kShopButton)->mDisabled);
    EXPECT_FALSE(app->Logged("sound SOUND_new_map_level"));

    int x = 0;
    int y = 0;
    ASSERT_TRUE(OpaquePointOf(*map, 0, x, y));
    app->Click(x, y);
    EXPECT_EQ(map->ChosenLevel(), 0);
    ASSERT_TRUE(app->RunUntil([&] { return app->Shows(app->GetGameScreen()); }));
    EXPECT_EQ(app->GetGameScreen()->GetLevel(), 0);

    // The level is won; its result joins the profile as the play screen's
    // end would store it.
    Lumo::LevelStats win;
    win.result = Lumo::LevelStats::kWon;
    win.levelGlobalId = 0;
    win.total = 700;
    win.trees = {{0, 1}, {3, 0}};
    profile.StoreLevelResult(win);
    app->mLog.clear();
    app->EndScreen(GameApp::kPlayScreen);
    ASSERT_TRUE(app->RunUntil(
        [&] { return app->Shows(map) && !app->mInputHold.IsOn() && app->mUpdateCount % 60 == 0; }));
    EXPECT_TRUE(app->Logged("sound SOUND_new_map_level"));
    EXPECT_FALSE(map->HasChild(comix));
    EXPECT_FALSE(map->GetButton(MapScreen::kShopButton)->mDisabled);
    int trees = 0;
    for (const MapScreen::DrawEntry& entry : map->GetDrawList()) {
        const std::string name = Lumo::ResCatalog::GetNameByResource(entry.image);
        trees += name == "tree_01_big" || name == "tree_06_small" ? 1 : 0;
    }
    EXPECT_EQ(trees, 2);
    // Land 1 is the current land now: it can be pointed at, land 2 not.
    ASSERT_TRUE(OpaquePointOf(*map, 1, x, y));
    EXPECT_NE(map->LandAt(x, y), -1);
    ASSERT_TRUE(OpaquePointOf(*map, 2, x, y));
    EXPECT_EQ(map->LandAt(x, y), -1);

    // The shop sells the bench; it waits until a slot with an item is chosen.
    const Lumo::ShopCatalogue* shop = Lumo::ConfigMgr::CurrentMapShop();
    ASSERT_NE(shop, nullptr);
    const Lumo::ShopItem* bench = shop->FindItem("bench_1");
    ASSERT_NE(bench, nullptr);
    app->Click(map->GetButton(MapScreen::kShopButton)->mX + 5,
               map->GetButton(MapScreen::kShopButton)->mY + 5);
    ASSERT_TRUE(map->IsShopShown());
    // The shop opens on the bench's page with the bench chosen.
    const Lumo::ButtonWidget* buy = map->GetShop()->GetBuyButton();
    ASSERT_EQ(map->GetShop()->GetSelectedShopItem(), bench);
    app->Click(buy->mX + buy->mWidth / 2, buy->mY + buy->mHeight / 2);
    EXPECT_FALSE(map->IsShopShown());
    ASSERT_NE(map->GetPlacingItem(), nullptr);
    EXPECT_FALSE(map->IsHeartsFlying());
    const Lumo::MapLayout::SlotPos& bedSlot = map->GetSlots()[7];
    app->Click(bedSlot.x, bedSlot.y);
    EXPECT_TRUE(map->IsHeartsFlying());
    EXPECT_EQ(map->GetPlacingItem(), nullptr);
    EXPECT_EQ(profile.mMoney, 700 - bench->cost);
    app->StepUpdates(200);
    app->DismissHints();
    app->StepUpdates(2);
    EXPECT_FALSE(map->IsHeartsFlying());

    const Lumo::ShopItem bought = *bench;
    // Leaving for the next level saves the garden.
    ASSERT_TRUE(OpaquePointOf(*map, 1, x, y));
    app->Click(x, y);
    ASSERT_TRUE(app->RunUntil([&] { return !app->Shows(map); }));
    profile.Reset();
    ASSERT_TRUE(profile.Load(L"Tester"));
    const Lumo::ShopItem* placed = profile.FindGardenItem(7);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->mapImage, bought.mapImage);
    EXPECT_EQ(std::make_pair(placed->type, placed->purp), std::make_pair(bought.type, bought.purp));

    app->Finish();
}

// A player who has won nothing meets the start comic on every way to the
// map: on the first start, and again on a start from her file, also from a
// file that holds the "seen" record an earlier version wrote into the comics.
TEST(MapRunCheckTest, TheStartComicShowsOnEveryStartWhileNothingIsWon) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    home.AddPlayer("Ann");
    PlayerProfile& profile = PlayerProfile::GetInstance();
    const std::string olderFile =
        "<player minigame_record=\"0\">\n"
        "    <props ws=\"0\" fs=\"0\" show_hints=\"1\" music=\"0.500000\" sound=\"0.500000\" />\n"
        "    <comix shown=\"comix_start\" must_show=\"0\" />\n"
        "    <stat money=\"0\" exp_lvl=\"0\" />\n"
        "</player>\n";
    enum Start { kFirst, kFromHerFile, kFromAnOlderFile };
    for (Start start : {kFirst, kFromHerFile, kFromAnOlderFile}) {
        SCOPED_TRACE(start);
        if (start == kFromAnOlderFile) {
            LumoTest::WriteFile(home.ProfileFile("Ann"), olderFile);
        }
        if (start != kFirst) {
            profile.Reset();
            ASSERT_TRUE(profile.Load(L"Ann"));
        }
        auto app = std::make_unique<MapCheckedGame>();
        app->StartUp();
        MapScreen* map = app->GetMapScreen();
        ASSERT_TRUE(app->RunUntil([&] { return app->Shows(app->GetMainMenuScreen()); }));
        ASSERT_EQ(profile.GetName(), L"Ann");
        app->OnMainMenuButton(0);
        ASSERT_TRUE(app->RunUntil([&] {
            return app->Shows(map) && !app->mInputHold.IsOn() && app->mUpdateCount % 60 == 0;
        }));
        EXPECT_TRUE(map->HasChild(map->GetComix()));
        EXPECT_EQ(app->mWidgetManager->mFocusWidget, map->GetComix());
        while (app->mPlayer.ClickThroughMapComic()) {
            app->StepUpdates(5);
        }
        EXPECT_EQ(app->mWidgetManager->mFocusWidget, map);
        EXPECT_EQ(map->ChosenLevel(), -1);
        app->Finish();
        // The comic leaves nothing of its own in the player's file.
        if (start == kFirst) {
            const std::string text = LumoTest::ReadFile(home.ProfileFile("Ann"));
            EXPECT_EQ(text.find("comix_start"), std::string::npos) << text;
        }
    }
}

}  // namespace
