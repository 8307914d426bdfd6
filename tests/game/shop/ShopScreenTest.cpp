/*
 * Tests the shop screen through the fixture's helpers. Each test unlocks items in a shop kind,
 * sets fields of the shared player profile (money, owned tools, garden, hints) and opens the
 * screen. It then drives the screen by clicking slots, bookmarks and buttons. Results are read
 * from the screen's getters, from the names and positions of drawn pictures, and from the text
 * logs kept by the fake game and the recording hint queue. Looping tests reset the profile fields
 * they use at the start of each case, because the profile carries over between iterations.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../../widgets/TestFont.h"
#include "ShopScreenTestSupport.h"
#include "game/profile/PlayerProfile.h"
#include "game/shop/ShopScreen.h"
#include "widgets/ButtonWidget.h"
#include "world/toolkit/RandomTable.h"
#include "world/visuals/ParticleSystem.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace {

using Lumo::ShopScreen;
using ShopTest::ShopFixture;
using Strings = std::vector<std::string>;

// Short names for the two shop kinds passed to Unlock and Open. Here the map shop holds benches,
// beds and the odd item, and the game shop holds the garden devices.
constexpr int kMapShopKind = ShopScreen::kMapShop;
constexpr int kGame = ShopScreen::kGameShop;

// Adds nothing to ShopFixture; it only gives these tests their own suite name.
class ShopScreenTest : public ShopFixture {};

TEST_F(ShopScreenTest, AForcedItemOpensItsPageWithItsFirstItemJudged) {
    // Pages 0 watering, 1 lamp, 2 manure; a forced manure opens the third
    // page with its first item, manure_1 (40), selected and judged.
    const struct {
        // The name put into mForceBuyNames; the shop opens on the page of this item.
        const char* forced;
        int money;
        // -1 opens the shop for no purpose; any other value limits what Buy allows.
        int purpose;
        // Gives the profile a tool of type 4 at level 0, which the last case expects to disable
        // Buy even with 100 money.
        bool ownsManure;
        bool enabled;
    } cases[] = {
        {"manure_2", 40, -1, false, true},   // money equal to the first item's cost
        {"manure_2", 39, -1, false, false},  // one less
        {"manure_2", 40, 1, false, false},   // another purpose
        {"manure_1", 40, 1, false, true},    // the forced item despite the purpose
        {"manure_1", 100, -1, true, false},  // the tool is owned already
    };
    // Buy is judged on manure_1, the page's first item, whichever manure is forced. So the purpose
    // is overridden only when the forced name is the item being judged: forcing manure_2 with
    // purpose 1 leaves Buy disabled.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.forced) + " " + std::to_string(c.money));
        // Money and tools are reset in each case, because the profile is shared across iterations.
        Profile().mMoney = c.money;
        Profile().mGardenTools.clear();
        if (c.ownsManure) {
            Profile().mGardenTools[4].type = 4;
            Profile().mGardenTools[4].level = 0;
        }
        // Reloads the configuration for each case before the items are unlocked again.
        mConfig->Load();
        Unlock(kGame, {"watering_device_lvl0", "heating_lamp_lvl0", "manure_1", "manure_2"});
        Profile().mForceBuyNames = {c.forced};
        ShopScreen& shop = Open(kGame, 5, 6, c.purpose);
        // With pages 0 watering, 1 lamp and 2 manure, manure_2 lands on page 2. The selection
        // there is index 0, not manure_2's own index.
        EXPECT_EQ(shop.GetCurrentPage(), 2);
        EXPECT_EQ(shop.GetSelectedItem(), 0);
        EXPECT_EQ(shop.GetSelectedShopItem()->name, "manure_1");
        EXPECT_TRUE(shop.GetBookmarks()[2].selected);
        EXPECT_FALSE(shop.GetBookmarks()[0].selected);
        EXPECT_EQ(BuyEnabled(), c.enabled);
    }
}

TEST_F(ShopScreenTest, OnlyAnotherBookmarkTurnsThePage) {
    Unlock(kMapShopKind, {"bench_1", "bench_2", "garden_bed_1"});
    Profile().mMoney = 1000;
    ShopScreen& shop = Open(kMapShopKind);
    ClickSlot(1);
    ASSERT_EQ(shop.GetSelectedItem(), 1);
    // Clearing the log leaves only what the following bookmark clicks produce.
    mGame->mLog.clear();

    // Clicking the bookmark of the page already shown keeps slot 1 selected and plays no sound.
    ClickBookmark(0);
    EXPECT_EQ(shop.GetCurrentPage(), 0);
    EXPECT_EQ(shop.GetSelectedItem(), 1);
    EXPECT_EQ(mGame->mLog, Strings{});

    // Another bookmark resets the selection to the new page's first entry and plays the page sound
    // once.
    ClickBookmark(1);
    EXPECT_EQ(shop.GetCurrentPage(), 1);
    EXPECT_EQ(shop.GetSelectedItem(), 0);
    EXPECT_EQ(shop.GetSelectedShopItem()->name, "garden_bed_1");
    EXPECT_TRUE(shop.GetBookmarks()[1].selected);
    EXPECT_FALSE(shop.GetBookmarks()[0].selected);
    EXPECT_EQ(mGame->mLog, Strings{"sound 9101 at 10%"});

    // A bookmark without a page stays hidden and takes no click.
    ClickBookmark(5);
    EXPECT_EQ(shop.GetCurrentPage(), 1);
    // Right and middle presses do nothing.
    shop.MouseDown(10, 20, -1);
    shop.MouseDown(10, 20, 3);
    EXPECT_EQ(shop.GetCurrentPage(), 1);
}

TEST_F(ShopScreenTest, AListShowsOnlyThePageItems) {
    Unlock(kMapShopKind, {"bench_1", "bench_2", "bench_3"});
    Profile().mMoney = 1000;
    ShopScreen& shop = Open(kMapShopKind, 8, 8);
    // One entry is drawn per unlocked bench, 60 pixels apart from (100, 0), so three benches fill
    // y 0, 60 and 120.
    EXPECT_EQ(Drawn("bm_list_item"),
              (Strings{"bm_list_item 100 0", "bm_list_item 100 60", "bm_list_item 100 120"}));
    ClickSlot(2);
    EXPECT_EQ(shop.GetSelectedItem(), 2);
    // Slot 5 has no entry on this page, so the click leaves the selection on 2.
    ClickSlot(5);
    EXPECT_EQ(shop.GetSelectedItem(), 2);
    EXPECT_EQ(shop.GetSelectedShopItem()->name, "bench_3");
}

// An entry's title is wrapped with centred lines into the 150 x 32 box that
// starts at the title point's x and is centred on its y.
TEST_F(ShopScreenTest, AnEntryTitleIsCentredInTheBoxRightOfItsTitlePoint) {
    std::string xml = ShopTest::kShopXml;
    const std::string bench = "img=\"bench_1\"";
    // Adds a name attribute right after bench_1's img attribute, so that entry's title is drawn as
    // text through the test font.
    xml.replace(xml.find(bench), bench.size(), bench + " name=\"IDS_BENCH_1\"");
    LumoTest::WriteFile(mHome / "all.xml", xml);
    mConfig->Load();
    std::vector<WidgetTest::TestFont::Rendered> rendered;
    WidgetTest::TestFont font(&rendered);
    // The test font appends every line it draws to rendered, together with its position.
    mCatalog.Put(Lumo::ResCatalog::FONT_HOBOSTD10, &font);
    Unlock(kMapShopKind, {"bench_1", "bench_2"});
    Open(kMapShopKind);
    ClickSlot(1);  // the preview's texts are of the second item
    // Only the drawing matters here; it fills rendered, and the returned lines are not needed.
    Drawn("bm_list_item");
    std::vector<std::pair<int, int>> titles;
    for (const auto& line : rendered) {
        if (line.mText == L"Bench") {
            titles.emplace_back(line.mX, line.mY);
        }
    }
    // Slot 0's title point is (250, 0): "Bench", 40 wide, is centred in the
    // box (250, -16, 150, 32), its first line at the box's top (the font's
    // ascent is 12).
    ASSERT_EQ(titles.size(), 1u);
    // The 150-wide box starts at x 250, so the 40-wide word starts at 250 + 55 = 305.
    EXPECT_EQ(titles[0].first, 250 + (150 - 40) / 2);
    // The box top is 0 - 32 / 2 = -16, and the first line's baseline is 12 lower, at -4.
    EXPECT_EQ(titles[0].second, -16 + 12);
}

TEST_F(ShopScreenTest, AKindBoughtBeforeShowsItsPictureButCannotBeBoughtWithoutMoney) {
    Unlock(kMapShopKind, {"bench_1", "bench_2", "bench_3"});
    Profile().mMoney = 100;
    Open(kMapShopKind);
    ClickSlot(2);
    // The silhouette stands at slot 2's entry (100, 120) offset by 6 on each axis.
    EXPECT_EQ(Drawn("silh_bench_3"), Strings{"silh_bench_3 106 126"});
    EXPECT_EQ(Drawn("shop_bench_3"), Strings{});

    // Recording the pair {1, 2} as bought swaps the picture for the same slot without reopening
    // the shop.
    Profile().mBoughtPairs.insert({1, 2});
    EXPECT_EQ(Drawn("shop_bench_3"), Strings{"shop_bench_3 106 126"});
    EXPECT_EQ(Drawn("silh_bench_3"), Strings{});
    ClickSlot(2);
    EXPECT_FALSE(BuyEnabled());
}

TEST_F(ShopScreenTest, TheBuyButtonFollowsMoneyPurposeAndDeviceLevels) {
    // In the device cases, level 0 is the only one buyable with no tool owned. With level L owned,
    // every level above L is buyable, even L + 2, and levels L and below are not.
    const struct {
        const char* name;
        int kind;
        int slot;
        int money;
        int purpose;
        int ownedWateringLevel;  // -1: none
        bool enabled;
    } cases[] = {
        {"money equal to the cost", kMapShopKind, 1, 300, -1, -1, true},
        {"one less", kMapShopKind, 1, 299, -1, -1, false},
        {"another purpose", kMapShopKind, 1, 300, 1, -1, false},
        {"the required purpose", kMapShopKind, 1, 300, 3, -1, true},
        {"a first device of level 0", kGame, 0, 80, -1, -1, true},
        {"no device of level 1 before level 0", kGame, 1, 600, -1, -1, false},
        {"the level above the one owned", kGame, 1, 600, -1, 0, true},
        {"a level beyond", kGame, 2, 1500, -1, 0, true},
        {"the level owned", kGame, 0, 600, -1, 0, false},
        {"a level below the one owned", kGame, 0, 600, -1, 1, false},
    };
    // Both kinds are unlocked in every case; the case's kind decides which shop opens and which
    // slot is judged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mConfig->Load();
        Unlock(kMapShopKind, {"bench_1", "bench_2", "bench_3"});
        Unlock(kGame, {"watering_device_lvl0", "watering_device_lvl1", "watering_device_lvl2"});
        Profile().mMoney = c.money;
        Profile().mGardenTools.clear();
        // With -1 the tools map stays empty, so no watering device is owned.
        if (c.ownedWateringLevel >= 0) {
            Profile().mGardenTools[0].type = 0;
            Profile().mGardenTools[0].level = c.ownedWateringLevel;
        }
        Open(c.kind, 8, 6, c.purpose);
        ClickSlot(c.slot);
        EXPECT_EQ(mShop->GetSelectedItem(), c.slot);
        EXPECT_EQ(BuyEnabled(), c.enabled);
    }
}

TEST_F(ShopScreenTest, AnOwnedDeviceMarksItsLevelAndTheLevelsBelow) {
    Unlock(kGame, {"watering_device_lvl0", "watering_device_lvl1", "watering_device_lvl2"});
    Profile().mGardenTools[0].type = 0;
    Profile().mGardenTools[0].level = 1;
    // Owning level 1 marks slots 0 and 1 but not slot 2; the two markers are 60 apart, like the
    // entries.
    Open(kGame);
    // x + 15, y + 12 + glow height 40 - marker height 10.
    EXPECT_EQ(Drawn("shop_marker"), (Strings{"shop_marker 115 42", "shop_marker 115 102"}));
}

TEST_F(ShopScreenTest, BuyingTheSameUpgradeAgainHintsOnceThenBuys) {
    const struct {
        const char* name;
        int purpose;
        // The profile's hint switch.
        bool hintsOn;
        // Whether the fixture gives the shop a hint queue; it is read when the shop opens.
        bool queue;
        // Whether the first press on Buy only shows a hint and the second one buys.
        bool hintFirst;
    } cases[] = {
        {"the garden slot of the type", -1, true, true, true},
        {"the chosen slot of a bed", 1, true, true, true},
        {"hints off", -1, false, true, false},
        {"a shop without a hint queue", -1, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mWithHints = c.queue;
        mConfig->Load();
        Unlock(kMapShopKind, {"bench_1", "bench_2", "garden_bed_1", "garden_bed_2"});
        Profile().mMoney = 1000;
        Profile().mShowHints = c.hintsOn;
        // A fresh recorder per case, so queued and logged hints do not carry over.
        mHints = ShopTest::RecordingHints();
        const bool bed = c.purpose == 1;
        // A copy of the item at index 1: on page 0 (a bench) for the garden case, on page 1 (a
        // bed) for the chosen-slot case.
        Lumo::ShopItem standing = *Shop(kMapShopKind).GetItem(bed ? 1 : 0, 1);
        Profile().mGarden.clear();
        if (!bed) {
            // The garden case stores the bench under its type, so buying slot 1 again buys what
            // already stands there.
            Profile().mGarden[standing.type] = standing;
        }
        ShopScreen& shop = Open(kMapShopKind, 8, 6, c.purpose);
        shop.SetChosenSlotItem(bed ? &standing : nullptr);
        // The bed case first buys bed 0, which differs from the standing bed, so it buys at once
        // with no hint. The standing copy is then switched to bed 0, so the next press repeats the
        // same item.
        if (bed) {
            ClickBookmark(1);
            ClickSlot(0);
            // The bed of level 1 differs from the one of level 2 standing.
            mGame->mLog.clear();
            shop.ButtonReleased(ShopScreen::kBuyButtonId);
            EXPECT_EQ(mGame->mLog, (Strings{"sound press", "buy 1,0"}));
            standing = *Shop(kMapShopKind).GetItem(1, 0);
        } else {
            ClickSlot(1);
        }
        mGame->mLog.clear();
        mHints.mLog.clear();
        shop.ButtonReleased(ShopScreen::kBuyButtonId);
        if (c.hintFirst) {
            // The hint points at the selected entry: 130,30 for slot 0 and 130,90 for slot 1, 60
            // lower.
            const std::string at = bed ? "130,30" : "130,90";
            EXPECT_EQ(mHints.mLog, Strings{"hint 218 at " + at + " after 0/10 s"});
            EXPECT_EQ(mGame->mLog, Strings{"sound press"});
            shop.ButtonReleased(ShopScreen::kBuyButtonId);
        }
        // The buy log reads page,index: slot 0 of page 1 for the bed, slot 1 of page 0 for the
        // bench.
        EXPECT_EQ(mGame->mLog.back(), bed ? "buy 1,0" : "buy 0,1");
    }
}

// A slot item is for sale wherever a slot can take it, even where only the
// very same item stands (the odd item has no upgrade level); only an item
// that no slot could take, which would wait on the map for good, is not.
TEST_F(ShopScreenTest, ASlotItemIsForSaleUnlessNoSlotCouldTakeIt) {
    Unlock(kMapShopKind, {"bench_1", "odd_item"});
    Profile().mMoney = 1000;
    // The odd item is looked up by name, because its page is not known in advance.
    const Lumo::ShopItem* oddInShop = Shop(kMapShopKind).FindItem("odd_item");
    ASSERT_NE(oddInShop, nullptr);
    const Lumo::ShopItem odd = *oddInShop;
    const Lumo::ShopItem bench = *Shop(kMapShopKind).FindItem("bench_1");
    const int oddPage = Shop(kMapShopKind).FindPageOfType(odd);
    ASSERT_EQ(odd.level, -1);
    const struct {
        const char* name;
        // Keys are garden slots; the cases call the -2 key a fixed item, which does not count as a
        // slot that could take the item.
        std::map<int, Lumo::ShopItem> garden;
        // A slot that the player must fill; -1 for none.
        int mustBuySlot;
        const Lumo::ShopItem* chosen;  // opened for a garden slot holding it
        bool enabled;
    } cases[] = {
        {"it stands in the only filled slot", {{7, odd}}, -1, nullptr, true},
        {"another slot holds something else", {{7, odd}, {3, bench}}, -1, nullptr, true},
        {"a fixed item besides", {{7, odd}, {-2, bench}}, -1, nullptr, true},
        {"no slot holds anything", {}, -1, nullptr, false},
        {"only fixed items stand", {{-2, bench}}, -1, nullptr, false},
        {"an opened slot waits for it", {}, 5, nullptr, true},
        {"the opened slot is filled already", {{5, odd}}, 5, nullptr, true},
        {"it stands in the chosen slot", {{7, odd}, {3, bench}}, -1, &odd, true},
        {"the chosen slot holds something else", {{7, odd}}, -1, &bench, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Garden and must-buy slot are set before Open, so the screen is built for this case's
        // state.
        Profile().mGarden = c.garden;
        Profile().mMustBuySlot = c.mustBuySlot;
        // A chosen slot opens the shop for that item's purpose; otherwise it opens for no purpose
        // (-1).
        ShopScreen& shop = Open(kMapShopKind, 8, 6, c.chosen != nullptr ? c.chosen->purp : -1);
        shop.SetChosenSlotItem(c.chosen);
        // Opening the odd item's page selects its first entry, which the assert requires to be the
        // odd item.
        ClickBookmark(oddPage);
        ASSERT_EQ(shop.GetSelectedShopItem()->name, "odd_item");
        EXPECT_EQ(BuyEnabled(), c.enabled);
        mGame->mLog.clear();
        shop.ButtonReleased(ShopScreen::kBuyButtonId);
        // A disabled Buy leaves the press sound as the last log line, while a purchase adds a line
        // after it.
        EXPECT_EQ(mGame->mLog.back() != "sound press", c.enabled);
        // Detaches this case's screen before the next Open.
        mGame->mWidgetManager->RemoveChild(&shop);
    }
}

TEST_F(ShopScreenTest, BookmarkIconsComeFromThePageTypeAndAnUnknownTypeHasNone) {
    Unlock(kMapShopKind, {"odd_item", "bench_1", "garden_bed_1"});
    ShopScreen& shop = Open(kMapShopKind);
    const auto& bookmarks = shop.GetBookmarks();
    ASSERT_EQ(bookmarks.size(), 8u);
    // Page 0 holds the odd item, whose type has no bookmark icon. Both icons are null, yet the tab
    // is still shown.
    EXPECT_EQ(bookmarks[0].icon, nullptr);
    EXPECT_EQ(bookmarks[0].selectedIcon, nullptr);
    EXPECT_FALSE(bookmarks[0].hidden);
    EXPECT_EQ(bookmarks[1].icon, Lumo::ResCatalog::bm_bench.load());
    EXPECT_EQ(bookmarks[2].icon, Lumo::ResCatalog::bm_garden_bed.load());
    // With three pages, tab 3 has no page and is hidden.
    EXPECT_TRUE(bookmarks[3].hidden);
    EXPECT_TRUE(bookmarks[6].mirrored);
    EXPECT_FALSE(bookmarks[5].mirrored);
    // The selected first tab shows its glowing background and no icon.
    EXPECT_EQ(Drawn("bm_bookmark_glow"), Strings{"bm_bookmark_glow 5 0"});
    // The unselected bench tab draws its icon at (10, 60), 60 below the first tab.
    EXPECT_EQ(Drawn("bm_bench"), Strings{"bm_bench 10 60"});
}

TEST_F(ShopScreenTest, TheShopQueuesItsPageAndBuyHintsOnce) {
    mWithHints = true;
    Unlock(kMapShopKind, {"bench_1", "garden_bed_1"});
    Profile().mMoney = 1000;
    ShopScreen& shop = Open(kMapShopKind);
    // The centre of the second bookmark, then of the buy button (100 x 40).
    EXPECT_EQ(mHints.mLog, Strings{"hint 23 at 20,70 after 5/10 s"});
    // Only a selection queues the buy hint, and a second click on the same slot does not queue it
    // again.
    ClickSlot(0);
    ClickSlot(0);
    // The buy button's centre at 450,420 puts its 100 x 40 rectangle at (400, 400).
    EXPECT_EQ(mHints.mLog,
              (Strings{"hint 23 at 20,70 after 5/10 s", "hint 24 at 450,420 after 5/10 s"}));
    shop.ButtonReleased(ShopScreen::kCloseButtonId);
    EXPECT_EQ(mGame->mLog.back(), "close");

    // Shown before: not queued again, in the next shop either.
    mGame->mWidgetManager->RemoveChild(&shop);
    // Removing the shop from the widget manager empties the hint queue.
    EXPECT_TRUE(mHints.mQueued.empty());
    mHints.mLog.clear();
    // Marking both hints as shown in the profile keeps a new shop from queuing them.
    Profile().SetHintShown(ShopScreen::kHintChangePage);
    Profile().SetHintShown(ShopScreen::kHintBuy);
    Open(kMapShopKind);
    ClickSlot(0);
    EXPECT_EQ(mHints.mLog, Strings{});
}

// The "click Buy" note waits half a second after a choice; a press on Buy in
// that time drops it, so that it cannot open over the button under the press
// and take the click that buys.
TEST_F(ShopScreenTest, APressOnBuyDropsTheWaitingBuyHint) {
    mWithHints = true;
    Unlock(kMapShopKind, {"bench_1", "garden_bed_1"});
    Profile().mMoney = 1000;
    ShopScreen& shop = Open(kMapShopKind);
    ClickSlot(0);
    // The slot click queues the buy hint, and the press below must remove it.
    ASSERT_TRUE(mHints.IsHintQueued(ShopScreen::kHintBuy));
    shop.ButtonPressedClicks(ShopScreen::kBuyButtonId, 1);
    EXPECT_FALSE(mHints.IsHintQueued(ShopScreen::kHintBuy));
    // A press on the close button leaves the hints alone.
    ClickSlot(0);
    ASSERT_TRUE(mHints.IsHintQueued(ShopScreen::kHintBuy));
    shop.ButtonPressedClicks(ShopScreen::kCloseButtonId, 1);
    EXPECT_TRUE(mHints.IsHintQueued(ShopScreen::kHintBuy));
}

TEST_F(ShopScreenTest, ALayoutThatCannotServeClosesTheShop) {
    Unlock(kMapShopKind, {"bench_1"});
    const struct {
        const char* name;
        std::string xml;  // empty: no file
        const char* reason;
    } cases[] = {
        {"no file", "", "cannot be read"},
        {"broken XML", "<root><bookmarks>", "cannot be read"},
        {"no root", "<layout/>", "no \"root\" element"},
        {"no buttons", "<root x=\"1\"/>", "no buy button"},
        {"one button", "<root><buttons><button x=\"1\" text=\"IDS_BUY\"/></buttons></root>",
         "no close button"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses its own file named after the case, so no earlier file is read again. The
        // "no file" case writes nothing at its path.
        const std::string path = (mHome / (std::string(c.name) + ".xml")).string();
        if (!c.xml.empty()) {
            LumoTest::WriteFile(path, c.xml);
        }
        mGame->mLog.clear();
        // Stderr is captured so the message can be checked for both the path and the reason.
        testing::internal::CaptureStderr();
        ShopScreen& shop = OpenWithLayout(kMapShopKind, path);
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_NE(logged.find(path), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.reason), std::string::npos) << logged;
        EXPECT_EQ(shop.GetBuyButton(), nullptr);
        EXPECT_EQ(shop.GetCloseButton(), nullptr);
        EXPECT_TRUE(shop.mChildren.empty());
        EXPECT_EQ(Drawn("fill"), Strings{});
        // A left press where the screen would be does nothing, because it has no widgets.
        shop.MouseDown(150, 25, 1);
        EXPECT_EQ(mGame->mLog, Strings{});
        // Closing is deferred: "close" appears only after update ticks, not during Open or the
        // press.
        mGame->mWidgetManager->UpdateTick();
        mGame->mWidgetManager->UpdateTick();
        EXPECT_EQ(mGame->mLog, Strings{"close"});
        mGame->mWidgetManager->RemoveChild(&shop);
    }
}

TEST_F(ShopScreenTest, SparklesRiseOnlyOverTheNewItemsOfThePageShown) {
    // Sparkles that stand still where they are born and live long, so each
    // one shows which list entry it rose from.
    LumoTest::WriteFile(mHome / "particles.xml",
                        R"(<root><particle_system name="Current_level" img="IMAGE_PARTICLE">
      <emitter partpersec="50" lifemin="5000" lifemax="5000" emitangle="360" emitradius="0"
               speedmin="0" speedmax="0" acccoefmin="1" acccoefmax="1"/>
      </particle_system></root>)");
    Lumo::Image* dot = mScreen.MakePicture("IMAGE_PARTICLE", 4, 4);
    // Every image name the templates ask for resolves to the 4 x 4 dot.
    Lumo::TParticleSystemMgr particles([dot](const std::string&) { return dot; });
    particles.LoadTemplatesFrom((mHome / "particles.xml").string());
    // Sparkles start only on the glow's visible pixels: all of them here.
    const std::vector<uint32_t> opaque(40 * 40, 0xFFFFFFFFu);
    // The glow picture gets 40 x 40 opaque pixels, so any of its pixels can start a sparkle.
    static_cast<Lumo::DDImage*>(Lumo::ResCatalog::bm_list_item_glow.load())
        ->SetBits(opaque.data(), 40, 40, true);
    Lumo::RandomTable::Fill(3);
    Unlock(kMapShopKind, {"bench_1", "bench_2", "garden_bed_1", "garden_bed_2"});
    // Copies the particles of the sparkle system's first emitter, so they can be checked after the
    // loop.
    const auto sparkles = [this] {
        const auto& born = mShop->GetSparkles()->GetEmitter(0)->GetParticles();
        return std::vector<Lumo::ParticleEmitter::Particle>(born.begin(), born.end());
    };
    const struct {
        const char* name;
        const char* newNames;
        int page;
        int slot;  // -1: no sparkle
    } cases[] = {
        {"nothing new", "", 0, -1},
        {"new on another page", "garden_bed_2", 0, -1},
        {"the second entry", "bench_2", 0, 1},
        {"the second entry of the second page", "garden_bed_2", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New names are cleared, then set, so names from an earlier case do not linger.
        Shop(kMapShopKind).ClearNewNames();
        Shop(kMapShopKind).SetNewNames(c.newNames);
        Open(kMapShopKind);
        ASSERT_NE(mShop->GetSparkles(), nullptr);
        if (c.page != 0) {
            ClickBookmark(c.page);
        }
        // The ticks give the emitter time to give birth; the long life keeps every sparkle in the
        // list.
        for (int update = 0; update < 400; ++update) {
            mGame->mWidgetManager->UpdateTick();
        }
        const auto born = sparkles();
        if (c.slot < 0) {
            EXPECT_TRUE(born.empty());
            continue;
        }
        ASSERT_FALSE(born.empty());
        // Inside the glow (40 x 40) 12 pixels into the entry.
        for (const auto& p : born) {
            // With entries at x 100, the glow spans x 112 to 152; for slot 1 it spans y 72 to 112.
            EXPECT_GE(p.x, 112.0f);
            EXPECT_LT(p.x, 152.0f);
            EXPECT_GE(p.y, 60.0f * c.slot + 12);
            EXPECT_LT(p.y, 60.0f * c.slot + 52);
        }
    }
}

}  // namespace
