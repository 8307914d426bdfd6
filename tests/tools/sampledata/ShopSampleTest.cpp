/*
 * Checks the shop data of the generated sample set by reading it through the game's own text and
 * configuration readers. The fixture builds on the generated set, loads the text table and the
 * full configuration, then unlocks every locked item in both shops so that every item can be
 * found. Items flattens a shop's pages into one list of pointers, and Find looks one item up by
 * name in either shop. The tests check item counts, picture ids against the resource catalog, text
 * keys against the text table, prices against the first level's target, tool effects and the seed
 * score table.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GeneratorRun.h"
#include "TempDir.h"
#include "catalog/ResCatalog.h"
#include "game/config/ConfigMgr.h"
#include "game/config/TextMgr.h"
#include "game/profile/HighScores.h"

namespace {

using Lumo::ShopItem;

// The generated set, made once for the shop data tests, with its text table
// and both shops read by the game's own readers, every item unlocked.
class ShopSampleTest : public SampleTest::GeneratedSetTest {
protected:
    void SetUp() override {
        GeneratedSetTest::SetUp();
        // A fatal failure in the base setup stops here, before the readers open files from the
        // set.
        if (HasFatalFailure()) {
            return;
        }
        mTexts = std::make_unique<Lumo::TextMgr>(Path("properties/text.xml"));
        mConfig = std::make_unique<Lumo::ConfigMgr>(Path("properties/all.xml"));
        // The shops are queried only after Load has run.
        mConfig->Load();
        for (Lumo::ShopCatalogue* shop : {mConfig->GetMapShop(), mConfig->GetGameShop()}) {
            // Unlocks the first locked item until none is left. A failed unlock ends SetUp through
            // ASSERT, because otherwise the same item would stay first and the loop would never
            // end.
            while (!shop->GetLockedItems().empty()) {
                ASSERT_TRUE(shop->UnlockItemByName(shop->GetLockedItems().front().name));
            }
        }
    }

    // The pointers point into the shop's own pages, page by page and in page order, and stay valid
    // only as long as the shop does.
    static std::vector<const ShopItem*> Items(const Lumo::ShopCatalogue& shop) {
        std::vector<const ShopItem*> items;
        for (const auto& page : shop.GetPages()) {
            for (const ShopItem& item : page.items) {
                items.push_back(&item);
            }
        }
        return items;
    }
    // An unknown name records a nonfatal failure and returns one shared default-constructed item,
    // so the calling test can still read fields such as cost or title.
    const ShopItem& Find(bool gameShop, const char* name) {
        const auto* shop = gameShop ? mConfig->GetGameShop() : mConfig->GetMapShop();
        const ShopItem* item = shop->FindItem(name);
        EXPECT_NE(item, nullptr) << name;
        static const ShopItem none;
        return item != nullptr ? *item : none;
    }

    std::unique_ptr<Lumo::TextMgr> mTexts;
    std::unique_ptr<Lumo::ConfigMgr> mConfig;
};

TEST_F(ShopSampleTest, EveryItemsPicturesAreInTheCatalog) {
    const auto map = Items(*mConfig->GetMapShop());
    const auto game = Items(*mConfig->GetGameShop());
    // These two counts add up to the 42 items counted in the raw XML below.
    EXPECT_EQ(map.size(), 30u);
    EXPECT_EQ(game.size(), 12u);
    for (const ShopItem* item : map) {
        for (int image :
             {item->mapImage, item->shopImage, item->silhouetteImage, item->gameImage}) {
            EXPECT_NE(image, ShopItem::kNoResource) << item->name;
        }
    }
    for (const ShopItem* item : game) {
        for (int image : {item->shopImage, item->silhouetteImage, item->gameImage}) {
            EXPECT_NE(image, ShopItem::kNoResource) << item->name;
        }
        // A game tool's in-game picture is the catalog entry named "preview_" followed by the
        // item's name.
        EXPECT_EQ(item->gameImage,
                  Lumo::ResCatalog::GetIdByName(("preview_" + item->name).c_str()));
    }
}

// Reads all.xml directly with TinyXML so that the name and text attributes are checked as the raw
// keys written in the file.
TEST_F(ShopSampleTest, EveryTitleAndDescriptionKeyIsInTheTextTable) {
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(Path("properties/all.xml").c_str()));
    int items = 0;
    for (const char* shop : {"map_shop", "game_shop"}) {
        const TiXmlElement* pages =
            document.RootElement()->FirstChildElement(shop)->FirstChildElement("pages");
        for (const TiXmlElement* page = pages->FirstChildElement("page"); page != nullptr;
             page = page->NextSiblingElement("page")) {
            for (const TiXmlElement* item = page->FirstChildElement("item"); item != nullptr;
                 item = item->NextSiblingElement("item"), ++items) {
                for (const char* key : {item->Attribute("name"), item->Attribute("text")}) {
                    // The img attribute only labels the item that failed.
                    ASSERT_NE(key, nullptr) << item->Attribute("img");
                    const char* text = mTexts->GetTextOfKey(key);
                    ASSERT_NE(text, nullptr) << key;
                    EXPECT_STRNE(text, "") << key;
                }
            }
        }
    }
    EXPECT_EQ(items, 42);
    // The name key resolves to the title that the configuration reader stores on the item.
    EXPECT_EQ(Find(true, "anti_bird_1").title, L"Scarecrow");
}

// The shop may offer a tool's higher level to a player who never owned the
// level between (the first win unlocks the lowest and the highest), so a
// tool's description never speaks of another tool by its title.
TEST_F(ShopSampleTest, NoToolsDescriptionNamesAnotherTool) {
    // Lower-cases each wide character so that a title is matched whatever its capitalisation.
    const auto lower = [](std::wstring text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
        return text;
    };
    const auto tools = Items(*mConfig->GetGameShop());
    for (const ShopItem* tool : tools) {
        for (const ShopItem* other : tools) {
            if (other != tool) {
                // This is a substring search, so a title found anywhere in another tool's
                // description fails, even inside a longer word.
                EXPECT_EQ(lower(tool->text).find(lower(other->title)), std::wstring::npos)
                    << tool->name << " names " << other->name;
            }
        }
    }
}

TEST_F(ShopSampleTest, TheStarterItemsExistAndTheFirstWinPaysForTheFirstTwoBuys) {
    EXPECT_NE(Lumo::ResCatalog::GetIdByName("map_garden_bed_0"), ShopItem::kNoResource);
    EXPECT_NE(Lumo::ResCatalog::GetIdByName("garden_bed_0"), ShopItem::kNoResource);
    const ShopItem& bench = Find(false, "bench_1");
    for (const char* tool : {"watering_device_lvl0", "watering_device_lvl2", "heating_lamp_lvl0",
                             "heating_lamp_lvl2"}) {
        Find(true, tool);
    }
    // The first level's lowest target is what its first win pays at least.
    TiXmlDocument levels;
    ASSERT_TRUE(levels.LoadFile(Path("properties/levels.xml").c_str()));
    const TiXmlElement* first = levels.FirstChildElement("Levels")->FirstChildElement("Level");
    ASSERT_STREQ(first->Attribute("global_id"), "0");
    int target = 0;
    // If the Task has no score attribute, target stays 0 and the price check below fails.
    first->FirstChildElement("Task")->QueryIntAttribute("score", &target);
    // For example, a bench costing 40 and a watering tool costing 50 need a target of at least 90.
    EXPECT_LE(bench.cost + Find(true, "watering_device_lvl0").cost, target);
    // Everything else takes more than one win.
    for (const ShopItem* item : Items(*mConfig->GetMapShop())) {
        if (item->name != "bench_1") {
            // Each other map item must cost more than what remains of the target after the
            // watering tool, so it cannot be the second purchase paid for by the first win.
            EXPECT_GT(item->cost, target - Find(true, "watering_device_lvl0").cost) << item->name;
        }
    }
}

TEST_F(ShopSampleTest, ToolsCarryTheirLevelsAndSensibleEffects) {
    for (const ShopItem* item : Items(*mConfig->GetGameShop())) {
        EXPECT_EQ(item->purp, 2) << item->name;
        EXPECT_GE(item->level, 0) << item->name;
        // Every tool has all 16 effect slots, so indexing by the effect constants stays in range.
        ASSERT_EQ(item->effects.size(), 16u) << item->name;
        // A tool with kTimeMax set must not exceed it with kEffectTime, and a tool without it must
        // have a positive kAffectDuration.
        if (item->effects[ShopItem::kTimeMax].set) {
            EXPECT_LE(item->Effect(ShopItem::kEffectTime), item->Effect(ShopItem::kTimeMax))
                << item->name;
        } else {
            EXPECT_GT(item->Effect(ShopItem::kAffectDuration), 0.0f) << item->name;
        }
    }
    EXPECT_GT(Find(true, "manure_1").Effect(ShopItem::kFruitGrowMultiplier), 1.0f);
    EXPECT_GT(Find(true, "manure_2").Effect(ShopItem::kFruitGrowMultiplier), 1.0f);
    const ShopItem& bed = Find(false, "garden_bed_1");
    EXPECT_EQ(bed.type, 6);
    EXPECT_EQ(bed.purp, 1);
}

TEST_F(ShopSampleTest, TheSeedScoreTableNamesPlantWordPlayers) {
    const auto entries = Lumo::HighScores::Parse(LumoTest::ReadFile(Path("top.hs")));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "Sprout");
    EXPECT_EQ(entries[1].name, "Acorn");
    EXPECT_EQ(entries[2].name, "Seedling");
    // Money must fall strictly from each entry to the next.
    for (size_t i = 1; i < entries.size(); ++i) {
        EXPECT_GT(entries[i - 1].money, entries[i].money);
    }
}

}  // namespace
