// A new player's first level, the whole game headless: the real application
// on a fake clock with the sample data boots in a fresh home, names
// "Tester", plays level 0 to its win, buys and places the bench on the map
// and quits from the main menu. What the profile, the score table and the
// settings hold afterwards is checked, and a second start finds it all.
// The same first level, recorded once as a demo, is kept with its log and
// the files it wrote; its replay must log the same and write the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FirstLevelPlayThrough.h"
#include "GameRunSupport.h"
#include "TextPatterns.h"
#include "catalog/ResCatalog.h"
#include "game/config/ConfigMgr.h"
#include "game/config/ShopCatalogue.h"
#include "game/map/Comix.h"
#include "game/map/MapPictures.h"
#include "game/map/MapScreen.h"
#include "game/menu/ChangePlayer.h"
#include "game/menu/MainMenuScreen.h"
#include "game/menu/MovingButtonWidget.h"
#include "game/profile/HighScores.h"
#include "game/profile/PlayerProfile.h"
#include "platform/files/UserFolders.h"

namespace {

namespace fs = std::filesystem;
using Lumo::PlayerProfile;
using LumoTest::DemoMode;
using LumoTest::FirstLevelScript;
using LumoTest::ObservedGame;

// The names levels.xml unlocks at the win of level 0 (map and game shop).
std::set<std::string> UnlocksOfLevelZero() {
    const std::string text =
        LumoTest::ReadFile(Lumo::Platform::ProgramFolder() + "properties/levels.xml");
    std::set<std::string> names;
    const std::optional<std::string> body = LumoTest::FirstMatchGroup(
        text, "<Level [^>]*global_id=\"0\"[^>]*>([\\s\\S]*?)</Level>");
    if (!body) {
        ADD_FAILURE() << "levels.xml has no level 0";
        return names;
    }
    for (const std::string& attributes :
         LumoTest::MatchGroups(*body, "<new_upgrades([^/>]*)/?>")) {
        for (const std::string& name :
             LumoTest::MatchGroups(attributes, "(?:map|game)=\"([^\"]+)\"")) {
            names.insert(name);
        }
    }
    return names;
}

// The score table holds the line (beside the seed table's lines).
::testing::AssertionResult HoldsPlayer(const std::vector<Lumo::HighScoreEntry>& table,
                                       const Lumo::HighScoreEntry& line) {
    std::string rows;
    for (const Lumo::HighScoreEntry& row : table) {
        if (row == line) {
            return ::testing::AssertionSuccess();
        }
        rows += " (" + row.name + " " + std::to_string(row.money) + " " +
                std::to_string(row.record) + ")";
    }
    return ::testing::AssertionFailure()
           << "no (" << line.name << " " << line.money << " " << line.record << ") among" << rows;
}

std::string SettingsText(const LumoTest::FreshHome& home) {
    return LumoTest::ReadFile(home / "config/Vantok/LumoAppFramework/FenwoldGame.settings");
}

TEST(FirstLevelRunTest, ANewPlayerWinsTheFirstLevelBuysTheBenchAndFindsItAllAtTheNextStart) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    PlayerProfile& profile = PlayerProfile::GetInstance();
    Lumo::ShopItem bench;
    int benchSlot = -1;
    {
        ObservedGame game;
        game.StartUp();
        LumoTest::GardenPlayer hand(game);
        FirstLevelScript script(game, &hand);
        ASSERT_TRUE(script.PlayToTheMapAfterTheWin());
        const Lumo::ShopItem* sold = Lumo::ConfigMgr::CurrentMapShop()->FindItem("bench_1");
        ASSERT_NE(sold, nullptr);
        bench = *sold;
        // The score table is written at the level's result, before the
        // purchase.
        std::vector<Lumo::HighScoreEntry> table;
        ASSERT_TRUE(Lumo::HighScores::Read(home.GameFolder().string() + "/",
                                           (home / "none/").string(), table));
        ASSERT_TRUE(script.BuyAndPlaceTheBench(benchSlot));
        ASSERT_TRUE(script.LeaveThroughTheMainMenu());
        const std::vector<std::string> log = game.Finish();
        SCOPED_TRACE(LumoTest::Joined(log));

        // Boot: logo, loading, main menu, then the name window and the
        // player's file.
        std::vector<std::string> screens;
        for (const std::string& line : log) {
            const std::string what = LumoTest::WhatOf(line);
            if (what.rfind("start ", 0) == 0 && screens.size() < 3) {
                screens.push_back(what);
            }
        }
        EXPECT_EQ(screens, (std::vector<std::string>{"start 5", "start 1", "start 2"}));
        for (const char* seen :
             {"window SelectPlayerNameWindow", "file data/Omberlu/Fenwold/Tester.pfl",
              "window StartLevelWindow", "text level_complete", "window Statistic",
              "sound SOUND_new_map_level", "window ExitToMainMenuMessage", "window QuitMessage",
              "file data/Omberlu/Fenwold/top.hs"}) {
            EXPECT_GT(LumoTest::CountLines(log, seen), 0) << seen;
        }
        EXPECT_EQ(LumoTest::CountLines(log, "fatal"), 0) << "the run logged a fatal error";
        // A fatal error would have left the process with its own code; the
        // quit ends the loop normally, so the program returns 0.
        EXPECT_TRUE(game.mShutdown) << "the quit and its yes did not end the run";
        ASSERT_TRUE(profile.IsLevelWon(0)) << "level 0 is not won after the run";
        const int total = profile.mLevelRecords.at(0).total;
        EXPECT_GT(total, 0) << "level 0 stored no total";
        EXPECT_TRUE(HoldsPlayer(table, {total, "Tester", 6000}));
    }
    EXPECT_NE(SettingsText(home).find("LastPlayer"), std::string::npos)
        << "no LastPlayer in the settings: " << SettingsText(home);
    EXPECT_NE(SettingsText(home).find("Tester"), std::string::npos)
        << "Tester is not named in the settings: " << SettingsText(home);

