/*
 * Tests the level manager's layer configs, level catalogue and scene files. A layer config gives
 * the number of layers (at most 100), the default layer and each layer's camera multiplier, which
 * ScreenToLayer and LayerToScreen apply. The catalogue read by LoadLevels names group scenes, and
 * each tree in a group scene goes to the 800 by 600 level screen it stands on, as found by
 * GetScreenIndex. Items enter as roots with running ids through CreateItem or LoadLevelItems.
 * ClearItems, or a new load, drops them along with the world's level record and tree list.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstddef>
#include <memory>
#include <string>

#include "FileOpenCounter.h"
#include "LevelMgrTestSupport.h"
#include "MeasuredRun.h"
#include "TempDir.h"
#include "world/level/TLevelMgr.h"
#include "world/tree/TShapeMgr.h"

namespace {

using LevelMgrTest::InSceneFolder;
using LevelMgrTest::SceneRoot;
using LevelMgrTest::TestItem;
using LevelMgrTest::TestLevelMgr;
using Lumo::LumoVector2;
using Lumo::TLevelMgr;

// With the camera at x 100, layer 2 shifts the point by 50, half the camera's x. Screen 10 becomes
// layer 60, and LayerToScreen brings 60 back to 10. The camera's y is 0, so y stays 10.
TEST(TLevelMgrTest, LayersShiftPointsByTheirMultiplierOfTheCameraPosition) {
    TLevelMgr levels(800, 600);
    ASSERT_TRUE(levels.LoadLayersConfig(SceneRoot() + "/properties/layers_config.xml"));
    EXPECT_EQ(levels.GetNumLayersMax(), 4);
    EXPECT_EQ(levels.GetDefaultLayerIdx(), 3);
    levels.GetCamera().set_position_2d(LumoVector2(100.0f, 0.0f));

    const LumoVector2 inLayer = levels.ScreenToLayer(levels.GetCamera(), {10.0f, 10.0f}, 2);
    EXPECT_FLOAT_EQ(inLayer.x, 60.0f);
    EXPECT_FLOAT_EQ(inLayer.y, 10.0f);
    const LumoVector2 back = levels.LayerToScreen(levels.GetCamera(), {60.0f, 10.0f}, 2);
    EXPECT_FLOAT_EQ(back.x, 10.0f);
    EXPECT_FLOAT_EQ(back.y, 10.0f);
    // A still layer and layers that do not exist leave the point where it is.
    for (int layer : {0, -1, 100, 150}) {
        SCOPED_TRACE(layer);
        const LumoVector2 same = levels.ScreenToLayer(levels.GetCamera(), {10.0f, 10.0f}, layer);
        EXPECT_FLOAT_EQ(same.x, 10.0f);
        EXPECT_FLOAT_EQ(levels.LayerToScreen(levels.GetCamera(), {10.0f, 10.0f}, layer).x, 10.0f);
    }
}

// For example, LayersConfig(4, 2, 3) gives num_layers_max 4, default_layer_idx 2 and three Layer
// elements with shift_mult 1, 2 and 3.
std::string LayersConfig(int numLayersMax, int defaultLayer, int layerElements) {
    std::string text = "<LayersConfig num_layers_max=\"" + std::to_string(numLayersMax) +
                       "\" default_layer_idx=\"" + std::to_string(defaultLayer) + "\">";
    for (int i = 0; i < layerElements; ++i) {
        text += "<Layer shift_mult=\"" + std::to_string(i + 1) + "\"/>";
    }
    return text + "</LayersConfig>";
}

// 150 layers are cut to 100. A default outside 0 to count − 1 (120 of 100, 4 of 4, −2) falls back
// to 0. A file with no LayersConfig element still loads, with no layers. Broken XML fails and also
// leaves none.
TEST(TLevelMgrTest, LayerConfigurationsAreKeptWithinTheHundredLayers) {
    struct Case {
        const char* what;
        std::string text;
        bool loads;
        int layers;
        int defaultLayer;
    };
    const Case cases[] = {
        {"150 layers become 100", LayersConfig(150, 120, 150), true, 100, 0},
        {"a default past the layers", LayersConfig(4, 4, 4), true, 4, 0},
        {"a negative default", LayersConfig(4, -2, 4), true, 4, 0},
        {"a default inside", LayersConfig(4, 2, 4), true, 4, 2},
        {"no LayersConfig element", "<Other/>", true, 0, 0},
        {"broken XML", "<LayersConfig num_layers_max=\"3\"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LumoTest::TempDir dir;
        LumoTest::WriteFile(dir / "layers.xml", c.text);
        TLevelMgr levels(800, 600);
        EXPECT_EQ(levels.LoadLayersConfig((dir / "layers.xml").string()), c.loads);
        EXPECT_EQ(levels.GetNumLayersMax(), c.layers);
        EXPECT_EQ(levels.GetDefaultLayerIdx(), c.defaultLayer);
    }
}

// Layer 99, the hundredth, is read with shift_mult 100, so camera x 1 moves point 0 to 100. The
// Layer elements after it are ignored.
TEST(TLevelMgrTest, TheHundredthLayerIsReadAndLaterOnesAreIgnored) {
    LumoTest::TempDir dir;
    LumoTest::WriteFile(dir / "layers.xml", LayersConfig(150, 0, 150));
    TLevelMgr levels(800, 600);
    ASSERT_TRUE(levels.LoadLayersConfig((dir / "layers.xml").string()));
    levels.GetCamera().set_position_2d(LumoVector2(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(levels.ScreenToLayer(levels.GetCamera(), {0.0f, 0.0f}, 99).x, 100.0f);
}

TEST(TLevelMgrTest, AnUnreadableLayerFileLeavesNoLayers) {
    TLevelMgr levels(800, 600);
    EXPECT_FALSE(levels.LoadLayersConfig(SceneRoot() + "/properties/missing.xml"));
    EXPECT_EQ(levels.GetNumLayersMax(), 0);
}

class GroupSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mFolder.Ok());
        ASSERT_TRUE(mLevels.LoadLevels(TLevelMgr::GetLevelsXmlPath()));
    }

    InSceneFolder mFolder;
    Lumo::TShapeMgr mShapes;
    TLevelMgr mLevels{800, 600};
};

TEST_F(GroupSceneTest, TreesGoToTheLevelWhoseScreenTheyStandOn) {
    ASSERT_EQ(mLevels.GetLevelCount("orchard.xml"), 3);
    // x 1700 is on level 2; x 2400 and y -1 are on no level; the kind that
    // trees.xml lacks is the empty kind; items that are no trees are passed.
    const Lumo::LevelDesc first = mLevels.GetLevel(0, "orchard.xml");
    ASSERT_EQ(first.trees.size(), 1u);
    EXPECT_EQ(first.trees[0].name, "");
    EXPECT_TRUE(mLevels.GetLevel(1, "orchard.xml").trees.empty());
    const Lumo::LevelDesc third = mLevels.GetLevel(2, "orchard.xml");
    ASSERT_EQ(third.trees.size(), 1u);
    EXPECT_EQ(third.trees[0].name, "Apple-tree");
}

// A group named by 1,000 "Levels" elements of one level each, whose scene
// stands four trees on every level's screen: the scene is opened once and each
// level gets its four trees once. Reading the scene again for every element
// (and handing every earlier level its trees again) took minutes for 4,000.
TEST(GroupSceneCostTest, AGroupNamedByManyElementsReadsItsSceneOnceAndGivesEachLevelItsTrees) {
    // Shape i stands at x (i % 1000) × 800 + 100 + i / 1000, so each 800-wide screen gets four
    // trees at offsets 100 to 103. For example, shape 1001 lands at 901 as the second tree of
    // screen 1. The run must open g.xml once and peak below 256 << 20 bytes.
    constexpr int kLevels = 1000;
    LumoTest::TempDir dir;
    std::string levels;
    for (int i = 0; i < kLevels; ++i) {
        levels +=
            "<Levels filename=\"g.xml\"><Level global_id=\"" + std::to_string(i) + "\"/></Levels>";
    }
    LumoTest::WriteFile(dir / "levels.xml", levels);
    std::string scene = "<Shapes>";
    for (int i = 0; i < 4 * kLevels; ++i) {
        scene += "<Shape item_type=\"" + std::to_string(Lumo::titem_templ::kTree) +
                 "\" str_id=\"k\" x=\"" + std::to_string((i % kLevels) * 800 + 100 + i / kLevels) +
                 "\" y=\"10\"/>";
    }
    LumoTest::WriteFile(dir / "data" / "levels" / "g.xml", scene + "</Shapes>");
    InSceneFolder folder(dir.Path().string());
    ASSERT_TRUE(folder.Ok());
    LumoTest::FileOpenCounter opens(dir / "data" / "levels" / "g.xml");
    // The lambda returns false at the first level whose tree count is not 4, so run.result holds
    // only if every level got its four trees.
    const LumoTest::MeasuredRun run = LumoTest::RunMeasured([] {
        TLevelMgr levels(800, 600);
        if (!levels.LoadLevels("levels.xml") || levels.GetLevelCount("g.xml") != kLevels) {
            return false;
        }
        for (int i = 0; i < kLevels; ++i) {
            if (levels.GetLevel(i, "g.xml").trees.size() != 4) {
                return false;
            }
        }
        return true;
    });
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(opens.Opens(), 1);
    EXPECT_LT(run.peakBytes, size_t{256} << 20) << run.peakBytes;
}

// A parent-folder path, an absolute path and a missing file are all refused. The catalogue still
// counts one level under the refused name, but that level gets no trees.
TEST_F(GroupSceneTest, AGroupFileNameReachingOutOfTheLevelsFolderIsRefused) {
    EXPECT_FALSE(mLevels.LoadGroupScene("..\\escape.xml"));
    EXPECT_FALSE(mLevels.LoadGroupScene("/etc/escape.xml"));
    EXPECT_FALSE(mLevels.LoadGroupScene("missing.xml"));
    ASSERT_EQ(mLevels.GetLevelCount("..\\escape.xml"), 1);
    EXPECT_TRUE(mLevels.GetLevel(0, "..\\escape.xml").trees.empty());
}

TEST_F(GroupSceneTest, GetScreenIndexFindsTheLevelScreenHoldingThePoint) {
    struct Case {
        LumoVector2 point;
        const char* group;
        int index;
    };
    const Case cases[] = {
        {{799.5f, 10.0f}, "orchard.xml", 0},   {{800.0f, 10.0f}, "orchard.xml", 1},
        {{2399.0f, 599.0f}, "orchard.xml", 2}, {{2400.0f, 10.0f}, "orchard.xml", -1},
        {{10.0f, 600.0f}, "orchard.xml", -1},  {{-0.5f, 10.0f}, "orchard.xml", -1},
        {{10.0f, 10.0f}, "no_such.xml", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y) + " " + c.group);
        EXPECT_EQ(mLevels.GetScreenIndex(c.group, c.point), c.index);
    }
}

// An index past the group's three levels, a negative index, an unknown group or a global id not in
// the catalogue each gives the empty record.
TEST_F(GroupSceneTest, LevelLookupsOutsideTheCatalogueAnswerTheEmptyRecord) {
    EXPECT_EQ(mLevels.GetLevel(2, "orchard.xml").global_id, 12);
    EXPECT_TRUE(mLevels.GetLevel(3, "orchard.xml").IsEmpty());
    EXPECT_TRUE(mLevels.GetLevel(-1, "orchard.xml").IsEmpty());
    EXPECT_TRUE(mLevels.GetLevel(0, "no_such.xml").IsEmpty());
    EXPECT_EQ(mLevels.GetLevelByGlobalId(11).filename, "orchard.xml");
    EXPECT_TRUE(mLevels.GetLevelByGlobalId(99).IsEmpty());
}

// None of these kinds is built, even with true, so the roots stay empty. A null XML element makes
// no node either.
TEST(TLevelMgrTest, CreateItemMakesNoItemOfTheKindsItCannotBuild) {
    TLevelMgr levels(800, 600);
    for (int type :
         {Lumo::titem_templ::kUpgrade, Lumo::titem_templ::kPest, Lumo::titem_templ::kNone, 8, 9}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(levels.CreateItem(Lumo::titem_templ(type, "Apple-tree"), true), nullptr);
    }
    EXPECT_TRUE(levels.GetRoots().empty());
    EXPECT_EQ(levels.MakeNodeFromXml(nullptr), nullptr);
}

// The five added items take ids 0 to 4, so the created one gets 5 and goes last. With false, the
// item gets id 0, stays out of the six roots and is owned by the unique_ptr. kRefusedType yields
// null.
TEST(TLevelMgrTest, AnAddedItemTakesTheNextIdAndGoesLast) {
    TestLevelMgr levels;
    for (int i = 0; i < 5; ++i) {
        levels.Add("item", 0.0f, 0.0f);
    }
    Lumo::titem* added = levels.CreateItem(Lumo::titem_templ(4, "worm"), true);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->get_id(), 5);
    EXPECT_EQ(levels.GetRoots().back(), added);

    std::unique_ptr<Lumo::titem> loose(levels.CreateItem(Lumo::titem_templ(0, "x"), false));
    EXPECT_EQ(loose->get_id(), 0);
    EXPECT_EQ(levels.GetRoots().size(), 6u);
    EXPECT_EQ(levels.CreateItem(Lumo::titem_templ(TestLevelMgr::kRefusedType, "x"), true), nullptr);
}

class LevelItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mFolder.Ok());
        ASSERT_TRUE(mLevels.LoadLayersConfig(TLevelMgr::GetLayersConfigPath()));
    }

    // The name is appended straight to GetLevelsDir(), with no separator added.
    static std::string LevelFile(const char* name) {
        return std::string(TLevelMgr::GetLevelsDir()) + name;
    }

    InSceneFolder mFolder;
    TestLevelMgr mLevels;
};

TEST_F(LevelItemsTest, LoadLevelItemsReadsEveryShapeAsARootItem) {
    ASSERT_TRUE(mLevels.LoadLevelItems(LevelFile("garden_items.xml")));
    const auto& roots = mLevels.GetRoots();
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0]->get_str_id(), "nebo");
    EXPECT_EQ(roots[1]->get_item_type(), Lumo::titem_templ::kTree);
    EXPECT_EQ(roots[1]->get_id(), 1);
    // A layer past the four layers keeps the default one; the refused child
    // is left out with its subtree.
    EXPECT_EQ(roots[2]->get_layer(), 3);
    std::vector<Lumo::titem*> sky;
    Lumo::titem::collect_all(roots[0], sky);
    ASSERT_EQ(sky.size(), 3u);
    EXPECT_EQ(sky[1]->get_str_id(), "fan_a");
    EXPECT_EQ(sky[2]->get_str_id(), "sparkle");
    EXPECT_EQ(sky[2]->get_draw_priority(), 4);
    // Each element gives its own layer: the children are read after their
    // parent, and one without "layer_idx" keeps the default layer.
    EXPECT_EQ(sky[0]->get_layer(), 1);
    EXPECT_EQ(sky[1]->get_layer(), 3);
    EXPECT_FLOAT_EQ(sky[1]->get_world_position_2d().x, 15.0f);
}

// Counts OnNodeRemoved calls, to see whether clearing the old level reports any removal.
class CountingNodeListener : public Lumo::TNodeMgrListener {
public:
    void OnNodeRemoved(Lumo::tnode_*) override { ++removed; }
    int removed = 0;
};

// The null entry only puts something on the world's tree list, so that its emptying shows. The
// failed load still drops the roots, the level record and the tree list, and the listener sees no
// removal.
TEST_F(LevelItemsTest, LoadingLevelItemsClearsTheFormerLevelEvenWhenTheFileIsMissing) {
    CountingNodeListener listener;
    mLevels.SetListener(&listener);
    ASSERT_TRUE(mLevels.LoadLevelItems(LevelFile("garden_items.xml")));
    mLevels.GetWorld().level.filename = "orchard.xml";
    mLevels.GetWorld().add_tree_item(nullptr);

    EXPECT_FALSE(mLevels.LoadLevelItems(LevelFile("missing.xml")));
    EXPECT_TRUE(mLevels.GetRoots().empty());
    EXPECT_TRUE(mLevels.GetWorld().level.IsEmpty());
    EXPECT_EQ(mLevels.GetWorld().get_tree_item_count(), 0);
    EXPECT_EQ(listener.removed, 0);
}

TEST_F(LevelItemsTest, LoadShapeFileHandsTheFirstTreeToTheCaller) {
    std::unique_ptr<Lumo::titem> scene(mLevels.LoadShapeFile(LevelFile("garden_items.xml")));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->get_str_id(), "nebo");
    EXPECT_EQ(scene->get_id(), 3);
    EXPECT_TRUE(mLevels.GetRoots().empty());
    EXPECT_EQ(mLevels.LoadShapeFile(LevelFile("missing.xml")), nullptr);
}

// Added items start on default layer 3. hidden has alpha 0, so it and its child are skipped in
// both passes. With inView false the others update in pre-order. With true only far drops out,
// because layer 0 does not scroll and x 900 lies past the 800-wide screen.
TEST_F(LevelItemsTest, UpdateItemsSkipsHiddenItemsAndInViewOnlyWhatTheScreenShows) {
    TestItem* hidden = mLevels.Add("hidden", 10.0f, 10.0f);
    hidden->set_alpha(0.0f);
    TestItem* hiddenChild = new TestItem(Lumo::titem_templ(0, "child"), &mLevels.mUpdates);
    Lumo::tnode_::append_child(hiddenChild, hidden);
    TestItem* near = mLevels.Add("near", 10.0f, 10.0f);
    TestItem* nearChild = new TestItem(Lumo::titem_templ(0, "child"), &mLevels.mUpdates);
    Lumo::tnode_::append_child(nearChild, near);
    TestItem* far = mLevels.Add("far", 900.0f, 10.0f);
    // Layer 3 scrolls with the camera: at camera x 1000 its x 1100 is on screen.
    TestItem* scrolled = mLevels.Add("scrolled", 1100.0f, 10.0f);
    mLevels.GetCamera().set_position_2d(LumoVector2(1000.0f, 0.0f));
    // Layer 0 stands still; set_layer takes nearChild along.
    for (TestItem* item : {near, far}) {
        item->set_layer(0);
    }

    mLevels.UpdateItems(0.1f, false);
    EXPECT_EQ(mLevels.mUpdates, (std::vector<TestItem*>{near, nearChild, far, scrolled}));
    mLevels.mUpdates.clear();
    mLevels.UpdateItems(0.1f, true);
    EXPECT_EQ(mLevels.mUpdates, (std::vector<TestItem*>{near, nearChild, scrolled}));
}

// reset empties the world's tree list but keeps the level's filename. Only ClearItems also empties
// the level record and the roots.
TEST(TLevelMgrTest, ClearItemsEndsTheLevelWhileTheWorldResetKeepsIt) {
    TestLevelMgr levels;
    levels.Add("item", 0.0f, 0.0f);
    levels.GetWorld().level.filename = "orchard.xml";
    levels.GetWorld().add_tree_item(nullptr);
    levels.GetWorld().reset();
    EXPECT_EQ(levels.GetWorld().level.filename, "orchard.xml");
    EXPECT_EQ(levels.GetWorld().get_tree_item_count(), 0);

    levels.ClearItems();
    EXPECT_TRUE(levels.GetRoots().empty());
    EXPECT_TRUE(levels.GetWorld().level.IsEmpty());
}

// WriteFormatInfo adds a FormatInfo child whose Format is TLevelHierarchy, and GetInstance answers
// this manager.
TEST(TLevelMgrTest, TheLevelManagerWritesTheLevelHierarchyFormat) {
    TLevelMgr levels(800, 600);
    TiXmlElement shapes("Shapes");
    ASSERT_TRUE(levels.WriteFormatInfo(&shapes));
    const TiXmlElement* info = shapes.FirstChildElement("FormatInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->Attribute("Format"), "TLevelHierarchy");
    EXPECT_EQ(TLevelMgr::GetInstance(), &levels);
}

}  // namespace
