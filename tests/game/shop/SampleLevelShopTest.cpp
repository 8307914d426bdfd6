// The first levels of the sample set lead a new player through the game
// shop: the first win pays for the starter watering device, which has its
// place in every later level; one early level brings a new device into the
// shop, another makes the player buy one the winnings pay for; and an early
// level sends the player back to the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "../../world/support/LevelMgrTestSupport.h"
#include "ProfileTestSupport.h"
#include "catalog/ResCatalog.h"
#include "core/PathUtils.h"
#include "game/config/ConfigMgr.h"
#include "game/profile/PlayerProfile.h"
#include "platform/files/UserFolders.h"
#include "world/climate/TItemUpgrade.h"
#include "world/level/TLevelMgr.h"
#include "world/scene/HierarchyFile.h"
#include "world/toolkit/XmlAttributes.h"

namespace {

constexpr int kGameShop = 1;
constexpr int kLevelCount = 40;

class SampleLevelShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mFolder.Ok());
        mHome.UseAsHome();
        Lumo::SetUserDataFolder(mHome.Path().string() + "/");
        mConfig.Load();
        ASSERT_TRUE(mLevels.LoadLevels(Lumo::TLevelMgr::GetLevelsXmlPath()));
        Profile().Reset();
        Profile().SetOptions(&mOptions);
        ASSERT_TRUE(Profile().SetDefaults(L"Tester"));
    }
    void TearDown() override {
        Profile().Reset();
        Profile().SetOptions(nullptr);
        Lumo::SetUserDataFolder("");
    }
    static Lumo::PlayerProfile& Profile() { return Lumo::PlayerProfile::GetInstance(); }

    // Wins the level with exactly its first target.
    void Win(int globalId) {
        Lumo::LevelStats stats;
        stats.Reset();
        stats.levelGlobalId = globalId;
        stats.result = Lumo::LevelStats::kWon;
        stats.total = mLevels.GetLevelByGlobalId(globalId).GetTask(0).score;
        Profile().StoreLevelResult(stats);
    }

    // Whether the level's screen of its group scene has a watering device place.
    bool HasWateringPlace(int globalId) {
        const Lumo::LevelDesc level = mLevels.GetLevelByGlobalId(globalId);
        Lumo::HierarchyFile scene;
        if (!scene.Load("data/levels/" + level.filename)) {
            return false;
        }
        const float sliceStart = 800.0f * static_cast<float>(level.id);
        for (const TiXmlElement* shape : scene.TopShapes()) {
            const float x = Lumo::FloatAttribute(*shape, "x", -1.0f);
            if (Lumo::TextAttribute(*shape, "str_id") == "watering_device_lvl0" &&
                x >= sliceStart && x < sliceStart + 800.0f) {
                return true;
            }
        }
        return false;
    }

    LevelMgrTest::InSceneFolder mFolder{Lumo::Platform::ProgramFolder()};
    LumoTest::TempDir mHome;
    ProfileTest::RecordingOptions mOptions;
    Lumo::ConfigMgr mConfig;
    Lumo::TLevelMgr mLevels{800, 600};
};

// Every level has the place, so the device bought after the first win stands
// in every later level; on the first level it stays hidden until bought.
TEST_F(SampleLevelShopTest, EveryLevelHasAPlaceForTheWateringDevice) {
    for (int globalId = 0; globalId < kLevelCount; ++globalId) {
        EXPECT_TRUE(HasWateringPlace(globalId)) << globalId;
    }
}

