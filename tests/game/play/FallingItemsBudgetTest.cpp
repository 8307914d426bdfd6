// What the falling items of a level copy is paid from one budget that lasts
// as long as the level's items: each spawn pays its copy of the item's scene
// before it is made and gives it back when the item goes, the scene file is
// read once for every spawn of the level, and a file that is refused is
// reported once a level, not at every spawn. The items are made by the real
// level manager from crafted files in a folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../world/support/ErrorBoxRecorder.h"
#include "../../world/support/LevelMgrTestSupport.h"
#include "FileOpenCounter.h"
#include "TempDir.h"
#include "WaitingBud.h"
#include "data/DataLoad.h"
#include "game/play/FallingItems.h"
#include "world/items/TFallItem.h"
#include "world/level/TLevelMgr.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/toolkit/RandomTable.h"
#include "world/visuals/TImgMgr.h"

namespace {

namespace fs = std::filesystem;

using PlayScreenTest::WaitingBud;

// An item scene: a picture holding `pictures` more pictures, then a falling
// item of each kind named.
std::string ItemScene(int pictures, const std::vector<std::string>& inner = {}) {
    std::string children;
    for (int i = 0; i < pictures; ++i) {
        children += "<Shape str_id=\"leaf\" item_type=\"0\" x=\"" + std::to_string(i % 40) + "\"/>";
    }
    for (const std::string& kind : inner) {
        children += "<Shape str_id=\"" + kind + "\" item_type=\"6\"/>";
    }
    return "<Shapes><Shape str_id=\"leaf\" item_type=\"0\"><SubShapes>" + children +
           "</SubShapes></Shape></Shapes>";
}

// Shapes nested deeper than any scene anybody made: the reader refuses them.
std::string TooDeepScene() {
    std::string scene = "<Shapes>";
    for (int i = 0; i < 600; ++i) {
        scene += "<Shape str_id=\"leaf\" item_type=\"0\"><SubShapes>";
    }
    return scene;
}

// The falling item kinds of falling_items.xml, each a leaf with its item
// file, and those files, in a folder where the level manager works.
class FallingItemsBudgetTest : public ::testing::Test {
protected:
    void Write(const std::vector<std::pair<std::string, std::string>>& kinds) {
        std::string items = "<FallingItems>";
        for (const auto& [name, scene] : kinds) {
            items += "<Item name=\"" + name + "\" type=\"0\" item_filename=\"" + name + ".lvl\"/>";
            LumoTest::WriteFile(mFolder / ("data/levels/" + name + ".lvl"), scene);
        }
        LumoTest::WriteFile(mFolder / "properties/falling_items.xml", items + "</FallingItems>");
    }
    fs::path SceneFile(const std::string& name) const {
        return mFolder / ("data/levels/" + name + ".lvl");
    }
    // Spawns the kind that many times; answers how many were made.
    int Spawn(const std::string& name, int times) {
        int made = 0;
        for (int i = 0; i < times; ++i) {
            made += falling.Spawn(name) != nullptr ? 1 : 0;
        }
        return made;
    }
    // Lets the first count items go, as the play screen does with used ones.
    void UseUp(size_t count) {
        for (size_t i = 0; i < count && i < falling.GetItems().size(); ++i) {
            falling.GetItems()[i]->set_alive(false);
        }
        falling.Update(0.0f);
    }
    uint64_t NodesPaid() const { return levels.GetItemsLoad().NodesPaid(); }

