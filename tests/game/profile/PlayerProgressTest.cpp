/*
 * Checks what storing a level result does to the player profile: money, per-level records,
 * unlocked shop items, the must-buy slot, forced purchases, queued comics, the saved profile and
 * the high-score file, plus the chapter progress percentage. The fixture gives level 0 a
 * description with a court slot, a forced item, a comic and upgrades, then loads the profile
 * "Tester". Each test passes results through StoreLevelResult and then reads profile fields or
 * data files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProfileTestSupport.h"

namespace {

using Lumo::LevelStats;

// Today's score is set equal to the total, and one tree entry {0, 1} is given, which the saved
// profile writes as trees="0,1".
LevelStats Result(int result, int id, int total) {
    LevelStats stats;
    stats.result = result;
    stats.levelGlobalId = id;
    stats.total = total;
    stats.todayScore = total;
    stats.trees = {{0, 1}};
    return stats;
}

LevelStats Win(int id, int total) {
    return Result(LevelStats::kWon, id, total);
}

class PlayerProgressTest : public ProfileTest::ProfileFixture {
protected:
    // Level 0's map upgrades include an empty name and an unknown name, and the first-win test
    // expects neither to reach the unlocked list. Loading must succeed before any test body runs.
    void SetUp() override {
        ProfileFixture::SetUp();
        Lumo::LevelDesc first;
        first.global_id = 0;
        first.open_court_id = 3;
        first.force_buy = "bench_2";
        first.open_comix = "comic_1";
        first.map_upgrades = {"sculpture_1", "", "no_such_item"};
        first.game_upgrades = {"manure_1"};
        mLevels[0] = first;
        ASSERT_TRUE(Profile().Load(L"Tester"));
    }
};

TEST_F(PlayerProgressTest, MoneyGrowsByTheImprovementOnly) {
    const struct {
        int total, money, record;
    } steps[] = {{700, 700, 700}, {900, 900, 900}, {500, 900, 900}};
    for (const auto& step : steps) {
        Profile().StoreLevelResult(Win(5, step.total));
        EXPECT_EQ(Profile().mMoney, step.money) << step.total;
        EXPECT_EQ(Profile().mLevelRecords[5].total, step.record) << step.total;
        EXPECT_EQ(Profile().mLevelRecords[5].result, LevelStats::kWon);
    }
    // Every result is saved at once.
    EXPECT_NE(ReadData("Tester.pfl").find("<level id=\"5\" score=\"900\" trees=\"0,1\""),
              std::string::npos);
}

// A loss leaves money at 120 and keeps no record, opens no slot and unlocks no upgrade. The
// profile is still saved, and the player's line is appended after the existing high-score entry.
TEST_F(PlayerProgressTest, ALossChangesNoMoneyButSavesAndUpdatesTheScores) {
    LumoTest::WriteFile(DataFile("top.hs"), "Acorn 300 4000\n");
    Profile().mMoney = 120;
    Profile().StoreLevelResult(Result(LevelStats::kLost, 0, 150));
    EXPECT_EQ(Profile().mMoney, 120);
    EXPECT_TRUE(Profile().mLevelRecords.empty());
    EXPECT_EQ(Profile().mMustBuySlot, -1);
    EXPECT_EQ(mConfig->GetMapShop()->FindItem("sculpture_1"), nullptr);
    EXPECT_NE(ReadData("Tester.pfl").find("money=\"120\""), std::string::npos);
    EXPECT_EQ(ReadData("top.hs"), "Acorn 300 4000\nTester 120 6000\n");
}

// Level 40 copies level 0's description, so the slot and unlocks it gives can be compared with a
// first win on level 0.
TEST_F(PlayerProgressTest, ALevelBeyondTheFortyKeepsNoRecordButStillUnlocks) {
    mLevels[40] = mLevels[0];
    Profile().StoreLevelResult(Win(40, 800));
    EXPECT_EQ(Profile().mMoney, 0);
    EXPECT_TRUE(Profile().mLevelRecords.empty());
    EXPECT_EQ(Profile().mMustBuySlot, 3);
    EXPECT_NE(mConfig->GetMapShop()->FindItem("sculpture_1"), nullptr);
}

TEST_F(PlayerProgressTest, AFirstWinOpensTheSlotUnlocksForcesAndShowsTheComic) {
    // Both "new" flags are cleared first so that the true values checked below can only come from
    // this win.
    mConfig->GetMapShop()->ClearNewNames();
    Profile().mNewMapItems = false;
    Profile().StoreLevelResult(Win(0, 210));
    EXPECT_EQ(Profile().mMustBuySlot, 3);
    EXPECT_EQ(Profile().mUnlockedMapItems,
              (std::vector<std::string>{"bench_1", "sculpture_1", "bench_2"}));
    EXPECT_EQ(Profile().mUnlockedGameItems.back(), "manure_1");
    EXPECT_TRUE(Profile().mNewMapItems);
    EXPECT_TRUE(Profile().mNewGameItems);
    EXPECT_EQ(Profile().mForceBuyNames, (std::vector<std::string>{"bench_2"}));
    ASSERT_NE(Profile().FindFirstForcedItem(0), nullptr);
    EXPECT_EQ(Profile().FindFirstForcedItem(0)->name, "bench_2");
    // Only shop index 0 gets bench_2 as a forced item; indexes 1 and 2 find none.
    EXPECT_EQ(Profile().FindFirstForcedItem(1), nullptr);
    EXPECT_EQ(Profile().FindFirstForcedItem(2), nullptr);
    EXPECT_EQ(Profile().GetPendingComic(), "comic_1");
}

TEST_F(PlayerProgressTest, TheSameWinStoredAgainAddsNothingAndKeepsAFilledSlot) {
    Profile().StoreLevelResult(Win(0, 210));
    ASSERT_EQ(Profile().mMustBuySlot, 3);
    Profile().mMustBuySlot = -1;  // the player has placed an item in slot 3
    Profile().mForceBuyNames.clear();
    const auto unlocked = Profile().mUnlockedMapItems;

    // A second identical win pays nothing, because 210 does not beat the record of 210. It reopens
    // no slot and adds no forced names, but it queues the comic again.
    Profile().StoreLevelResult(Win(0, 210));
    EXPECT_EQ(Profile().mMoney, 210);
    EXPECT_EQ(Profile().mMustBuySlot, -1);
    EXPECT_EQ(Profile().mUnlockedMapItems, unlocked);
    EXPECT_TRUE(Profile().mForceBuyNames.empty());
    EXPECT_EQ(Profile().mComics, (std::vector<std::string>{"comic_1", "comic_1"}));
}

TEST_F(PlayerProgressTest, ForcedNamesMergeUntilOneIsHeldOrOwned) {
    // The list is comma separated and its names are appended in order while none of them is
    // already held or owned.
    Profile().AddForceBuyList("bench_2,sculpture_1");
    EXPECT_EQ(Profile().mForceBuyNames, (std::vector<std::string>{"bench_2", "sculpture_1"}));
    // bench_2 is already held, so grill is not added.
    Profile().AddForceBuyList("bench_2,grill");
    EXPECT_EQ(Profile().mForceBuyNames.size(), 2u);  // bench_2 is held: nothing more

    Profile().mForceBuyNames.clear();
    Profile().mGardenTools[4].name = "manure_2";
    // grill is added and unlocked in the map shop; manure_2 sits in garden tool slot 4, so merging
    // stops there and barbecue is left out.
    Profile().AddForceBuyList("grill,manure_2,barbecue");
    EXPECT_EQ(Profile().mForceBuyNames, (std::vector<std::string>{"grill"}));
    EXPECT_NE(mConfig->GetMapShop()->FindItem("grill"), nullptr);
}

TEST_F(PlayerProgressTest, ChapterProgressCountsWonLevelsAndGardenItems) {
    // Marks levels 0 to count-1 as won with a total of 1, after clearing any earlier records.
    const auto winLevels = [&](int count) {
        Profile().mLevelRecords.clear();
        for (int id = 0; id < count; ++id) {
            Profile().mLevelRecords[id].total = 1;
        }
    };
    // Fills garden slots 0 to count-1 with type equal to the slot number.
    const auto gardenItems = [&](int count) {
        Profile().mGarden.clear();
        for (int slot = 0; slot < count; ++slot) {
            Profile().mGarden[slot].type = slot;
        }
        Profile().mGarden[99].type = -1;  // not counted
    };
    // In chapter 2 with 15 wins, the percentage goes 25 → 75 → 100 as the garden grows from 4 to 6
    // to 9 items.
    const struct {
        int chapter, wins, items, percent;
    } cases[] = {
        {2, 10, 4, 0}, {2, 15, 4, 25}, {2, 15, 6, 75}, {2, 20, 0, 100},
        {1, 0, 4, 0},  {0, 5, 4, 0},   {5, 45, 9, 0},  {4, 35, 12, 75},
        // More garden than the chapter asks for is a full chapter, less
        // than it began with an empty one.
        {2, 15, 9, 100}, {4, 35, 3, 0},
    };
    for (const auto& c : cases) {
        winLevels(c.wins);
        gardenItems(c.items);
        EXPECT_EQ(Profile().GetChapterProgress(c.chapter), c.percent)
            << c.chapter << " " << c.wins << " " << c.items;
    }
}

TEST_F(PlayerProgressTest, AResultWithoutAPlayerWritesNoScores) {
    LumoTest::WriteFile(DataFile("top.hs"), "Acorn 300 4000\n");
    // Reset leaves no player, so the result must neither touch top.hs nor save a profile file
    // under an empty name.
    Profile().Reset();
    Profile().StoreLevelResult(Win(5, 100));
    EXPECT_EQ(ReadData("top.hs"), "Acorn 300 4000\n");
    EXPECT_FALSE(std::filesystem::exists(DataFile(".pfl")));
}

}  // namespace