// A level's bed holder is made of the map shop's first bed: a new player has
// none, so the first level shows no bed; the first win brings the bed into
// the shop, and from then on every level of a group scene has its holder, in
// which the starter bed of the levels' court slot stands.
TEST_F(SampleLevelShopTest, TheFirstWinBringsABedHolderIntoEveryLevel) {
    // The level's item factory finds upgrade items among the unlocked items
    // of the two shops, as the play screen has it do.
    struct UnlockedItems : Lumo::ShopItemLookup {
        explicit UnlockedItems(Lumo::ConfigMgr& config) : mConfig(config) {}
        const Lumo::ShopItem* FindShopItem(const std::string& name) const override {
            const Lumo::ShopItem* item = mConfig.GetMapShop()->FindItem(name);
            return item != nullptr ? item : mConfig.GetGameShop()->FindItem(name);
        }
        Lumo::ConfigMgr& mConfig;
    } unlocked(mConfig);
    mLevels.SetShopItemLookup(&unlocked);
    const auto holders = [&](const std::string& groupFile) {
        EXPECT_TRUE(
            mLevels.LoadLevelItems(std::string(Lumo::TLevelMgr::GetLevelsDir()) + groupFile));
        std::vector<Lumo::titem*> upgrades;
        for (Lumo::titem* root : mLevels.GetRoots()) {
            Lumo::titem::collect_by_item_type(root, Lumo::titem_templ::kUpgrade, upgrades);
        }
        std::vector<float> places;
        for (Lumo::titem* item : upgrades) {
            auto* upgrade = dynamic_cast<Lumo::titem_upgrade*>(item);
            if (upgrade != nullptr && upgrade->get_shop_item().purp == 1) {
                places.push_back(upgrade->get_position_2d().x);
            }
        }
        mLevels.ClearItems();
        return places;
    };
    const Lumo::LevelDesc first = mLevels.GetLevelByGlobalId(0);
    EXPECT_TRUE(holders(first.filename).empty());
    Win(0);
    for (int globalId = 1; globalId < kLevelCount; ++globalId) {
        const Lumo::LevelDesc level = mLevels.GetLevelByGlobalId(globalId);
        SCOPED_TRACE("level " + std::to_string(globalId));
        const std::vector<float> places = holders(level.filename);
        const float sliceLeft = 800.0f * static_cast<float>(level.id);
        EXPECT_EQ(std::count_if(places.begin(), places.end(),
                                [&](float x) { return x >= sliceLeft && x < sliceLeft + 800.0f; }),
                  1);
        const Lumo::ShopItem* bed = Profile().FindGardenItem(level.court_id);
        ASSERT_NE(bed, nullptr);
        EXPECT_STREQ(Lumo::ResCatalog::GetNameById(bed->gameImage), "garden_bed_0");
    }
    mLevels.SetShopItemLookup(nullptr);
}

TEST_F(SampleLevelShopTest, TheFirstLevelsLeadThroughTheGameShop) {
    Lumo::ShopCatalogue& shop = *mConfig.GetGameShop();
    Win(0);
    const Lumo::ShopItem* watering = shop.FindItem("watering_device_lvl0");
    ASSERT_NE(watering, nullptr);
    EXPECT_TRUE(Profile().BuyGameItem(*watering)) << "money " << Profile().mMoney;
    EXPECT_TRUE(Profile().HasGardenTool(0, 0));

    int unlocking = -1;
    int forcing = -1;
    int backToMap = -1;
    for (int globalId = 1; globalId <= 4; ++globalId) {
        const size_t unlockedBefore = Profile().mUnlockedGameItems.size();
        Profile().mNewGameItems = false;
        Win(globalId);
        if (Profile().mUnlockedGameItems.size() > unlockedBefore && Profile().mNewGameItems) {
            unlocking = unlocking < 0 ? globalId : unlocking;
        }
        if (const Lumo::ShopItem* forced = Profile().FindFirstForcedItem(kGameShop)) {
            forcing = globalId;
            EXPECT_TRUE(Profile().BuyGameItem(*forced))
                << forced->name << " costs " << forced->cost << " of " << Profile().mMoney;
            EXPECT_EQ(Profile().FindFirstForcedItem(kGameShop), nullptr);
        }
        const Lumo::LevelDesc level = mLevels.GetLevelByGlobalId(globalId);
        if (level.force_exit == 1 || level.id == mLevels.GetLevelCount(level.filename) - 1) {
            backToMap = backToMap < 0 ? globalId : backToMap;
        }
    }
    EXPECT_GE(unlocking, 1);
    EXPECT_GE(forcing, 1);
    EXPECT_NE(unlocking, forcing);
    EXPECT_GE(backToMap, 1);
}

}  // namespace