    // What the player's file holds after the run.
    LumoTest::ResetProfile();
    ASSERT_TRUE(profile.Load(L"Tester")) << "Tester.pfl does not load";
    ASSERT_TRUE(profile.IsLevelWon(0)) << "Tester.pfl does not hold level 0 as won";
    EXPECT_EQ(profile.mMoney, profile.mLevelRecords.at(0).total - bench.cost)
        << "money after the bench: level 0's total " << profile.mLevelRecords.at(0).total
        << ", the bench's cost " << bench.cost;
    std::set<std::string> unlocked(profile.mUnlockedMapItems.begin(),
                                   profile.mUnlockedMapItems.end());
    unlocked.insert(profile.mUnlockedGameItems.begin(), profile.mUnlockedGameItems.end());
    std::set<std::string> expected = UnlocksOfLevelZero();
    // A new player starts with the bench and the first devices.
    for (const char* starter : {"bench_1", "watering_device_lvl0", "watering_device_lvl2",
                                "heating_lamp_lvl0", "heating_lamp_lvl2"}) {
        expected.insert(starter);
    }
    EXPECT_EQ(unlocked, expected) << "the unlocked names differ from levels.xml's";
    EXPECT_EQ(profile.mMustBuySlot, -1) << "a must-buy slot is still pending";
    const Lumo::ShopItem* placed = profile.FindGardenItem(benchSlot);
    ASSERT_NE(placed, nullptr) << "slot " << benchSlot << " holds nothing";
    EXPECT_EQ(placed->mapImage, bench.mapImage)
        << "slot " << benchSlot << " holds another map picture than the bench's";
    EXPECT_EQ(std::make_pair(placed->type, placed->purp), std::make_pair(bench.type, bench.purp))
        << "(type, purp) of the item in slot " << benchSlot;
    std::vector<Lumo::HighScoreEntry> table;
    ASSERT_TRUE(
        Lumo::HighScores::Read(home.GameFolder().string() + "/", (home / "none/").string(), table))
        << "top.hs does not read";
    EXPECT_TRUE(HoldsPlayer(table, {profile.mLevelRecords.at(0).total, "Tester", 6000}));
    const std::vector<std::pair<int, int>> trees = profile.mLevelRecords.at(0).trees;
    EXPECT_FALSE(trees.empty()) << "level 0 stored no trees";

