/*
 * Tests the shop catalogue that the config manager reads from the fixture home's all.xml, with a
 * map shop and a game shop. Items start in a locked pool and move onto typed pages when they are
 * unlocked by exact name. A list of new names is kept alongside the pages and is asked about per
 * item and per page. The tests also cover loading an incomplete or broken file, publishing the
 * manager while it lives, and a timed run over a shop of 80,000 items.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "MeasuredRun.h"
#include "ProfileTestSupport.h"
#include "catalog/ResCatalog.h"
#include "game/config/ShopCatalogue.h"

namespace {

using Lumo::ShopCatalogue;
using Lumo::ShopItem;

class ShopCatalogueTest : public ProfileTest::ProfileFixture {
protected:
    // Load runs once here, so every test starts from the fixture's own file. Tests that rewrite
    // all.xml call Load again over it.
    void SetUp() override {
        ProfileFixture::SetUp();
        mConfig->Load();
    }
    // Both accessors dereference without a check. Even a file lacking a shop leaves both shop
    // objects in place, as the missing-shop and unreadable-file tests rely on.
    ShopCatalogue& MapShop() { return *mConfig->GetMapShop(); }
    ShopCatalogue& GameShop() { return *mConfig->GetGameShop(); }
};

// The types come in page order, so comparing them checks both which pages exist and the order in
// which they were created.
std::vector<int> PageTypes(const ShopCatalogue& shop) {
    std::vector<int> types;
    for (const auto& page : shop.GetPages()) {
        types.push_back(page.type);
    }
    return types;
}

// No item is on a page until it is unlocked: there are no pages, FindItem misses the locked bench,
// and all 6 items wait in the pool.
TEST_F(ShopCatalogueTest, EveryItemStartsLockedAndPagesFollowTheUnlockOrder) {
    EXPECT_EQ(MapShop().GetPageCount(), 0);
    EXPECT_EQ(MapShop().FindItem("bench_1"), nullptr);
    EXPECT_EQ(MapShop().GetLockedItems().size(), 6u);

    ASSERT_TRUE(MapShop().UnlockItemByName("sculpture_1"));
    ASSERT_TRUE(MapShop().UnlockItemByName("grill"));
    ASSERT_TRUE(MapShop().UnlockItemByName("barbecue"));
    // A second unlock fails because the item has already left the locked pool.
    EXPECT_FALSE(MapShop().UnlockItemByName("barbecue"));  // the file has one
    EXPECT_FALSE(MapShop().UnlockItemByName("Bench_1"));   // names are exact

    // Pages follow unlock order: sculpture_1 opened a type-5 page, grill opened a type-3 page, and
    // barbecue joined grill's page behind it.
    EXPECT_EQ(PageTypes(MapShop()), (std::vector<int>{5, 3}));
    EXPECT_EQ(MapShop().GetItem(1, 0)->name, "grill");
    EXPECT_EQ(MapShop().GetItem(1, 1)->name, "barbecue");
    EXPECT_EQ(MapShop().FindPageOfType(*MapShop().GetItem(1, 1)), 1);
    // Only successful unlocks append to the new names, in order. The joined form has no trailing
    // comma, and 6 - 3 items stay locked.
    EXPECT_EQ(MapShop().GetNewNames(),
              (std::vector<std::string>{"sculpture_1", "grill", "barbecue"}));
    EXPECT_EQ(MapShop().JoinNewNames(), "sculpture_1,grill,barbecue");
    EXPECT_EQ(MapShop().GetLockedItems().size(), 3u);
}

// FindItem sees only unlocked items, while FindItemAnywhere also looks in the locked pool.
TEST_F(ShopCatalogueTest, FindItemAnywhereAlsoSearchesTheLockedItems) {
    ASSERT_EQ(MapShop().FindItem("bench_1"), nullptr);
    const ShopItem* locked = MapShop().FindItemAnywhere("bench_1");
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->name, "bench_1");
    EXPECT_EQ(MapShop().FindItemAnywhere("no_such_item"), nullptr);
    EXPECT_EQ(MapShop().FindItemAnywhere("Bench_1"), nullptr);  // names are exact

    ASSERT_TRUE(MapShop().UnlockItemByName("bench_1"));
    // After the unlock both calls return the same pointer, so the item found is the one now on a
    // page.
    EXPECT_EQ(MapShop().FindItemAnywhere("bench_1"), MapShop().FindItem("bench_1"));
}

// With one item on one page, page index 1 (the count) and -1 are out of range, as is item index 1.
TEST_F(ShopCatalogueTest, OutOfRangeQueriesAnswerNothing) {
    ASSERT_TRUE(MapShop().UnlockItemByName("bench_1"));
    const int pages = MapShop().GetPageCount();
    EXPECT_EQ(MapShop().GetPageItemCount(0), 1);
    EXPECT_EQ(MapShop().GetPageItemCount(pages), -1);
    EXPECT_EQ(MapShop().GetPageItemCount(-1), -1);
    for (const auto& [page, item] :
         std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {0, 1}, {pages, 0}}) {
        EXPECT_EQ(MapShop().GetItem(page, item), nullptr) << page << "," << item;
    }
    EXPECT_FALSE(MapShop().PageHasNewItem(pages));
    // Page 0 has a new item because bench_1 was just unlocked. ClearNewNames empties the list, so
    // the page is no longer new and the join is empty.
    EXPECT_TRUE(MapShop().PageHasNewItem(0));
    MapShop().ClearNewNames();
    EXPECT_FALSE(MapShop().PageHasNewItem(0));
    EXPECT_EQ(MapShop().JoinNewNames(), "");
}

// Empty pieces are kept: "a,,b" gives three names with an empty middle one, and "a," ends with an
// empty name. Only empty text gives no names.
TEST_F(ShopCatalogueTest, NewNamesSplitAtEveryComma) {
    const struct {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"a,b", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"", {}},
        {"a,", {"a", ""}},
    };
    for (const auto& c : cases) {
        // Clearing first keeps each case free of the previous case's names.
        MapShop().ClearNewNames();
        MapShop().SetNewNames(c.text);
        EXPECT_EQ(MapShop().GetNewNames(), c.names) << c.text;
    }
}

// Picture ids come from the item's img with the prefixes map_, shop_ and silh_, and the bare name
// is the game picture. A missing text key gives an empty string.
TEST_F(ShopCatalogueTest, ItemsTakeTheirPicturesTextsAndEffectsFromTheFile) {
    ASSERT_TRUE(MapShop().UnlockItemByName("bench_1"));
    const ShopItem& bench = *MapShop().FindItem("bench_1");
    EXPECT_EQ(bench.mapImage, Lumo::ResCatalog::GetIdByName("map_bench_1"));
    EXPECT_EQ(bench.shopImage, Lumo::ResCatalog::GetIdByName("shop_bench_1"));
    EXPECT_EQ(bench.silhouetteImage, Lumo::ResCatalog::GetIdByName("silh_bench_1"));
    EXPECT_EQ(bench.gameImage, Lumo::ResCatalog::GetIdByName("bench_1"));
    EXPECT_NE(bench.gameImage, ShopItem::kNoResource);
    EXPECT_EQ(bench.title, L"Bench");
    EXPECT_EQ(bench.text, L"");  // no "text" key
    EXPECT_EQ(bench.type, 1);
    EXPECT_EQ(bench.level, -1);
    EXPECT_TRUE(bench.effects.empty());

    ASSERT_TRUE(GameShop().UnlockItemByName("watering_device_lvl0"));
    ASSERT_TRUE(GameShop().UnlockItemByName("watering_device_lvl2"));
    const ShopItem& can = *GameShop().FindItem("watering_device_lvl0");
    // A game-shop item's game picture is its preview_ name, and it has no map picture.
    EXPECT_EQ(can.gameImage, Lumo::ResCatalog::GetIdByName("preview_watering_device_lvl0"));
    EXPECT_EQ(can.mapImage, ShopItem::kNoResource);
    EXPECT_EQ(can.title, L"Watering can");
    EXPECT_EQ(can.text, L"Waters the garden");
    EXPECT_EQ(can.cost, 80);
    EXPECT_EQ(can.level, 0);
    // Effects are a fixed table of 16 slots indexed by effect constant. Each slot records whether
    // the file set it, so an unset slot differs from a set zero such as lvl2's temperature
    // velocity.
    ASSERT_EQ(can.effects.size(), 16u);
    EXPECT_FLOAT_EQ(can.Effect(ShopItem::kWetVelocity), 0.1f);
    EXPECT_FLOAT_EQ(can.Effect(ShopItem::kAffectDuration), 10.0f);
    EXPECT_FALSE(can.effects[ShopItem::kTimeMax].set);

    const ShopItem& big = *GameShop().FindItem("watering_device_lvl2");
    EXPECT_TRUE(big.effects[ShopItem::kTempVelocity].set);
    EXPECT_EQ(big.effects[ShopItem::kTempVelocity].value, 0.0f);
}

// Effect() reads a fruit-growth multiplier below 1 as 1: manure_1 gives 1.0, while manure_2 keeps
// its 1.5. The effect time slot of manure_1 is still marked set.
TEST_F(ShopCatalogueTest, AGrowthMultiplierBelowOneReadsOne) {
    ASSERT_TRUE(GameShop().UnlockItemByName("manure_1"));
    ASSERT_TRUE(GameShop().UnlockItemByName("manure_2"));
    EXPECT_FLOAT_EQ(GameShop().FindItem("manure_1")->Effect(ShopItem::kFruitGrowMultiplier), 1.0f);
    EXPECT_FLOAT_EQ(GameShop().FindItem("manure_2")->Effect(ShopItem::kFruitGrowMultiplier), 1.5f);
    EXPECT_TRUE(GameShop().FindItem("manure_1")->effects[ShopItem::kEffectTime].set);
}

// This file has no map_shop, so the failure to load it is reported on stderr. The game shop is not
// mentioned there and still loads its item.
TEST_F(ShopCatalogueTest, AMissingShopIsReportedAndTheOtherStillLoads) {
    LumoTest::WriteFile(mHome / "all.xml", R"(<root><game_shop><pages><page type="2">
        <item img="anti_bird_1" cost="60" lvl="0"/></page></pages></game_shop></root>)");
    testing::internal::CaptureStderr();
    mConfig->Load();
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("Can't load map_shop description"), std::string::npos) << reported;
    EXPECT_EQ(reported.find("game_shop"), std::string::npos);
    EXPECT_EQ(MapShop().GetLockedItems().size(), 0u);
    EXPECT_TRUE(GameShop().UnlockItemByName("anti_bird_1"));
}

// An unclosed document and a file without the expected root both load silently and leave both
// shops empty.
TEST_F(ShopCatalogueTest, AnUnreadableFileGivesEmptyShopsWithoutAMessage) {
    for (const char* xml : {"<root><map_shop>", "<other/>"}) {
        LumoTest::WriteFile(mHome / "all.xml", xml);
        testing::internal::CaptureStderr();
        mConfig->Load();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << xml;
        EXPECT_TRUE(MapShop().GetLockedItems().empty());
        EXPECT_TRUE(GameShop().GetLockedItems().empty());
    }
}

// Destroying the manager clears the published instance.
TEST_F(ShopCatalogueTest, TheManagerPublishesItselfWhileItLives) {
    EXPECT_EQ(Lumo::ConfigMgr::GetInstance(), mConfig.get());
    mConfig.reset();
    EXPECT_EQ(Lumo::ConfigMgr::GetInstance(), nullptr);
}

// A shop of 80,000 items and a player's file naming every one of them as
// unlocked and new: unlocking, finding and asking whether an item is new go
// through indexes. Walking the locked pool (and closing its gap) for every
// name and the new names for every item took many seconds.
TEST_F(ShopCatalogueTest, UnlockingAndMarkingNewEveryItemOfALargeShopGrowsWithItsSize) {
    // There are 80,000 pages of one item each, with types cycling through 0-499. The name list
    // runs in reverse, so i=0 adds m79999 and unlocking starts from the far end of the pool.
    constexpr int kItems = 80000;
    std::string shop = "<root><map_shop><pages>";
    std::string names;
    for (int i = 0; i < kItems; ++i) {
        shop += "<page type=\"" + std::to_string(i % 500) + "\"><item img=\"m" + std::to_string(i) +
                "\" cost=\"1\"/></page>";
        names += (i > 0 ? "," : "") + std::string("m") + std::to_string(kItems - 1 - i);
    }
    // An empty game_shop keeps the load entirely on the map shop.
    LumoTest::WriteFile(mHome / "all.xml", shop + "</pages></map_shop><game_shop/></root>");
    // The work must end within 3 seconds, return true, and peak below 256 MiB (256 << 20 bytes).
    const LumoTest::MeasuredRun run = LumoTest::RunMeasured(
        [&] {
            mConfig->Load();
            ShopCatalogue& map = MapShop();
            map.SetNewNames(names);
            for (const std::string& name : Lumo::SplitList(names, ',')) {
                if (!map.UnlockItemByName(name)) {
                    return false;
                }
            }
            for (int i = 0; i < kItems; ++i) {
                const ShopItem* item = map.FindItem("m" + std::to_string(i));
                // Every item must be found unlocked, still marked new, and placed on a page.
                if (item == nullptr || !map.IsNewItem(*item) || map.FindPageOfType(*item) < 0) {
                    return false;
                }
            }
            // Items of the same type share a page, so the 80,000 pages of the file become 500.
            return map.GetPageCount() == 500 && map.GetLockedItems().empty();
        },
        std::chrono::seconds(3));
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.result);
    EXPECT_LT(run.peakBytes, size_t{256} << 20) << run.peakBytes;
}

}  // namespace