    LumoTest::TempDir mFolder;
    LevelMgrTest::InSceneFolder mInFolder{mFolder.Path().string()};
    WorldTest::ErrorBoxRecorder recorder;
    Lumo::TImgMgr images{[](const std::string&) { return nullptr; },
                         [](const Lumo::Image*) { return std::string(); }};
    Lumo::TLevelMgr levels{800, 600};
    Lumo::TNodeAffMgr animations;
    WaitingBud host;
    Lumo::FallingItems falling{&host, &levels, &animations};
};

// A leaf whose scene holds 1,000 pictures, spawned again and again: every
// spawn was a load of its own, which read the file again and paid from a
// bound of its own, so nothing held the level's leaves together (80 leaves
// of 60,000 shapes held 1.46 GB after 8 s of play). The level reads the file
// once, holds four such leaves at most (4,096 nodes), refuses the others
// with one error box, and pays again for new leaves once old ones are gone.
TEST_F(FallingItemsBudgetTest, SpawnsReadTheirSceneOnceALevelAndShareItsBudget) {
    ASSERT_TRUE(mInFolder.Ok());
    Lumo::RandomTable::Fill(3);
    Write({{"big", ItemScene(999)}, {"small", ItemScene(0)}});
    LumoTest::FileOpenCounter opens(SceneFile("big"));
    EXPECT_EQ(Spawn("big", 20), 4);
    EXPECT_EQ(opens.Opens(), 1);
    EXPECT_EQ(NodesPaid(), 4000u);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_NE(recorder.boxes[0].find("big.lvl\" is left out"), std::string::npos)
        << recorder.boxes[0];

    // A leaf that fits is made beside them; gone leaves give their room back.
    EXPECT_EQ(Spawn("small", 1), 1);
    UseUp(3);
    EXPECT_EQ(falling.GetItems().size(), 2u);
    EXPECT_EQ(NodesPaid(), 1001u);
    EXPECT_EQ(Spawn("big", 20), 3);
    EXPECT_EQ(NodesPaid(), 4001u);
    EXPECT_EQ(opens.Opens(), 1);
    EXPECT_EQ(recorder.boxes.size(), 1u);

    // The next level's items start afresh: the file is read once for them,
    // and a refusal is reported once again.
    levels.ClearItems();
    falling = Lumo::FallingItems(&host, &levels, &animations);
    EXPECT_EQ(NodesPaid(), 0u);
    EXPECT_EQ(Spawn("big", 20), 4);
    EXPECT_EQ(opens.Opens(), 2);
    EXPECT_EQ(recorder.boxes.size(), 2u);
}

// A leaf file the reader refuses showed a box at every spawn (10 boxes in
// 20 s of play), and so did one too large to copy. Each shows one a level.
TEST_F(FallingItemsBudgetTest, ARefusedItemFileIsReportedOnceALevel) {
    ASSERT_TRUE(mInFolder.Ok());
    Write({{"deep", TooDeepScene()}, {"huge", ItemScene(5000)}});
    const struct {
        const char* kind;
        int made;
        const char* box;
    } cases[] = {{"deep", 10, "deep.lvl\" nests its shapes too deep"},
                 {"huge", 0, "huge.lvl\" is left out"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        for (int level = 0; level < 2; ++level) {
            recorder.boxes.clear();
            EXPECT_EQ(Spawn(c.kind, 10), c.made);
            ASSERT_EQ(recorder.boxes.size(), 1u);
            EXPECT_NE(recorder.boxes[0].find(c.box), std::string::npos) << recorder.boxes[0];
            falling = Lumo::FallingItems(&host, &levels, &animations);
            levels.ClearItems();
        }
    }
}

// A leaf whose scene holds three falling items of a kind whose scene holds
// 1,500 pictures: its copy would pass the budget in its third inner item.
// The leaf is not made in part: none of it is made and what the rest paid
// goes back; a leaf spawned next is judged by what it costs alone.
TEST_F(FallingItemsBudgetTest, ALeafWhoseCopyDoesNotFitWholeIsNotMadeAtAll) {
    ASSERT_TRUE(mInFolder.Ok());
    Write({{"outer", ItemScene(0, {"inner", "inner", "inner"})},
           {"inner", ItemScene(1499)},
           {"small", ItemScene(0)}});
    EXPECT_EQ(Spawn("outer", 1), 0);
    EXPECT_EQ(levels.GetRoots().size(), 0u);
    EXPECT_EQ(NodesPaid(), 0u);
    EXPECT_EQ(Spawn("small", 1), 1);
    EXPECT_EQ(Spawn("inner", 2), 2);
    EXPECT_EQ(NodesPaid(), 1u + 2u * 1500u);
    EXPECT_EQ(recorder.boxes.size(), 1u);
}

}  // namespace
