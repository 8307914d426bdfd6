/*
 * Tests PlayerProfile, whose Load, Save and DeleteFile work on "<name>.pfl" in the fixture's data
 * folder and whose "props" element carries the screen mode and volumes held in mOptions. A first
 * Load of a name creates the starter garden and writes its file, and later loads read the fields
 * back with numbers clamped to their ranges. A file that cannot be read, is cut short or is larger
 * than four megabytes is moved to ".corrupt" (then ".corrupt.2"), and the player starts from the
 * new-player state. Names outside the player-name rule touch no file, and a failed atomic write
 * leaves the old file as it was.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "MeasuredRun.h"
#include "ProfileTestSupport.h"
#include "catalog/ResCatalog.h"
#include "game/profile/PlayerName.h"
#include "platform/files/AtomicFile.h"

namespace {

using Lumo::LevelStats;
using Lumo::PlayerProfile;
using Lumo::ShopItem;

// A fatal ASSERT here ends only this helper, so the calling test carries on after a failed load.
class PlayerProfileTest : public ProfileTest::ProfileFixture {
protected:
    // Loads "Tester" from a file holding the given "player" element.
    void LoadFile(const std::string& xml) {
        LumoTest::WriteFile(DataFile("Tester.pfl"), xml);
        ASSERT_TRUE(Profile().Load(L"Tester"));
    }
};

TEST_F(PlayerProfileTest, ANewPlayerGetsTheStarterGardenAndItsFile) {
    ASSERT_TRUE(Profile().Load(L"Tester"));
    ASSERT_TRUE(std::filesystem::exists(DataFile("Tester.pfl")));
    EXPECT_EQ(Profile().GetName(), L"Tester");

    // Slot 7 holds the starter bed, with both of its images looked up by name in the catalogue.
    const ShopItem* bed = Profile().FindGardenItem(7);
    ASSERT_NE(bed, nullptr);
    EXPECT_EQ(bed->type, 6);
    EXPECT_EQ(bed->purp, 1);
    EXPECT_EQ(bed->bx, 22);
    EXPECT_EQ(bed->by, 10);
    EXPECT_EQ(bed->mapImage, Lumo::ResCatalog::GetIdByName("map_garden_bed_0"));
    EXPECT_EQ(bed->gameImage, Lumo::ResCatalog::GetIdByName("garden_bed_0"));
    EXPECT_EQ(Profile().mUnlockedMapItems, (std::vector<std::string>{"bench_1"}));
    EXPECT_EQ(Profile().mUnlockedGameItems,
              (std::vector<std::string>{"watering_device_lvl0", "watering_device_lvl2",
                                        "heating_lamp_lvl0", "heating_lamp_lvl2"}));
    // The unlocked names are real shop items, found in the configured shops.
    EXPECT_NE(mConfig->GetMapShop()->FindItem("bench_1"), nullptr);
    EXPECT_NE(mConfig->GetGameShop()->FindItem("heating_lamp_lvl2"), nullptr);
    EXPECT_EQ(Profile().mMiniGameRecord, PlayerProfile::kDefaultMiniGameRecord);
    EXPECT_TRUE(Profile().mShowHints);
    // A new player's file also sets the options: widescreen, not windowed, music 0.5 and sound
    // 0.2.
    EXPECT_TRUE(mOptions.widescreen);
    EXPECT_FALSE(mOptions.windowed);
    EXPECT_DOUBLE_EQ(mOptions.music, 0.5);
    EXPECT_DOUBLE_EQ(mOptions.sound, 0.2);
    EXPECT_EQ(Profile().mMustBuySlot, -1);
}

TEST_F(PlayerProfileTest, SaveThenLoadGivesBackEveryField) {
    ASSERT_TRUE(Profile().Load(L"Tester"));
    // Every field is moved away from its new-player value, so a field lost in the round trip shows
    // up on load.
    PlayerProfile& p = Profile();
    p.mMoney = 1234;
    p.mTaskIndex = 2;
    p.mMustBuySlot = 3;
    ShopItem bench = *mConfig->GetMapShop()->FindItem("bench_1");
    p.mGarden[2] = bench;
    ShopItem lamp = *mConfig->GetGameShop()->FindItem("heating_lamp_lvl2");
    p.mGardenTools[lamp.type] = lamp;
    LevelStats record;
    record.total = 777;
    record.trees = {{1, 1}, {4, 0}};
    p.mLevelRecords[5] = record;
    p.mBoughtPairs = {{1, -1}, {6, 2}};
    p.SetHintShown(85);
    p.SetHintShown(238);
    p.mComics = {"comic_1", "comic_2"};
    p.mMustShowComic = true;
    p.mForceBuyNames = {"bench_2"};
    p.mMiniGameRecord = 2500;
    p.mShowHints = false;
    mOptions.widescreen = false;
    mOptions.windowed = true;
    mOptions.music = 0.75;
    mOptions.sound = 0.125;
    ASSERT_TRUE(p.Save());

    // Fresh options with widescreen on, so reading false proves the value came from the file.
    mOptions = ProfileTest::RecordingOptions();
    mOptions.widescreen = true;
    ASSERT_TRUE(p.Load(L"Tester"));
    EXPECT_EQ(p.mMoney, 1234);
    EXPECT_EQ(p.mTaskIndex, 2);
    EXPECT_EQ(p.mMustBuySlot, 3);
    ASSERT_NE(p.FindGardenItem(2), nullptr);
    EXPECT_EQ(p.FindGardenItem(2)->mapImage, bench.mapImage);
    EXPECT_EQ(p.FindGardenItem(2)->shopImage, bench.shopImage);
    EXPECT_EQ(p.FindGardenItem(2)->gameImage, bench.gameImage);
    // The bench comes back with its type, purp and three images, but without the name and cost it
    // had in the shop.
    EXPECT_EQ(p.FindGardenItem(2)->type, 1);
    EXPECT_EQ(p.FindGardenItem(2)->purp, 3);
    EXPECT_EQ(p.FindGardenItem(2)->name, "");  // a garden item keeps no name
    EXPECT_EQ(p.FindGardenItem(2)->cost, 0);
    // The starter bed in slot 7 is kept alongside the saved bench.
    ASSERT_NE(p.FindGardenItem(7), nullptr);
    const ShopItem* tool = p.FindGardenTool(1);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->name, "heating_lamp_lvl2");
    EXPECT_EQ(tool->level, 2);
    EXPECT_EQ(tool->gameImage, lamp.gameImage);
    // Level -1 is accepted for the held type-1 tool, as is its own level 2; no type-0 tool was
    // ever bought.
    EXPECT_TRUE(p.HasGardenTool(1, -1));
    EXPECT_TRUE(p.HasGardenTool(1, 2));
    EXPECT_FALSE(p.HasGardenTool(0, -1));
    ASSERT_EQ(p.mLevelRecords.count(5), 1u);
    EXPECT_EQ(p.mLevelRecords[5].total, 777);
    EXPECT_EQ(p.mLevelRecords[5].trees, record.trees);
    // The stored record of 777 makes level 5 count as won.
    EXPECT_TRUE(p.IsLevelWon(5));
    EXPECT_EQ(p.mBoughtPairs, (std::set<std::pair<int, int>>{{1, -1}, {6, 2}}));
    EXPECT_TRUE(p.IsHintShown(85));
    EXPECT_TRUE(p.IsHintShown(238));
    EXPECT_FALSE(p.IsHintShown(84));
    EXPECT_EQ(p.mComics, (std::vector<std::string>{"comic_1", "comic_2"}));
    // With must-show set, the pending comic is the last one in the list.
    EXPECT_EQ(p.GetPendingComic(), "comic_2");
    EXPECT_EQ(p.mForceBuyNames, (std::vector<std::string>{"bench_2"}));
    EXPECT_EQ(p.mMiniGameRecord, 2500);
    EXPECT_FALSE(p.mShowHints);
    EXPECT_FALSE(mOptions.widescreen);
    EXPECT_TRUE(mOptions.windowed);
    EXPECT_DOUBLE_EQ(mOptions.music, 0.75);
    EXPECT_DOUBLE_EQ(mOptions.sound, 0.125);
    // The force-buy name bench_2 joins the unlocked map items on load.
    EXPECT_EQ(p.mUnlockedMapItems, (std::vector<std::string>{"bench_1", "bench_2"}));
}

TEST_F(PlayerProfileTest, TheFileListsItsPartsInOneOrder) {
    ASSERT_TRUE(Profile().Load(L"Tester"));
    const std::string file = ReadData("Tester.pfl");
    size_t at = 0;
    for (const char* part :
         {"<player minigame_record=\"6000\">", "<props ws=\"0\" fs=\"1\"",
          "music=\"0.500000\" sound=\"0.200000\"", "<comix shown=\"\"",
          "<garden must_buy=\"-1\" buyed=\"\">",
          "<upgrade pos=\"7\" mid=\"map_garden_bed_0\" sid=\"\" "
          "gid=\"garden_bed_0\" up_type=\"6\" up_level=\"-1\" purp=\"1\" "
          "bx=\"22\" by=\"10\"",
          "<garden_tools", "<levels", "<stat money=\"0\" exp_lvl=\"0\"", "<tutorial",
          "<shop map=\"bench_1\"", "<add_upgrade force_buy=\"\" new_map_upgrade=\"\""}) {
        // Each search starts from the previous match, which enforces the order of the parts; the
        // expected text also pins the new player's default attribute values.
        const size_t found = file.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\n" << file;
        at = found;
    }
    // The file is written without an XML declaration.
    EXPECT_EQ(file.find("<?xml"), std::string::npos);
}

TEST_F(PlayerProfileTest, StoredValuesReadAsTheFileMeansThem) {
    LoadFile(R"(<player minigame_record="3100">
        <comix shown="a,b" must_show="yes"/>
        <garden must_buy="4" buyed="6,-1;7,2"/>
        <levels><level id="3" score="50" trees="1,1;2,0;3,1"/></levels>
        <shop map="bench_1,unknown_thing" game=""/></player>)");
    // Pairs are written as "a,b" and separated by ";".
    EXPECT_EQ(Profile().mBoughtPairs, (std::set<std::pair<int, int>>{{6, -1}, {7, 2}}));
    EXPECT_EQ(Profile().mLevelRecords[3].trees,
              (PlayerProfile::Points{{1, 1}, {2, 0}}));  // a third point is dropped
    // must_show="yes" does not set the flag, so the shown comics leave nothing pending.
    EXPECT_FALSE(Profile().mMustShowComic);
    EXPECT_EQ(Profile().GetPendingComic(), "");
    EXPECT_EQ(Profile().mMustBuySlot, 4);
    EXPECT_EQ(Profile().mMiniGameRecord, 3100);
    // A name the catalogue does not hold stays and is written again.
    EXPECT_EQ(Profile().mUnlockedMapItems, (std::vector<std::string>{"bench_1", "unknown_thing"}));
    ASSERT_TRUE(Profile().Save());
    EXPECT_NE(ReadData("Tester.pfl").find("map=\"bench_1,unknown_thing\""), std::string::npos);
    // A file without "props" leaves the screen mode and volumes alone.
    EXPECT_DOUBLE_EQ(mOptions.music, 0.85);
}

// When a props element is present, a missing volume becomes 0.25. Values above 1 become 1, values
// below 0 become 0, and "nan" becomes 0.
TEST_F(PlayerProfileTest, VolumesAreReadWithinZeroToOne) {
    const struct {
        const char* props;
        double music, sound;
    } cases[] = {
        {"<props/>", 0.25, 0.25},
        {"<props music=\"0.6\"/>", 0.6, 0.25},
        {"<props music=\"25.0\" sound=\"-3\"/>", 1.0, 0.0},
        {"<props music=\"nan\" sound=\"0.5\"/>", 0.0, 0.5},
    };
    for (const auto& c : cases) {
        LoadFile(std::string("<player>") + c.props + "</player>");
        EXPECT_DOUBLE_EQ(mOptions.music, c.music) << c.props;
        EXPECT_DOUBLE_EQ(mOptions.sound, c.sound) << c.props;
    }
}

// Money and a level's total read within 0 .. kMaxMoney whatever the file
// holds, so that buying and storing results on them cannot overflow.
TEST_F(PlayerProfileTest, MoneyAndLevelTotalsAreReadWithinTheirRange) {
    // Negative or non-numeric text reads as 0, and leading digits are kept ("12abc" reads as 12).
    // Anything past kMaxMoney, including 999999999, reads as kMaxMoney.
    const int most = PlayerProfile::kMaxMoney;
    const std::pair<const char*, int> cases[] = {
        {"250", 250},       {"-40", 0}, {"2147483647", most}, {"99999999999999999999", most},
        {"-2147483648", 0}, {"abc", 0}, {"12abc", 12},        {"999999999", most},
    };
    for (const auto& [text, expected] : cases) {
        LoadFile(std::string("<player><levels><level id=\"3\" score=\"") + text +
                 "\"/></levels><stat money=\"" + text + "\"/></player>");
        EXPECT_EQ(Profile().mMoney, expected) << text;
        EXPECT_EQ(Profile().mLevelRecords[3].total, expected) << text;
    }
}

TEST_F(PlayerProfileTest, MoneyStaysWithinItsRangeThroughWinsAndPurchases) {
    // A crafted profile: the most money and a record of nothing on level 3.
    LoadFile(R"(<player><levels><level id="3" score="-2147483648"/></levels>
        <stat money="2147483647"/></player>)");
    // The crafted money reads as kMaxMoney and the level-3 total as 0.
    ASSERT_EQ(Profile().mMoney, PlayerProfile::kMaxMoney);
    LevelStats win;
    win.result = LevelStats::kWon;
    win.levelGlobalId = 3;
    win.total = 2000000000;
    // The win's large total would raise money that is already at kMaxMoney; it stays there.
    Profile().StoreLevelResult(win);
    EXPECT_EQ(Profile().mMoney, PlayerProfile::kMaxMoney);

    // An item whose cost would overflow the difference is refused, and one
    // that pays the player back keeps the money at the most.
    ShopItem item;
    item.type = 1;
    item.purp = 3;
    Profile().mMoney = 5;
    item.cost = 2147483647;
    // A cost far above the 5 held is refused, and the money stays at 5.
    EXPECT_FALSE(Profile().BuyMapItem(item, 7));
    EXPECT_EQ(Profile().mMoney, 5);
    Profile().mMoney = PlayerProfile::kMaxMoney;
    // The lowest int as a cost pays the player; subtracting it from kMaxMoney would overflow an
    // int, yet the purchase succeeds and money stays at kMaxMoney.
    item.cost = -2147483647 - 1;
    ASSERT_TRUE(Profile().BuyMapItem(item, 7));
    EXPECT_EQ(Profile().mMoney, PlayerProfile::kMaxMoney);
}

// Only 0 to 999 are kept: setting 1000 is ignored, -1 reads false, and setting 999 leaves 998
// unset.
TEST_F(PlayerProfileTest, HintFlagsCoverZeroTo999) {
    Profile().SetHintShown(999);
    Profile().SetHintShown(1000);
    EXPECT_TRUE(Profile().IsHintShown(999));
    EXPECT_FALSE(Profile().IsHintShown(1000));
    EXPECT_FALSE(Profile().IsHintShown(-1));
    EXPECT_FALSE(Profile().IsHintShown(998));
}

TEST_F(PlayerProfileTest, PurchasesNeedTheMoneyAndReplaceTheToolOfTheirType) {
    ASSERT_TRUE(Profile().Load(L"Tester"));
    const ShopItem can = *mConfig->GetGameShop()->FindItem("watering_device_lvl0");
    const ShopItem big = *mConfig->GetGameShop()->FindItem("watering_device_lvl2");
    Profile().mMoney = can.cost - 1;
    // One short of the cost: the purchase is refused and both money and tools are unchanged.
    EXPECT_FALSE(Profile().BuyGameItem(can));
    EXPECT_EQ(Profile().mMoney, can.cost - 1);
    EXPECT_EQ(Profile().FindGardenTool(0), nullptr);

    Profile().mMoney = can.cost;
    ASSERT_TRUE(Profile().BuyGameItem(can));
    EXPECT_EQ(Profile().mMoney, 0);
    // Holding a level-0 tool does not count as holding level 2.
    EXPECT_FALSE(Profile().HasGardenTool(0, 2));
    Profile().mMoney = big.cost;
    ASSERT_TRUE(Profile().BuyGameItem(big));
    // The level-2 can replaces the level-0 one of the same type instead of adding a second tool.
    EXPECT_EQ(Profile().mGardenTools.size(), 1u);
    EXPECT_EQ(Profile().FindGardenTool(0)->name, "watering_device_lvl2");
    EXPECT_TRUE(Profile().HasGardenTool(0, 2));
}

TEST_F(PlayerProfileTest, AMapPurchaseFillsTheSlotAndSettlesForcedItems) {
    ASSERT_TRUE(Profile().Load(L"Tester"));
    const ShopItem bench = *mConfig->GetMapShop()->FindItem("bench_1");
    Profile().mForceBuyNames = {"bench_1", "sculpture_1"};  // the sculpture is locked
    Profile().mMoney = bench.cost;
    // Buying into slot 7 replaces the starter bed and records the pair of the bench's type 1 and
    // -1. It also drops bench_1 from the force-buy list, while the locked sculpture stays.
    ASSERT_TRUE(Profile().BuyMapItem(bench, 7));
    EXPECT_EQ(Profile().mMoney, 0);
    EXPECT_EQ(Profile().FindGardenItem(7)->name, "bench_1");
    EXPECT_EQ(Profile().mBoughtPairs.count({1, -1}), 1u);
    EXPECT_EQ(Profile().mForceBuyNames, (std::vector<std::string>{"sculpture_1"}));
}

TEST_F(PlayerProfileTest, NamesOutsideTheRuleTouchNoFile) {
    LumoTest::WriteFile(DataFile("Tester.x.pfl"), "<player><stat money=\"5\"/></player>");
    const std::filesystem::path outside = mHome / "data" / "x.pfl";
    // The folder's file count is taken now and compared after every refused call.
    const size_t before = FilesInDataFolder();
    // Each name breaks the rule in its own way: a dot, a path separator, empty, nine characters, a
    // space, or a letter outside the allowed ranges.
    for (const wchar_t* name : {L"Tester.x", L"../x", L"a/b", L"a\\b", L"", L"NineChars",
                                L"with space", L"ab\u00e9", L"ab\u0451"}) {
        EXPECT_FALSE(Profile().Load(name)) << Lumo::PlayerNameToUtf8(name);
        EXPECT_FALSE(Profile().SetDefaults(name));
        EXPECT_FALSE(Profile().DeleteFile(name));
        Profile().SetName(name);
        EXPECT_FALSE(Profile().Save());
    }
    EXPECT_EQ(FilesInDataFolder(), before);
    // The file that the dotted name would map to stays untouched.
    EXPECT_TRUE(std::filesystem::exists(DataFile("Tester.x.pfl")));
    EXPECT_FALSE(std::filesystem::exists(outside));
}

TEST_F(PlayerProfileTest, EveryNameTheRuleAllowsRoundTripsAsUtf8) {
    const std::wstring name = L"\u0410\u043d\u044f_07";
    ASSERT_TRUE(Profile().Load(name));
    // The file name is the name's UTF-8 bytes followed by ".pfl".
    ASSERT_TRUE(std::filesystem::exists(DataFile("\xd0\x90\xd0\xbd\xd1\x8f_07.pfl")));
    Profile().mMoney = 42;
    ASSERT_TRUE(Profile().Save());
    // Resetting before the load means the values can only come from the file.
    Profile().Reset();
    ASSERT_TRUE(Profile().Load(name));
    EXPECT_EQ(Profile().GetName(), name);
    EXPECT_EQ(Profile().mMoney, 42);
    EXPECT_TRUE(Profile().DeleteFile(name));
    EXPECT_FALSE(std::filesystem::exists(DataFile("\xd0\x90\xd0\xbd\xd1\x8f_07.pfl")));
}

TEST_F(PlayerProfileTest, ACorruptProfileIsKeptAsideNeverOverAnEarlierCopy) {
    LumoTest::WriteFile(DataFile("Tester.pfl"), "<player><stat money=\"9");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Profile().Load(L"Tester"));
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("Tester.pfl.corrupt"), std::string::npos) << reported;
    // The damaged file is kept byte for byte, and the player gets the new-player state.
    EXPECT_EQ(ReadData("Tester.pfl.corrupt"), "<player><stat money=\"9");
    EXPECT_EQ(Profile().mMoney, 0);
    ASSERT_NE(Profile().FindGardenItem(7), nullptr);  // the new-player state

    // The length is passed so that the embedded NUL stays in the string.
    LumoTest::WriteFile(DataFile("Tester.pfl"), std::string("\0\xff garbage", 10));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Profile().Load(L"Tester"));
    testing::internal::GetCapturedStderr();
    // A second damaged file goes to ".corrupt.2", leaving the first copy in place.
    EXPECT_EQ(ReadData("Tester.pfl.corrupt"), "<player><stat money=\"9");
    EXPECT_EQ(ReadData("Tester.pfl.corrupt.2"), std::string("\0\xff garbage", 10));
}

// A file cut short anywhere (a crash or a full disk while it was copied)
// is never taken for a profile: it is kept aside whole and the player starts
// anew from the new-player state.
TEST_F(PlayerProfileTest, AProfileCutShortAnywhereIsKeptAsideAndThePlayerStartsAnew) {
    ASSERT_TRUE(Profile().Load(L"Tester"));
    Profile().mMoney = 1234;
    LevelStats record;
    record.total = 777;
    Profile().mLevelRecords[0] = record;
    ASSERT_TRUE(Profile().Save());
    const std::string whole = ReadData("Tester.pfl");
    // The cuts run from an empty file up to just before the last ">", so every prefix except the
    // whole file is tried.
    const size_t end = whole.rfind('>');
    ASSERT_NE(end, std::string::npos);
    for (size_t length = 0; length <= end; ++length) {
        SCOPED_TRACE("cut after " + std::to_string(length) + " bytes");
        // Cleared each round so that every cut lands in ".corrupt" rather than in a numbered copy.
        std::filesystem::remove(DataFile("Tester.pfl.corrupt"));
        LumoTest::WriteFile(DataFile("Tester.pfl"), whole.substr(0, length));
        testing::internal::CaptureStderr();
        ASSERT_TRUE(Profile().Load(L"Tester"));
        const std::string reported = testing::internal::GetCapturedStderr();
        EXPECT_NE(reported.find("Tester.pfl.corrupt"), std::string::npos);
        EXPECT_EQ(ReadData("Tester.pfl.corrupt"), whole.substr(0, length));
        EXPECT_EQ(Profile().mMoney, 0);
        // No won levels shows that the saved level-0 record is gone as well.
        EXPECT_EQ(Profile().CountWonLevels(), 0);
        EXPECT_NE(Profile().FindGardenItem(7), nullptr);
        // Stops at the first failing cut instead of reporting the same failure for thousands of
        // lengths.
        if (HasFailure()) {
            break;
        }
    }
}

// A profile nested far deeper than the XML reader allows, behind a
// declaration closed by ">" alone, or with more attributes on one element
// than the reader takes (checking each against every earlier one took
// minutes), is damage like any other: it is kept aside whole, the player
// starts anew, and the new player's file saves and loads.
TEST_F(PlayerProfileTest, AProfileNestedTooDeepOrTooCrowdedIsKeptAsideAndThePlayerStartsAnew) {
    // 100,000 open elements behind a declaration that ends in ">" instead of "?>".
    std::string deep = "<?xml version=\"1.0\"><player>";
    for (int i = 0; i < 100000; ++i) {
        deep += "<a>";
    }
    // One element carrying 200,000 distinct attributes.
    std::string crowded = "<player><stat";
    for (int i = 0; i < 200000; ++i) {
        crowded += " m" + std::to_string(i) + "=\"9\"";
    }
    crowded += "/></player>";
    for (const std::string& damaged : {deep, crowded}) {
        SCOPED_TRACE(damaged.substr(0, 40));
        std::filesystem::remove(DataFile("Tester.pfl.corrupt"));
        LumoTest::WriteFile(DataFile("Tester.pfl"), damaged);
        testing::internal::CaptureStderr();
        ASSERT_TRUE(Profile().Load(L"Tester"));
        const std::string reported = testing::internal::GetCapturedStderr();
        EXPECT_NE(reported.find("Tester.pfl.corrupt"), std::string::npos) << reported;
        EXPECT_EQ(ReadData("Tester.pfl.corrupt"), damaged);
        EXPECT_EQ(Profile().mMoney, 0);
        EXPECT_NE(Profile().FindGardenItem(7), nullptr);

        // After starting anew, the new file must save and load without being taken as damaged
        // again.
        Profile().mMoney = 55;
        ASSERT_TRUE(Profile().Save());
        Profile().Reset();
        ASSERT_TRUE(Profile().Load(L"Tester"));
        EXPECT_EQ(Profile().mMoney, 55);
        EXPECT_FALSE(std::filesystem::exists(DataFile("Tester.pfl.corrupt.2")));
    }
}

// A player's file naming many items to be bought and holding many garden
// tools: each name is checked against those held and owned through a set, in
// time that grows with the file. Walking both lists for every name took many
// seconds for 40,000 names and 20,000 tools.
TEST_F(PlayerProfileTest, AProfileOfManyForcedNamesAndToolsLoadsInTimeThatGrowsWithIt) {
    // A file of that many tools and twice as many names.
    const auto profileOf = [](int tools) {
        std::string text = "<player><garden_tools>";
        for (int i = 0; i < tools; ++i) {
            text += "<upgrade up_type=\"" + std::to_string(i) + "\" img_id=\"t" +
                    std::to_string(i) + "\"/>";
        }
        text += "</garden_tools><add_upgrade force_buy=\"";
        for (int i = 0; i < 2 * tools; ++i) {
            text += (i > 0 ? ",f" : "f") + std::to_string(i);
        }
        // t5 names a held tool and f7 repeats a listed name; the test expects exactly 2 × tools
        // names, so neither is added.
        return text + ",t5,f7\"/></player>";
    };
    constexpr int kTools = 5000;
    // Both files are built before measuring, and the second holds four times the tools and names
    // of the first.
    const std::string files[2] = {profileOf(kTools), profileOf(4 * kTools)};
    const LumoTest::MeasuredRun run = LumoTest::ExpectTimeGrowsWithSize(
        [&](int tools) {
            LumoTest::WriteFile(DataFile("Tester.pfl"), files[tools == kTools ? 0 : 1]);
            // The list stops at the first name already held or owned.
            return Profile().Load(L"Tester") &&
                   Profile().mForceBuyNames.size() == static_cast<size_t>(2 * tools) &&
                   Profile().mGardenTools.size() == static_cast<size_t>(tools);
        },
        kTools);
    // Peak memory across the measured loads must stay under 256 MiB.
    EXPECT_LT(run.peakBytes, size_t{256} << 20) << run.peakBytes;
}

TEST_F(PlayerProfileTest, AProfileOfUpToFourMegabytesLoadsAndALargerOneIsKeptAside) {
    ASSERT_TRUE(Profile().Load(L"Tester"));
    Profile().mMoney = 1234;
    ASSERT_TRUE(Profile().Save());
    const std::string saved = ReadData("Tester.pfl");
    // Space padding keeps the file well-formed, so only its size decides. Exactly 4 MiB loads the
    // saved money; one byte more is kept aside and money reads 0.
    constexpr size_t kLimit = 4 * 1024 * 1024;
    const struct {
        size_t size;
        int money;
    } cases[] = {{kLimit, 1234}, {kLimit + 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes");
        std::filesystem::remove(DataFile("Tester.pfl.corrupt"));
        // Still a well-formed profile: white space after its element.
        LumoTest::WriteFile(DataFile("Tester.pfl"),
                            saved + std::string(c.size - saved.size(), ' '));
        testing::internal::CaptureStderr();
        ASSERT_TRUE(Profile().Load(L"Tester"));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(Profile().mMoney, c.money);
        EXPECT_EQ(std::filesystem::exists(DataFile("Tester.pfl.corrupt")), c.money == 0);
    }
}

TEST_F(PlayerProfileTest, AFailedWriteKeepsTheOldFile) {
    ASSERT_TRUE(Profile().Load(L"Tester"));
    Profile().mMoney = 10;
    ASSERT_TRUE(Profile().Save());
    const std::string saved = ReadData("Tester.pfl");
    const size_t files = FilesInDataFolder();
    Profile().mMoney = 20;
    Lumo::Platform::InjectAtomicWriteFailures(1);
    // The injected failure fails only this save: the file and the folder's file count are
    // unchanged, and the next Save writes the new money.
    EXPECT_FALSE(Profile().Save());
    EXPECT_EQ(ReadData("Tester.pfl"), saved);
    EXPECT_EQ(FilesInDataFolder(), files);  // no temporary left behind
    EXPECT_TRUE(Profile().Save());
    EXPECT_NE(ReadData("Tester.pfl"), saved);
}

TEST_F(PlayerProfileTest, ResetEmptiesAllButTheHintsOption) {
    ASSERT_TRUE(Profile().Load(L"Tester"));
    Profile().mMoney = 5;
    Profile().mMiniGameRecord = 100;
    Profile().Reset();
    EXPECT_EQ(Profile().GetName(), L"");
    EXPECT_EQ(Profile().mMoney, 0);
    EXPECT_TRUE(Profile().mGarden.empty());
    EXPECT_TRUE(Profile().mUnlockedGameItems.empty());
    // The mini-game record returns to its default, and hints stay shown.
    EXPECT_EQ(Profile().mMiniGameRecord, PlayerProfile::kDefaultMiniGameRecord);
    EXPECT_TRUE(Profile().mShowHints);
    EXPECT_FALSE(Profile().Save());  // no player chosen
}

TEST(PointList, FormatsAndReadsAtMostTwoPoints) {
    const struct {
        const char* text;
        PlayerProfile::Points points;
    } cases[] = {
        {"", {}},
        {"3,1", {{3, 1}}},
        {"3,1;-2,0", {{3, 1}, {-2, 0}}},
        {"3,1;4,0;5,1", {{3, 1}, {4, 0}}},
        {"x,7", {{0, 7}}},
        {"9", {{9, 0}}},
    };
    // Parsing keeps at most two points. A non-number reads as 0, and a lone number becomes the
    // first coordinate with 0 as the second.
    for (const auto& c : cases) {
        PlayerProfile::Points points;
        PlayerProfile::ParsePointList(c.text, points);
        EXPECT_EQ(points, c.points) << c.text;
    }
    // Formatting writes every point it is given, even past the two that a parse keeps.
    EXPECT_EQ(PlayerProfile::FormatPointList({{3, 1}, {-2, 0}, {5, 1}}), "3,1;-2,0;5,1");
    EXPECT_EQ(PlayerProfile::FormatPointList({}), "");
}

}  // namespace