    // The next start loads Tester without asking, and the map shows land 1
    // as the current land and the trees of level 0.
    LumoTest::ResetProfile();
    ObservedGame again;
    again.StartUp();
    Lumo::MainMenuScreen* menu = again.GetMainMenuScreen();
    ASSERT_TRUE(again.StepUntil([&] {
        return again.Shows(menu) && menu->GetPendingButton() == -1 && again.mUpdateCount > 1200;
    })) << "the second start never rested on the main menu";
    EXPECT_EQ(LumoTest::CountLines(again.mLog, "window SelectPlayerNameWindow"), 0)
        << "the second start asked for a name";
    EXPECT_FALSE(menu->HasChild(menu->GetChangePlayer()))
        << "the second start left the player window open";
    EXPECT_TRUE(profile.GetName() == L"Tester") << "the second start did not load Tester";
    LumoTest::GardenPlayer(again).ClickOn(*menu->GetMovingButton(Lumo::MainMenuScreen::PLAY));
    Lumo::MapScreen* map = again.GetMapScreen();
    ASSERT_TRUE(again.StepUntil([&] { return again.Shows(map) && again.mUpdateCount % 60 == 0; }))
        << "play on the second start never showed the map";
    ASSERT_TRUE(again.StepUpdates(60));
    EXPECT_FALSE(map->HasChild(map->GetComix())) << "the map showed a comic again";
    int x = 0;
    int y = 0;
    ASSERT_TRUE(LumoTest::OpaquePointOf(*map, 1, x, y)) << "land 1 has no opaque point";
    EXPECT_NE(map->LandAt(x, y), -1) << "land 1 is not open as the current land";
    ASSERT_TRUE(LumoTest::OpaquePointOf(*map, 2, x, y)) << "land 2 has no opaque point";
    EXPECT_EQ(map->LandAt(x, y), -1) << "land 2 is open before level 1 is won";
    std::multiset<std::string> drawn;
    for (const Lumo::MapScreen::DrawEntry& entry : map->GetDrawList()) {
        drawn.insert(Lumo::ResCatalog::GetNameByResource(entry.image));
    }
    for (const auto& [kind, full] : trees) {
        EXPECT_GT(drawn.count(Lumo::MapPictures::TreeImageName(kind, full != 0)), 0u)
            << "the map does not draw the tree " << kind << (full != 0 ? " (full)" : "");
    }
    again.Finish();
}

// The golden demo: the demo, the log and the files of the first level
// (boot to the map after the win), kept under tests/data/game.
fs::path GoldenFolder() {
    const char* fixtures = std::getenv("FENWOLD_TEST_DATA");
    return fs::path(fixtures != nullptr ? fixtures : "tests/fixtures").parent_path() / "data/game";
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The replayed file holds the recorded bytes; otherwise names the first
// offset where they part.
::testing::AssertionResult SameBytes(const std::string& recorded, const std::string& replayed) {
    const size_t common = std::min(recorded.size(), replayed.size());
    size_t at = 0;
    while (at < common && recorded[at] == replayed[at]) {
        ++at;
    }
    if (at == common && recorded.size() == replayed.size()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "the bytes part at offset " << at << " of " << recorded.size() << " recorded and "
           << replayed.size() << " replayed";
}

// Runs the first level from a fresh home; answers the log.
std::vector<std::string> RunFirstLevel(DemoMode mode, const fs::path& demo) {
    ObservedGame game(LumoTest::DemoSwitches(mode, demo));
    game.StartUp();
    LumoTest::GardenPlayer hand(game);
    FirstLevelScript script(game, mode == DemoMode::kRecord ? &hand : nullptr);
    EXPECT_TRUE(script.PlayToTheMapAfterTheWin());
    return game.Finish();
}

TEST(FirstLevelRunTest, TheRecordedFirstLevelReplaysToTheSameLogAndTheSameFiles) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    const fs::path golden = GoldenFolder();
    const char* update = std::getenv("FENWOLD_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        LumoTest::FreshHome home;
        fs::create_directories(golden);
        const std::vector<std::string> log = RunFirstLevel(DemoMode::kRecord, home / "first.dmo");
        LumoTest::WriteFile(golden / "first_level.log", LumoTest::Joined(log));
        for (const char* file : {"Tester.pfl", "top.hs"}) {
            fs::copy_file(home.GameFolder() / file, golden / file,
                          fs::copy_options::overwrite_existing);
        }
        fs::copy_file(home / "first.dmo", golden / "first_level.dmo",
                      fs::copy_options::overwrite_existing);
    }
    // With the sample data at hand the golden files must be there too.
    for (const char* file : {"first_level.dmo", "first_level.log", "Tester.pfl", "top.hs"}) {
        ASSERT_TRUE(fs::exists(golden / file))
            << "no golden " << file << " in " << golden << " (FENWOLD_UPDATE_GOLDEN=1 records it)";
    }
    LumoTest::FreshHome home;
    const std::vector<std::string> replayed =
        RunFirstLevel(DemoMode::kPlay, golden / "first_level.dmo");
    EXPECT_TRUE(LumoTest::SameLog(Lines(LumoTest::ReadFile(golden / "first_level.log")), replayed));
    for (const char* file : {"Tester.pfl", "top.hs"}) {
        EXPECT_TRUE(SameBytes(LumoTest::ReadFile(golden / file),
                              LumoTest::ReadFile(home.GameFolder() / file)))
            << file << " differs from the one the recording wrote";
    }
}

}  // namespace
