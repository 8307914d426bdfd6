// What the play screen's start and a level's start read of the data files
// that name other files: each file once a load however often it is named,
// and each error once a load however often it comes. The screen runs on the
// real application and file layer, in a copy of the sample set's data files
// with crafted ones in their place.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CraftedWorldFixture.h"
#include "FileOpenCounter.h"
#include "MeasuredRun.h"
#include "TempDir.h"
#include "TextPatterns.h"
#include "game/play/GameScreen.h"

namespace {

namespace fs = std::filesystem;

using LumoTest::Occurrences;
using PlayScreenTest::AddToFallingItems;
using PlayScreenTest::AddToFirstScene;
using PlayScreenTest::RootsOfType;

// The text repeated until it holds the bytes.
std::string Repeated(const std::string& text, size_t bytes) {
    std::string out;
    while (out.size() < bytes) {
        out += text;
    }
    return out;
}

// The crafted world's play screen, and a measured load.
class LevelFileReadsTest : public PlayScreenTest::CraftedWorldFixture {
protected:
    // Runs the load in a measured child: it must succeed and hold less than
    // mostBytes at its peak. What it reads is counted by the opens each test
    // checks after it.
    void ExpectACheapLoad(const std::function<bool()>& load, size_t mostBytes) {
        const LumoTest::MeasuredRun run = LumoTest::RunMeasured(load);
        ASSERT_TRUE(run.ended);
        EXPECT_TRUE(run.result);
        EXPECT_LT(run.peakBytes, mostBytes) << run.peakBytes;
    }
};

// A trees.xml that holds no tree kind was read again for every tree the
// group scenes place and every tree a level makes: 78 times at each level
// start with the sample levels, 18.6 s for a file of 1 MB. It is read once a
// load, and what it held kept until the next level start reads it again.
TEST_F(LevelFileReadsTest, ATreesFileWithoutKindsIsReadOnceALoad) {
    LumoTest::WriteFile(
        mData / "properties/trees.xml",
        "<Trees>" + Repeated("<Note text=\"no tree here\"/>", 256 << 10) + "</Trees>");
    ExpectACheapLoad([&] { return StartTheFirstLevel() && mScreen->StartLevel(1); },
                     size_t{64} << 20);

    {
        LumoTest::FileOpenCounter opens(mData / "properties/trees.xml");
        MakeScreen();
        EXPECT_EQ(opens.Opens(), 1);
    }
    for (const int level : {0, 1}) {
        LumoTest::FileOpenCounter opens(mData / "properties/trees.xml");
        ASSERT_TRUE(mScreen->StartLevel(level));
        EXPECT_EQ(opens.Opens(), 1) << "level " << level;
    }
    EXPECT_TRUE(mApp.boxes.empty()) << mApp.boxes.front();
}

// The name spelt in many ways a player's file system takes for the same
// file: letters in either case, "./" and doubled separators in front.
std::string Spelling(const std::string& name, int variant) {
    std::string spelt = name;
    for (size_t i = 0; i < spelt.size(); ++i) {
        if (((variant >> (i % 8)) & 1) != 0) {
            spelt[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(spelt[i])));
        }
    }
    const char* const fronts[] = {"", "./", ".//", "./.\\"};
    return fronts[(variant / 256) % 4] + spelt;
}

// A trunk of the sample apple tree holding that many of its leaves.
std::string TrunkOfAppleLeaves(int leaves) {
    std::string shapes;
    for (int i = 0; i < leaves; ++i) {
        shapes += "<Shape template_id=\"1002\" id=\"" + std::to_string(i + 2) + "\" x=\"" +
                  std::to_string(i % 90) + "\"/>";
    }
    return "<Shapes><Shape template_id=\"1000\" id=\"1\"><SubShapes>" + shapes +
           "</SubShapes></Shape></Shapes>";
}

// The apple tree's kind naming one phase file of 4,000 leaves 400 times,
// each time spelt another way. Each spelling was read and its 4,000 shapes
// kept, 1.6 million in all, and only then were the tree's phases found too
// large to copy. The file is read once, and the tree is left out, with one
// error box, as soon as its phases would not fit.
TEST_F(LevelFileReadsTest, APhaseFileSpeltManyWaysIsReadOnceAndCheckedBeforeItIsCopied) {
    std::string phases;
    for (int i = 0; i < 400; ++i) {
        phases += "<Phase filename=\"" + Spelling("big_phase.xml", i * 37) + "\"/>";
    }
    LumoTest::WriteFile(
        mData / "properties/trees.xml",
        "<Trees><Tree name=\"Apple-tree\" tree_templ=\"Apple-tree\">" + phases + "</Tree></Trees>");
    LumoTest::WriteFile(mData / "data/trees/big_phase.xml", TrunkOfAppleLeaves(4000));
    ExpectACheapLoad([&] { return StartTheFirstLevel(); }, size_t{64} << 20);

    MakeScreen();
    mApp.boxes.clear();
    LumoTest::FileOpenCounter opens(mData / "data/trees/big_phase.xml");
    ASSERT_TRUE(mScreen->StartLevel(0));
    EXPECT_EQ(opens.Opens(), 1);
    EXPECT_EQ(RootsOfType(*mScreen, Lumo::titem_templ::kTree), 0);
    ASSERT_EQ(mApp.boxes.size(), 1u);
    EXPECT_NE(mApp.boxes[0].find("a \"Apple-tree\" tree is left out"), std::string::npos)
        << mApp.boxes[0];
}

