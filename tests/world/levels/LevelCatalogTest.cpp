/*
 * Tests that LevelCatalog reads a levels file into groups keyed by each element's filename and
 * answers lookups by index within a group and by global id, with an empty record for anything
 * outside. They also check that JoinLevelsDir accepts only relative names that stay under the
 * levels folder, and that LevelKindCatalog reads pest and falling-item kinds on first lookup. The
 * fixture builds a kind catalog from two fixture files and the level catalog from it, so events in
 * the levels file resolve their kinds through mKinds. A cost test bounds the time and peak memory
 * of loading and searching many generated levels.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "MeasuredRun.h"
#include "TempDir.h"
#include "world/levels/LevelCatalog.h"
#include "world/levels/LevelKindCatalog.h"

namespace {

using LevelTest::LevelFixture;
using Lumo::LevelCatalog;
using Lumo::LevelDesc;
using Lumo::LevelKindCatalog;

// mLevels is built from mKinds, and members are constructed in declaration order, so mKinds must
// stay declared first.
class LevelCatalogTest : public ::testing::Test {
protected:
    LevelKindCatalog mKinds{LevelFixture("pests.xml"), LevelFixture("falling_items.xml")};
    LevelCatalog mLevels{mKinds};
};

TEST_F(LevelCatalogTest, AnAttributelessLevelReadsTheDefaults) {
    ASSERT_TRUE(mLevels.LoadLevels(LevelFixture("levels.xml")));
    // Index 0 of the garden_1.xml group is a Level with no attributes, so every field below shows
    // the reader's default: -1 for both optional ids, court 1, climate 0.5 and 0.5, restore
    // velocity 0.1 and brightness 0.3.
    LevelDesc level = mLevels.GetLevel(0, "garden_1.xml");
    EXPECT_EQ(level.id, 1);
    EXPECT_EQ(level.global_id, -1);
    EXPECT_EQ(level.court_id, 1);
    EXPECT_EQ(level.open_court_id, -1);
    EXPECT_EQ(level.force_exit, 0);
    EXPECT_TRUE(level.name.empty());
    EXPECT_TRUE(level.force_buy.empty());
    EXPECT_TRUE(level.open_comix.empty());
    EXPECT_FLOAT_EQ(level.wet, 0.5f);
    EXPECT_FLOAT_EQ(level.temp, 0.5f);
    EXPECT_FLOAT_EQ(level.restore_velocity, 0.1f);
    EXPECT_FLOAT_EQ(level.brightness_factor, 0.3f);
    EXPECT_EQ(level.GetTaskCount(), 0);
    EXPECT_EQ(level.filename, "garden_1.xml");
    // Defaults alone do not make a record empty; IsEmpty separates a found level from the record a
    // lookup miss returns.
    EXPECT_FALSE(level.IsEmpty());
}

TEST_F(LevelCatalogTest, AFullLevelReadsEveryPart) {
    ASSERT_TRUE(mLevels.LoadLevels(LevelFixture("levels.xml")));
    LevelDesc level = mLevels.GetLevel(1, "garden_1.xml");
    EXPECT_EQ(level.id, 2);
    EXPECT_EQ(level.global_id, 7);
    EXPECT_EQ(level.name, "Orchard");
    EXPECT_EQ(level.court_id, 3);
    EXPECT_EQ(level.open_court_id, 4);
    EXPECT_EQ(level.force_exit, 1);
    EXPECT_EQ(level.force_buy, "Sprayer");
    EXPECT_EQ(level.open_comix, "intro");
    EXPECT_EQ(level.map_upgrades, (std::vector<std::string>{"Sprayer", "Lamp", "Scarecrow"}));
    EXPECT_FLOAT_EQ(level.wet, 0.7f);
    EXPECT_FLOAT_EQ(level.temp, 0.2f);
    EXPECT_FLOAT_EQ(level.restore_velocity, 0.1f);
    EXPECT_FLOAT_EQ(level.brightness_factor, 0.6f);
    // A high task index clamps to the last task, so asking for task 5 lands on the one at index 1.
    EXPECT_EQ(level.GetTask(5).index, 1);
    EXPECT_EQ(level.num_leafs_to_spawn_locust, 5);
    EXPECT_EQ(level.num_leafs_to_spawn_larva, 6);
    EXPECT_EQ(level.num_fruits_to_spawn_worm, 7);
    EXPECT_EQ(level.num_fruits_to_spawn_raven, 8);
    EXPECT_EQ(level.num_ravens_appear_after_manure, 2);
    EXPECT_EQ(level.num_ravens_appear_after_manure_random_range, 3);
    ASSERT_EQ(level.raven_events.size(), 1u);
    EXPECT_FLOAT_EQ(level.raven_events[0].time, 12.0f);
    EXPECT_EQ(level.raven_events[0].kind.name, "raven");
    ASSERT_EQ(level.generators.size(), 1u);
    EXPECT_EQ(level.generators[0].kind.item_filename, "leaf.xml");
    ASSERT_EQ(level.weather_events.size(), 2u);
    ASSERT_EQ(level.pest_events.size(), 1u);
    EXPECT_FLOAT_EQ(level.pest_events[0].time, 15.0f);
    // The fixture's full level lists no trees, so this part stays empty even though every other
    // part is filled.
    EXPECT_TRUE(level.trees.empty());
}

TEST_F(LevelCatalogTest, GroupsCollectByFileNameAndTellTheSceneReaderPerElement) {
    std::vector<std::string> scenes;
    // The callback fires once per group element in file order, including a second element naming a
    // filename already seen. That element's levels are appended to the existing group rather than
    // replacing it, so garden_1.xml ends with 3 levels.
    ASSERT_TRUE(mLevels.LoadLevels(LevelFixture("levels.xml"),
                                   [&](const std::string& group) { scenes.push_back(group); }));
    EXPECT_EQ(scenes, (std::vector<std::string>{"garden_1.xml", "garden_0.xml", "garden_1.xml"}));
    EXPECT_EQ(mLevels.GetLevelCount("garden_1.xml"), 3);
    EXPECT_EQ(mLevels.GetLevelCount("garden_0.xml"), 1);
    EXPECT_EQ(mLevels.GetLevelCount("garden_9.xml"), 0);
    EXPECT_EQ(mLevels.GetLevel(2, "garden_1.xml").name, "Appended");
    // The appended level reads 0, not the 0.1 that an attributeless level gets.
    EXPECT_FLOAT_EQ(mLevels.GetLevel(2, "garden_1.xml").restore_velocity, 0.0f);
    ASSERT_NE(mLevels.FindGroup("garden_0.xml"), nullptr);
    EXPECT_EQ(mLevels.FindGroup("garden_9.xml"), nullptr);
}

TEST_F(LevelCatalogTest, LevelsOutsideAGroupAnswerTheEmptyRecord) {
    ASSERT_TRUE(mLevels.LoadLevels(LevelFixture("levels.xml")));
    // Negative, one past the end (the group holds 3 levels) and far indexes all answer the empty
    // record, which still carries court_id 1 as its default.
    for (int i : {-1, 3, 1000}) {
        LevelDesc level = mLevels.GetLevel(i, "garden_1.xml");
        EXPECT_TRUE(level.IsEmpty()) << i;
        EXPECT_EQ(level.court_id, 1) << i;
    }
    // An unknown group answers the same empty record.
    EXPECT_TRUE(mLevels.GetLevel(0, "garden_9.xml").IsEmpty());
}

TEST_F(LevelCatalogTest, GlobalIdsSearchGroupsInFileNameOrder) {
    // Both the Orchard level in garden_1.xml and a level in garden_0.xml carry global id 7, and
    // the first match in file-name order wins.
    ASSERT_TRUE(mLevels.LoadLevels(LevelFixture("levels.xml")));
    // garden_0.xml sorts before garden_1.xml although it comes later in the file.
    EXPECT_EQ(mLevels.GetLevelByGlobalId(7).name, "Earlier");
    // An id that no level carries answers the empty record.
    EXPECT_TRUE(mLevels.GetLevelByGlobalId(40).IsEmpty());
}

TEST_F(LevelCatalogTest, AnUnreadableFileAnswersFalseAndLeavesNoLevels) {
    ASSERT_TRUE(mLevels.LoadLevels(LevelFixture("levels.xml")));
    // A failed load also discards what the earlier successful load held, so garden_1.xml falls
    // from 3 levels to 0.
    EXPECT_FALSE(mLevels.LoadLevels(LevelFixture("broken.xml")));
    EXPECT_EQ(mLevels.GetLevelCount("garden_1.xml"), 0);
    // A missing file fails the same way as an unparsable one.
    EXPECT_FALSE(mLevels.LoadLevels(LevelFixture("missing.xml")));
}

TEST(LevelsDirTest, JoinsPlainNamesAndRefusesNamesThatLeaveTheFolder) {
    std::string path;
    EXPECT_TRUE(LevelCatalog::JoinLevelsDir("garden_1.xml", path));
    EXPECT_EQ(path, "data\\levels\\garden_1.xml");
    EXPECT_TRUE(LevelCatalog::JoinLevelsDir("items\\leaf.xml", path));
    EXPECT_EQ(path, "data\\levels\\items\\leaf.xml");
    // Refused: absolute paths with either slash, a drive-qualified name, and any name whose ..
    // parts climb above the folder, including ones mixed with forward slashes.
    for (const char* name : {"/etc/passwd", "\\abs.xml", "C:\\x.xml", "..\\secret.xml",
                             "items/../../x.xml", "a\\..\\..\\b"}) {
        EXPECT_FALSE(LevelCatalog::JoinLevelsDir(name, path)) << name;
        // The output is cleared on refusal, so a path left over from the earlier success cannot be
        // used by mistake.
        EXPECT_TRUE(path.empty()) << name;
    }
}

TEST(LevelKindCatalogTest, PestKindsReadSlotsAndDefaults) {
    LevelKindCatalog kinds(LevelFixture("pests.xml"), LevelFixture("falling_items.xml"));
    Lumo::PestDesc worm = kinds.FindPestDesc("worm");
    // A name lookup returns the first kind with that name in file order.
    EXPECT_EQ(worm.type, 0);  // the first of two kinds named "worm"
    EXPECT_FLOAT_EQ(worm.health, 2.0f);
    EXPECT_FLOAT_EQ(worm.move_speed, 30.0f);
    EXPECT_FLOAT_EQ(worm.eat_time, 4.0f);
    EXPECT_EQ(worm.images[0], "worm_crawl");
    // Slots 16 and -1 are skipped; an Image without image_id keeps the slot.
    EXPECT_EQ(worm.images[15], "worm_die");
    // Only slots 0 and 15 are filled; the skipped out-of-range slots do not land in any slot in
    // between.
    for (int slot = 1; slot < 15; ++slot) {
        EXPECT_TRUE(worm.images[slot].empty()) << slot;
    }
    Lumo::PestDesc raven = kinds.FindPestDesc("raven");
    EXPECT_EQ(raven.type, 3);
    EXPECT_FLOAT_EQ(raven.health, 1.0f);
    EXPECT_FLOAT_EQ(raven.move_speed, 10.0f);
    EXPECT_FLOAT_EQ(raven.eat_time, 1.0f);
}

TEST(LevelKindCatalogTest, UnknownNamesAnswerTheEmptyRecords) {
    LevelKindCatalog kinds(LevelFixture("pests.xml"), LevelFixture("falling_items.xml"));
    // Names match case-sensitively, so Worm finds nothing even though worm exists.
    Lumo::PestDesc pest = kinds.FindPestDesc("Worm");
    EXPECT_TRUE(pest.IsEmpty());
    // The empty records carry type 4 for pests and 7 for falling items, not 0.
    EXPECT_EQ(pest.type, 4);
    EXPECT_FLOAT_EQ(pest.health, 0.0f);
    Lumo::FallingItemDesc item = kinds.FindFallingItemDesc("ghost");
    EXPECT_TRUE(item.IsEmpty());
    EXPECT_EQ(item.type, 7);
    Lumo::FallingItemDesc spray = kinds.FindFallingItemDesc("spray");
    EXPECT_EQ(spray.type, 1);
    EXPECT_EQ(spray.id, 2);
    EXPECT_EQ(spray.item_filename, "spray.xml");
    // An Item without attributes is a kind of type 0 with an empty name, not
    // the empty record.
    EXPECT_FALSE(kinds.FindFallingItemDesc("").IsEmpty());
}

// A failed read leaves the catalog unloaded, so the next lookup reads the file again; after the
// first successful read the kinds are kept.
TEST(LevelKindCatalogTest, AFileThatCannotBeReadIsTriedAgainByTheNextLookup) {
    LumoTest::TempDir dir;
    std::string pests = (dir / "pests.xml").string();
    LevelKindCatalog kinds(pests, (dir / "falling_items.xml").string());
    // The temporary folder starts without pests.xml, so this first lookup cannot read anything.
    EXPECT_TRUE(kinds.FindPestDesc("worm").IsEmpty());
    LumoTest::WriteFile(pests, R"(<Pests><Pest name="worm" type="0"/></Pests>)");
    EXPECT_EQ(kinds.FindPestDesc("worm").type, 0);
    // Once loaded, the kinds stay: a changed file is not read again.
    LumoTest::WriteFile(pests, R"(<Pests><Pest name="worm" type="2"/></Pests>)");
    EXPECT_EQ(kinds.FindPestDesc("worm").type, 0);
}

// Unparsable files behave like absent ones: every lookup answers an empty record.
TEST(LevelKindCatalogTest, BrokenFilesGiveNoKinds) {
    LevelKindCatalog kinds(LevelFixture("broken.xml"), LevelFixture("broken.xml"));
    EXPECT_TRUE(kinds.FindPestDesc("worm").IsEmpty());
    EXPECT_TRUE(kinds.FindFallingItemDesc("leaf").IsEmpty());
}

// Events name their kinds through an index, and levels are found by global id
// through one: 20,000 levels of pest events naming the kinds of a file of
// 40,000 pests, each level then looked up, took seconds when every event and
// every lookup walked the lists.
TEST(LevelCatalogCostTest, EventsNamingManyKindsAndLookupsByIdGrowWithTheFiles) {
    // Level i's single event names pest p(39999 - i), so the lookups reach across the whole pest
    // list in reverse; level 0, for example, names p39999.
    constexpr int kPests = 40000;
    constexpr int kLevels = 20000;
    LumoTest::TempDir dir;
    std::string pests = "<Pests>";
    for (int i = 0; i < kPests; ++i) {
        pests += "<Pest name=\"p" + std::to_string(i) + "\" type=\"1\"/>";
    }
    LumoTest::WriteFile(dir / "pests.xml", pests + "</Pests>");
    LumoTest::WriteFile(dir / "items.xml", "<FallingItems/>");
    std::string levels = "<Levels filename=\"g.xml\">";
    for (int i = 0; i < kLevels; ++i) {
        levels += "<Level global_id=\"" + std::to_string(i) + "\"><Events><Event pest=\"p" +
                  std::to_string(kPests - 1 - i) + "\"/></Events></Level>";
    }
    LumoTest::WriteFile(dir / "levels.xml", levels + "</Levels>");
    // The kind catalog, the load and all 20,000 id lookups run inside the measured lambda under a
    // 3-second limit, so reading the pest file counts toward the time too.
    const LumoTest::MeasuredRun run = LumoTest::RunMeasured(
        [&dir] {
            LevelKindCatalog kinds((dir / "pests.xml").string(), (dir / "items.xml").string());
            LevelCatalog catalog(kinds);
            if (!catalog.LoadLevels((dir / "levels.xml").string())) {
                return false;
            }
            for (int i = 0; i < kLevels; ++i) {
                const LevelDesc level = catalog.GetLevelByGlobalId(i);
                // Each check confirms that the id lookup found the right level and that its one
                // event resolved to the reversed pest name.
                if (level.global_id != i || level.pest_events.size() != 1 ||
                    level.pest_events[0].kind.name != "p" + std::to_string(kPests - 1 - i)) {
                    return false;
                }
            }
            return true;
        },
        std::chrono::seconds(3));
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.result);
    // Peak memory must stay under 256 MiB, since 256 shifted left by 20 bits is 256 × 1,048,576
    // bytes.
    EXPECT_LT(run.peakBytes, size_t{256} << 20) << run.peakBytes;
}

}  // namespace
