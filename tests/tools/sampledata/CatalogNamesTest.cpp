/*
 * Checks the sample-data catalog name list and the picture recipe table. It loads the checked-in
 * catalog and compares its counts and chosen rows. It also writes small files into a fresh TempDir
 * to check error texts and forward references, and matches names against glob patterns. Each
 * malformed case gets its own folder, so no file carries over between cases.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "CatalogNames.h"
#include "GeneratorRun.h"
#include "PictureTable.h"
#include "TempDir.h"

namespace {

using SampleData::CatalogNames;

// The checked-in catalog, shared by the first and last tests.
std::string CatalogFile() {
    return SampleTest::Inputs() + "/catalog/names.txt";
}

TEST(CatalogNamesTest, HoldsTheGroupTableOfTheCatalog) {
    CatalogNames names;
    ASSERT_TRUE(names.Load(CatalogFile())) << names.Error();
    // Checked before any indexing below, which reaches entry 1410; the three kinds sum to 1,360 +
    // 45 + 6 = 1,411.
    ASSERT_EQ(names.Entries().size(), 1411u);
    std::map<std::string, int> kinds;
    for (const auto& e : names.Entries()) {
        ++kinds[e.kind];
    }
    EXPECT_EQ(kinds["image"], 1360);  // 1,335 in groups + the 25 skin pictures
    EXPECT_EQ(kinds["sound"], 45);
    EXPECT_EQ(kinds["font"], 6);

    struct Row {
        const char* group;
        int firstId, homeCount, listedCount;
    };
    // The expected first ids are running sums of the home counts before them, for example 25 + 97
    // = 122 for LoadingScreen. All home counts together give 1,411.
    const Row rows[] = {
        {"-", 0, 25, 0},           {"Init", 25, 97, 7},         {"LoadingScreen", 122, 20, 1},
        {"Particles", 142, 13, 0}, {"MapScreen", 155, 292, 13}, {"MainMenuScreen", 447, 55, 4},
        {"Levels", 502, 127, 10},  {"Game", 629, 782, 110},     {"Animation", -1, 0, 0}};
    ASSERT_EQ(names.Groups().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto& g = names.Groups()[i];
        SCOPED_TRACE(rows[i].group);
        EXPECT_EQ(g.name, rows[i].group);
        EXPECT_EQ(static_cast<int>(g.homeIds.size()), rows[i].homeCount);
        EXPECT_EQ(static_cast<int>(g.listedIds.size()), rows[i].listedCount);
        // Animation owns no names, so its -1 skips front(), which must not be called on an empty
        // vector.
        if (rows[i].firstId >= 0) {
            EXPECT_EQ(g.homeIds.front(), rows[i].firstId);
        }
    }

    // Telling rows: id, name, kind and home group.
    struct Telling {
        int id;
        const char* name;
        const char* kind;
        const char* home;
    };
    const Telling telling[] = {{0, "IMAGE_GUI_PLUS", "image", "-"},
                               {24, "IMAGE_GUI_COMBOBOX_BTN", "image", "-"},
                               {25, "FONT_DEFAULT", "font", "Init"},
                               {31, "CUSTOM_POINTER", "image", "Init"},
                               {90, "SOUND_button_press", "sound", "Init"},
                               {122, "load_background", "image", "LoadingScreen"},
                               {155, "SOUND_new_map_level", "sound", "MapScreen"},
                               {448, "dog_head", "image", "MainMenuScreen"},
                               {537, "back_level1_trees_river_1", "image", "Levels"},
                               {1376, "SOUND_bonus_leaf_put", "sound", "Game"},
                               {1410, "SOUND_ticking", "sound", "Game"}};
    for (const Telling& t : telling) {
        // Entries are indexed by id, so this is the entry whose id is t.id.
        const auto& e = names.Entries()[t.id];
        EXPECT_EQ(e.name, t.name);
        EXPECT_EQ(e.kind, t.kind) << t.name;
        EXPECT_EQ(e.home, t.home) << t.name;
    }
    // "dog_head" lives in MainMenuScreen's range but LoadingScreen lists it too.
    EXPECT_EQ(names.Groups()[2].listedIds, std::vector<int>{448});
}

TEST(CatalogNamesTest, RejectsMalformedFilesNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"image orphan\n", "line 1: a name needs a home group"},
        {"home A\nimage x\nimage x\n", "line 3: name listed twice: x"},
        {"home A\nimage x\nhome B\nlists A y\n", "line 4: y is not a name of group A"},
        {"home A\n\nbogus x\n", "line 3: unknown word bogus"},
        {"home\n", "line 1: home without a group name"},
    };
    for (const Case& c : cases) {
        LumoTest::TempDir dir;
        LumoTest::WriteFile(dir / "names.txt", c.text);
        CatalogNames names;
        EXPECT_FALSE(names.Load((dir / "names.txt").string())) << c.text;
        EXPECT_NE(names.Error().find(c.error), std::string::npos) << names.Error();
    }
}

TEST(CatalogNamesTest, AGroupMayListNamesOfALaterGroup) {
    LumoTest::TempDir dir;
    // Ids follow file order, so s is 0 and b is 1. The whole-line comment and the trailing comment
    // are skipped, and B's name b resolves even though A lists it before B is declared.
    LumoTest::WriteFile(dir / "names.txt",
                        "# comment\nhome A\nsound s # trailing\nlists B b\nhome B\nimage b\n");
    CatalogNames names;
    ASSERT_TRUE(names.Load((dir / "names.txt").string())) << names.Error();
    EXPECT_EQ(names.Groups()[0].listedIds, std::vector<int>{1});
    EXPECT_EQ(names.Entries()[1].home, "B");
}

TEST(PictureTableTest, GlobPatternsMatchWholeNames) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // A pattern must cover the whole name: '?' is exactly one character and '*' any run, even an
    // empty one. So "num?" misses "num10", and "a*b*c" needs the final c.
    const Case cases[] = {{"apple_fr_*", "apple_fr_0_2", true},
                          {"LEAF*", "LEAFOVARY0", true},
                          {"grass_*", "grassss_01", false},
                          {"num?", "num7", true},
                          {"num?", "num10", false},
                          {"*_lf_*", "Pear_lf_0_1", true},
                          {"b?_bush_*", "b1_bush_01", true},
                          {"*", "", true},
                          {"a*b*c", "axxbyyc", true},
                          {"a*b*c", "axxbyy", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(SampleData::GlobMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    }
}

TEST(PictureTableTest, RejectsMalformedLines) {
    const char* const lines[] = {"apple fruit\n", "apple fruit 0x40\n",
                                 "apple fruit 40x40 frames=0\n", "apple fruit 400x40 frames=20\n",
                                 "apple fruit 4000x4000\n"};
    for (const char* text : lines) {
        LumoTest::TempDir dir;
        LumoTest::WriteFile(dir / "pictures.txt", std::string("# recipes\n") + text);
        SampleData::PictureTable table;
        EXPECT_FALSE(table.Load((dir / "pictures.txt").string())) << text;
        EXPECT_NE(table.Error().find("line 2"), std::string::npos) << table.Error();
    }
}

// Every picture of the catalog is drawn by a recipe chosen for its name, never
// by the table's last catch-all line.
TEST(PictureTableTest, EveryCatalogPictureHasARecipeChosenByName) {
    CatalogNames names;
    ASSERT_TRUE(names.Load(CatalogFile())) << names.Error();
    SampleData::PictureTable table;
    ASSERT_TRUE(table.Load(SampleTest::Inputs() + "/art/pictures.txt"))
        << table.Error();
    for (const auto& e : names.Entries()) {
        if (e.kind != "image") {
            continue;
        }
        // A null rule stops the test at once. A rule whose pattern is "*" is the table's catch-all
        // line, which means the name found no recipe of its own.
        const SampleData::PictureRule* rule = table.Match(e.name);
        ASSERT_NE(rule, nullptr) << e.name;
        EXPECT_NE(rule->pattern, "*") << e.name;
    }
}

}  // namespace