// 2,000 apple trees placed in a level's scene: what the scene's trees may
// hold stops them after some hundreds, and each tree left out showed an
// error box of its own, 1,700 boxes one after another before the level
// could start. The level's start shows one; the others go to the log.
TEST_F(LevelFileReadsTest, ALevelStartShowsOneErrorBoxHoweverManyTreesItLeavesOut) {
    AddToFirstScene(mData.Path(), PlayScreenTest::AppleTrees(2000));
    std::string log;
    ASSERT_TRUE(StartTheFirstLevelLogging(log));
    const int made = RootsOfType(*mScreen, Lumo::titem_templ::kTree);
    EXPECT_GT(made, 13);
    EXPECT_LT(made, 2013);
    ASSERT_EQ(mApp.boxes.size(), 1u);
    EXPECT_NE(mApp.boxes[0].find("tree is left out"), std::string::npos) << mApp.boxes[0];
    EXPECT_EQ(Occurrences(log, "tree is left out"), 2013 - made - 1);
}

// A level scene of 400 falling leaves whose item file holds 1,000 pictures:
// each leaf read the file again and took all its pictures, 400,000 level
// items (2 GB for a 70 KB scene and a 76 KB item file); and an item file
// holding a falling item of its own kind made the level start recurse until
// the program crashed. The file is read once a load, each copy of it is paid
// for before it is made, and the leaves past what the load may hold are
// left out with one error box; a scene that would be copied inside its own
// copy is refused there, with one error box.
TEST_F(LevelFileReadsTest, FallingItemsReadTheirItemFileOnceAndCopyItWithinTheLoad) {
    std::string leaves;
    for (int i = 0; i < 400; ++i) {
        leaves += "<Shape str_id=\"leaf\" item_type=\"6\" layer_idx=\"3\" x=\"" +
                  std::to_string(100 + i) + "\" y=\"100\"/>";
    }
    AddToFirstScene(mData.Path(), leaves);
    std::string pictures;
    for (int i = 0; i < 1000; ++i) {
        pictures += "<Shape str_id=\"leaf_down_apple\" item_type=\"0\" x=\"" +
                    std::to_string(i % 50) + "\"/>";
    }
    const struct {
        const char* what;
        std::string itemFile;
        bool leftOut;
        const char* box;
    } cases[] = {
        {"an item file of 1,000 pictures",
         "<Shapes><Shape str_id=\"leaf_down_apple\" item_type=\"0\"><SubShapes>" + pictures +
             "</SubShapes></Shape></Shapes>",
         true, "fall_leaf.lvl\" is left out"},
        {"an item file holding a falling leaf of its own kind",
         "<Shapes><Shape str_id=\"leaf_down_apple\" item_type=\"0\"><SubShapes>"
         "<Shape str_id=\"leaf\" item_type=\"6\"/></SubShapes></Shape></Shapes>",
         false, "fall_leaf.lvl\" holds itself through the falling items of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LumoTest::WriteFile(mData / "data/levels/fall_leaf.lvl", c.itemFile);
        ExpectACheapLoad([&] { return StartTheFirstLevel(); }, size_t{128} << 20);

        MakeScreen();
        mApp.boxes.clear();
        LumoTest::FileOpenCounter opens(mData / "data/levels/fall_leaf.lvl");
        ASSERT_TRUE(mScreen->StartLevel(0));
        EXPECT_EQ(opens.Opens(), 1);
        const int falling = RootsOfType(*mScreen, Lumo::titem_templ::kFallingItem);
        if (c.leftOut) {
            EXPECT_LT(falling, 400);
        } else {
            EXPECT_EQ(falling, 400);
        }
        ASSERT_EQ(mApp.boxes.size(), 1u);
        EXPECT_NE(mApp.boxes[0].find(c.box), std::string::npos) << mApp.boxes[0];
    }
}

// The falling items' scenes "nest_0.lvl" to "nest_<count - 1>.lvl", each a
// picture holding a falling item of the kind of the next scene ("nest_<i>"),
// the last one's kind named by lastNames; and a falling item of kind
// "nest_0" in the first group scene.
void WriteNestedScenes(const fs::path& folder, int count, const std::string& lastNames) {
    std::string kinds;
    for (int i = 0; i < count; ++i) {
        const std::string name = "nest_" + std::to_string(i);
        kinds += "<Item name=\"" + name + "\" type=\"0\" item_filename=\"" + name + ".lvl\"/>";
        const std::string inner = i + 1 < count ? "nest_" + std::to_string(i + 1) : lastNames;
        LumoTest::WriteFile(
            folder / ("data/levels/" + name + ".lvl"),
            "<Shapes><Shape str_id=\"leaf_down_apple\" item_type=\"0\"><SubShapes>" +
                (inner.empty() ? "" : "<Shape str_id=\"" + inner + "\" item_type=\"6\"/>") +
                "<Shape str_id=\"leaf_down_apple\" item_type=\"0\"/></SubShapes></Shape></Shapes>");
    }
    AddToFallingItems(folder, kinds);
    AddToFirstScene(folder,
                    "<Shape str_id=\"nest_0\" item_type=\"6\" layer_idx=\"3\" x=\"400\" "
                    "y=\"100\"/>");
}

// The falling items nested in the item, the item first, each holding the
// next as a child; and whether the innermost one shows its scene's picture
// child.
std::vector<std::string> NestedFallingItems(Lumo::titem* item, bool& innermostDressed) {
    std::vector<std::string> kinds;
    while (item != nullptr) {
        kinds.push_back(item->get_str_id());
        Lumo::titem* inner = nullptr;
        innermostDressed = false;
        for (Lumo::titem* child = item->get_first_child(); child != nullptr;
             child = child->get_next_sibling()) {
            if (child->get_item_type() == Lumo::titem_templ::kFallingItem) {
                inner = child;
            } else {
                innermostDressed = true;
            }
        }
        item = inner;
    }
    return kinds;
}

// A falling item inside a falling item's scene was made without a scene of
// its own (so a scene naming itself would not recurse): the items of a
// chain of scenes showed only the outermost picture. Each keeps its scene
// down to where the nesting ends; a scene that would be copied inside its
// own copy (a ring) is refused where the ring closes, and a nesting more than
// 16 scenes deep where it passes them, each with one error box.
TEST_F(LevelFileReadsTest, FallingItemsInsideItemScenesKeepTheirScenesWhereTheNestingEnds) {
    std::vector<std::string> sixteen;
    for (int i = 0; i < 16; ++i) {
        sixteen.push_back("nest_" + std::to_string(i));
    }
    const struct {
        const char* what;
        int scenes;
        const char* lastNames;
        std::vector<std::string> chain;
        const char* box;
    } cases[] = {
        {"a chain of three scenes", 3, "", {"nest_0", "nest_1", "nest_2"}, nullptr},
        {"a ring of two scenes",
         2,
         "nest_0",
         {"nest_0", "nest_1"},
         "The scene \"data\\levels\\nest_0.lvl\" holds itself through the falling items of"},
        {"a chain of twenty scenes", 20, "", sixteen,
         "lies more than 16 falling items' scenes deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CopySampleWorldAgain();
        WriteNestedScenes(mData.Path(), c.scenes, c.lastNames);
        MakeScreen();
        mApp.boxes.clear();
        ASSERT_TRUE(mScreen->StartLevel(0));
        Lumo::titem* outer = nullptr;
        for (Lumo::titem* root : mScreen->GetLevelMgr()->GetRoots()) {
            outer = root->get_str_id() == "nest_0" ? root : outer;
        }
        bool innermostDressed = false;
        EXPECT_EQ(NestedFallingItems(outer, innermostDressed), c.chain);
        EXPECT_TRUE(innermostDressed);
        if (c.box == nullptr) {
            EXPECT_TRUE(mApp.boxes.empty()) << mApp.boxes.front();
        } else {
            ASSERT_EQ(mApp.boxes.size(), 1u);
            EXPECT_NE(mApp.boxes[0].find(c.box), std::string::npos) << mApp.boxes[0];
        }
    }
}

// 2,000 bushes in a level's scene and a bush file of 100 KB: each bush read
// the file again and kept its own animations of it. The level's set-up
// reads the file once, and the bushes past what the load may hold keep
// their picture without the animations, with one error box.
TEST_F(LevelFileReadsTest, BushesReadTheirAnimationFileOnceAndCopyItWithinTheLoad) {
    std::string bushes;
    for (int i = 0; i < 2000; ++i) {
        bushes += "<Shape str_id=\"b1_bush_01\" item_type=\"0\" layer_idx=\"3\" x=\"" +
                  std::to_string(i % 800) + "\" y=\"420\"/>";
    }
    AddToFirstScene(mData.Path(), bushes);
    const std::string sample = LumoTest::ReadFile(mData / "properties/bush1.xml");
    const std::string animations = sample.substr(
        sample.find("<animation>"), sample.rfind("</animation>") - sample.find("<animation>") +
                                        std::string("</animation>").size());
    LumoTest::WriteFile(mData / "properties/bush1.xml", Repeated(animations, 100 << 10));
    ExpectACheapLoad(
        [&] {
            if (!StartTheFirstLevel()) {
                return false;
            }
            mScreen->SetupLevel();
            return true;
        },
        size_t{128} << 20);

    MakeScreen();
    ASSERT_TRUE(mScreen->StartLevel(0));
    mApp.boxes.clear();
    LumoTest::FileOpenCounter opens(mData / "properties/bush1.xml");
    mScreen->SetupLevel();
    EXPECT_EQ(opens.Opens(), 1);
    ASSERT_EQ(mApp.boxes.size(), 1u);
    EXPECT_NE(mApp.boxes[0].find("bush1.xml\" is left out"), std::string::npos) << mApp.boxes[0];
}

}  // namespace
