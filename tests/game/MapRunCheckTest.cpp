// The map in the whole game, headless: the real application on a fake clock
// with the sample data takes a new player from the main menu to the map,
// through the start comic to the first land and into the play screen. A win
// of that level joins the profile there, and back on the map the player buys
// a bench and sets it into the garden.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "TempDir.h"
#include "catalog/ResCatalog.h"
#include "game/Comix.h"
#include "game/ConfigMgr.h"
#include "game/GameApp.h"
#include "game/GameScreen.h"
#include "game/MainMenuScreen.h"
#include "game/MapButton.h"
#include "game/MapScreen.h"
#include "game/PlayerProfile.h"
#include "game/ShopCatalogue.h"
#include "platform/files/UserFolders.h"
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

class CheckedGame : public GameApp {
public:
    CheckedGame() { SetClock(&mClock); }

    void PlaySoundId(int soundId) override {
        const int id = Lumo::ResCatalog::GetIdByResource(Lumo::ResCatalog::ResourceValue{soundId});
        mLog.push_back(std::string("sound ") + Lumo::ResCatalog::GetNameById(id));
        GameApp::PlaySoundId(soundId);
    }

    // Steps the game until the condition holds; false when it never does.
    template <typename Condition>
    bool RunUntil(Condition condition, int maxSteps = 60000) {
        for (int step = 0; step < maxSteps && !mShutdown; ++step) {
            mClock.Advance(10);
            WaitForLoadingThread();
            if (!ProcessStep(nullptr)) {
                return false;
            }
            if (condition()) {
                return true;
            }
        }
        return false;
    }
    // Lets a few updates pass so that queued input is handled.
    void RunUpdates(int updates) {
        const int until = mUpdateCount + updates;
        RunUntil([&] { return mUpdateCount >= until; });
    }
    void MoveTo(int x, int y) {
        mInputQueue.Append({0, Msg::MouseMove, 0, Lumo::Platform::MakeLParam(x, y)});
    }
    void Click(int x, int y) {
        MoveTo(x, y);
        mInputQueue.Append({0, Msg::LButtonDown, 0, Lumo::Platform::MakeLParam(x, y)});
        mInputQueue.Append({0, Msg::LButtonUp, 0, Lumo::Platform::MakeLParam(x, y)});
        RunUpdates(3);
    }
    bool Shown(Lumo::Widget* widget) { return mWidgetManager->HasChild(widget); }
    bool Logged(const std::string& line) const {
        return std::find(mLog.begin(), mLog.end(), line) != mLog.end();
    }

    LumoTest::FakeClock mClock;
    std::vector<std::string> mLog;
};

// A fully opaque pixel of the land of the level index, on the screen.
bool OpaquePointOf(const MapScreen& map, int levelIndex, int& x, int& y) {
    const auto& lands = map.GetLands();
    for (size_t i = 0; i < lands.size(); ++i) {
        if (lands[i].levelIndex != levelIndex) {
            continue;
        }
        Lumo::Image* image = map.GetLandPictures()[i].image;
        const int px = image->GetWidth() / 2;
        const int py = image->GetHeight() / 2;
        auto* memory = dynamic_cast<Lumo::MemoryImage*>(image);
        if (memory == nullptr ||
            (memory->AccessPixels()[py * image->GetWidth() + px] >> 24) != 255) {
            return false;
        }
        x = lands[i].x + px;
        y = lands[i].y + py;
        return true;
    }
    return false;
}

TEST(MapRunCheckTest, ANewPlayerGoesThroughTheStartComicToTheFirstLandAndGardensAfterAWin) {
    if (!std::ifstream(Lumo::Platform::ProgramFolder() + "properties/resources.xml").good()) {
        GTEST_SKIP() << "the sample data is not built beside the tests";
    }
    LumoTest::TempDir home;
    home.UseAsHome();
    // Some player exists: the very first start would switch to full screen.
    LumoTest::WriteFile(home / "data/Omberlu/Fenwold/Ann.pfl", "");
    PlayerProfile& profile = PlayerProfile::GetInstance();
    profile.Reset();
    // The fake clock's tick count seeds the run.
    const char* argv[] = {"fenwold"};
    Lumo::SetProgramArguments(1, argv);
    auto app = std::make_unique<CheckedGame>();
    app->StartUp();
    MapScreen* map = app->GetMapScreen();

    ASSERT_TRUE(app->RunUntil([&] { return app->Shown(app->GetMainMenuScreen()); }));
    // A new player: no file yet, so the profile starts from the defaults.
    ASSERT_TRUE(profile.Load(L"Tester"));
    app->OnMainMenuButton(0);
    ASSERT_TRUE(app->RunUntil([&] { return app->Shown(map) && app->mUpdateCount % 60 == 0; }));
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
    ASSERT_TRUE(app->RunUntil([&] { return app->Shown(app->GetGameScreen()); }));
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
    ASSERT_TRUE(app->RunUntil([&] { return app->Shown(map) && app->mUpdateCount % 60 == 0; }));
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
    const int page = shop->FindPageOfType(*bench);
    int index = 0;
    while (shop->GetItem(page, index) != bench) {
        ++index;
    }
    app->Click(map->GetButton(MapScreen::kShopButton)->mX + 5,
               map->GetButton(MapScreen::kShopButton)->mY + 5);
    ASSERT_TRUE(map->IsShopShown());
    map->OnGardenItemBought(page, index);
    ASSERT_NE(map->GetPlacingItem(), nullptr);
    EXPECT_FALSE(map->IsHeartsFlying());
    const Lumo::MapLayout::SlotPos& bedSlot = map->GetSlots()[7];
    app->Click(bedSlot.x, bedSlot.y);
    EXPECT_TRUE(map->IsHeartsFlying());
    EXPECT_EQ(map->GetPlacingItem(), nullptr);
    EXPECT_EQ(profile.mMoney, 700 - bench->cost);
    app->RunUpdates(200);
    EXPECT_FALSE(map->IsHeartsFlying());

    const Lumo::ShopItem bought = *bench;
    // Leaving for the next level saves the garden.
    ASSERT_TRUE(OpaquePointOf(*map, 1, x, y));
    app->Click(x, y);
    ASSERT_TRUE(app->RunUntil([&] { return !app->Shown(map); }));
    profile.Reset();
    ASSERT_TRUE(profile.Load(L"Tester"));
    const Lumo::ShopItem* placed = profile.FindGardenItem(7);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->mapImage, bought.mapImage);
    EXPECT_EQ(std::make_pair(placed->type, placed->purp), std::make_pair(bought.type, bought.purp));

    app->Quit();
    app.reset();
    Lumo::SetProgramArguments(0, nullptr);
    profile.Reset();
}

}  // namespace
