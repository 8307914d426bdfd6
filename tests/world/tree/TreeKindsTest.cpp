/*
 * Checks how the tree-shape manager reads shape templates, tree kinds and phase files, and what it
 * builds from them: templates found by id, fruit prices, trees with their phases and hidden trunk,
 * shape copies, phase-file paths and the leaf scale. Most tests share a TreeWorld fixture made
 * fresh for each test. Trees come back from CreateTree as raw pointers, and the tests own them
 * through unique_ptr. While a tree lives, its phase roots and trunk are counted among the
 * manager's roots, and freeing the tree takes them out again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TempDir.h"
#include "TreeTestSupport.h"

namespace {

using Lumo::ShapeTemplate;
using Lumo::tree;
using Lumo::tshape;
using Lumo::TShapeMgr;
using TreeTest::TreeWorld;

// Each test gets a new TreeWorld, so roots left by one test's trees cannot reach the root counts
// of another; SetUp stops the test at once if the fixture failed to load.
class TreeKindsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.ok); }
    TreeWorld world;
};

TEST_F(TreeKindsTest, TemplatesTakeTreePhaseKindAndTheFirstGroupOfEachName) {
    // Template 112 is read from the "Apple-tree" group for phase 1 and belongs there as a branch;
    // the tree, phase and kind come from the group that holds it, not from the template alone.
    const ShapeTemplate* branch = world.shapes.FindTemplate(112);
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->tree, "Apple-tree");
    EXPECT_EQ(branch->phase, 1);
    EXPECT_EQ(branch->kind, tshape::kBranch);
    EXPECT_EQ(branch->var_id, 0);                        // an empty var_id reads as 0
    EXPECT_EQ(world.shapes.FindTemplate(121), nullptr);  // in a second "Leafs"
    EXPECT_EQ(world.shapes.FindTemplate(999), nullptr);
    // Two trees define template 7: the tree whose name sorts first wins.
    ASSERT_NE(world.shapes.FindTemplate(7), nullptr);
    // The image id is what tells the two definitions of template 7 apart, so it shows which tree's
    // entry was kept.
    EXPECT_EQ(world.shapes.FindTemplate(7)->image_id, "fx_leaf_apple");
}

// GetCost gives the price listed for a phase and fruit name, and 100 where nothing is listed:
// "wad" at phase 0 and "fx_fruit" at phase 2 both fall back to 100, while "diamond" at phase 0 is
// listed at 500.
TEST_F(TreeKindsTest, AnUnlistedFruitCostsAHundredAndTheRotPeriodIsKept) {
    const Lumo::TreeDesc apple = world.shapes.GetTreeKind("Apple-tree");
    EXPECT_EQ(apple.GetCost(0, "diamond"), 500);
    EXPECT_EQ(apple.GetCost(0, "wad"), 100);
    EXPECT_EQ(apple.GetCost(2, "fx_fruit"), 100);
    EXPECT_FLOAT_EQ(apple.fruits_rot_period, 20.0f);
}

// The Apple-tree has four phase roots, 0 to 3. Only phase 0 starts visible (alpha 1), later phases
// start hidden, and an index past the last phase gives null. Every shape under a phase root
// carries that phase number and points back to the tree.
TEST_F(TreeKindsTest, ATreeIsBuiltFromItsPhaseFilesWithAHiddenTrunkCopy) {
    std::unique_ptr<tree> apple(world.shapes.CreateTree("Apple-tree"));
    ASSERT_NE(apple, nullptr);
    ASSERT_EQ(apple->get_phase_count(), 4);
    EXPECT_EQ(apple->get_current_phase(), 0);
    EXPECT_FLOAT_EQ(apple->get_phase_root(0)->get_alpha(), 1.0f);
    EXPECT_FLOAT_EQ(apple->get_phase_root(3)->get_alpha(), 0.0f);
    EXPECT_EQ(apple->get_phase_root(4), nullptr);
    for (int phase = 0; phase < 4; ++phase) {
        std::vector<tshape*> shapes;
        tshape::collect_all(apple->get_phase_root(phase), shapes);
        for (tshape* shape : shapes) {
            EXPECT_EQ(shape->get_phase(), phase);
            EXPECT_EQ(shape->get_tree(), apple.get());
        }
    }
    // The trunk is a separate hidden copy of the phase-0 root rather than the root itself. It
    // keeps id 1 and holds four shapes counting itself.
    tshape* trunk = apple->get_trunk();
    ASSERT_NE(trunk, nullptr);
    EXPECT_NE(trunk, apple->get_phase_root(0));
    EXPECT_EQ(trunk->get_id(), 1);
    EXPECT_FLOAT_EQ(trunk->get_alpha(), 0.0f);
    std::vector<tshape*> trunkShapes;
    tshape::collect_all(trunk, trunkShapes);
    EXPECT_EQ(trunkShapes.size(), 4u);
    // Phase roots and trunk are the manager's roots until the tree goes.
    EXPECT_EQ(world.shapes.GetRoots().size(), 5u);
    apple.reset();
    EXPECT_TRUE(world.shapes.GetRoots().empty());
}

TEST_F(TreeKindsTest, AKindWithoutEveryPhaseFileGivesNoTree) {
    // A phase whose root is no trunk cannot carry a tree either.
    for (const char* name : {"Broken-tree", "Bare-tree", "Unknown-tree", "Leaf-rooted-tree"}) {
        // Each of these kinds either names a phase file that is absent, names none at all, is not
        // listed, or has a phase whose root is a leaf; in every case CreateTree returns null
        // instead of a partial tree.
        EXPECT_EQ(world.shapes.CreateTree(name), nullptr) << name;
    }
    // The phases read before the missing one are gone with the tree.
    EXPECT_TRUE(world.shapes.GetRoots().empty());
}

// JoinTreesDir accepts only relative names and prefixes them with "data\\trees\\", so
// "apple\\apple_0.xml" becomes "data\\trees\\apple\\apple_0.xml". A name holding "..", starting
// with a slash or backslash, or carrying a drive letter is refused, and the path is then left
// empty.
TEST(TreeKindsPathTest, PhaseFileNamesStayInsideTheTreesFolder) {
    struct Case {
        const char* name;
        bool joined;
    };
    for (const Case& c : {Case{"apple_0.xml", true}, Case{"apple\\apple_0.xml", true},
                          Case{"..\\properties\\trees.xml", false}, Case{"a..b.xml", false},
                          Case{"/etc/passwd", false}, Case{"\\apple_0.xml", false},
                          Case{"C:\\apple_0.xml", false}}) {
        std::string path;
        EXPECT_EQ(TShapeMgr::JoinTreesDir(c.name, path), c.joined) << c.name;
        EXPECT_EQ(path, c.joined ? std::string("data\\trees\\") + c.name : "") << c.name;
    }
}

// ReadLeafScale reads the value of FallingItems/LeafsCfg/Scale and clamps it to 0..1, so 1.5 gives
// 1 and -2 gives 0. A missing attribute, a missing element, XML that does not parse and a file
// that does not exist all give 0.
TEST(TreeKindsPathTest, TheLeafScaleIsClampedAndZeroWhenMissing) {
    struct Case {
        const char* text;
        float scale;
    };
    const Case cases[] = {
        {"<FallingItems><LeafsCfg><Scale value=\"0.8\"/></LeafsCfg></FallingItems>", 0.8f},
        {"<FallingItems><LeafsCfg><Scale value=\"1.5\"/></LeafsCfg></FallingItems>", 1.0f},
        {"<FallingItems><LeafsCfg><Scale value=\"-2\"/></LeafsCfg></FallingItems>", 0.0f},
        {"<FallingItems><LeafsCfg><Scale/></LeafsCfg></FallingItems>", 0.0f},
        {"<FallingItems><LeafsCfg/></FallingItems>", 0.0f},
        {"<FallingItems", 0.0f},
    };
    for (const Case& c : cases) {
        // A new temporary folder per case keeps each case's file apart from the others.
        LumoTest::TempDir dir;
        LumoTest::WriteFile(dir / "falling_items.xml", c.text);
        EXPECT_FLOAT_EQ(TShapeMgr::ReadLeafScale((dir / "falling_items.xml").string()), c.scale)
            << c.text;
    }
    EXPECT_FLOAT_EQ(TShapeMgr::ReadLeafScale("missing.xml"), 0.0f);
}

TEST_F(TreeKindsTest, AMissingTemplateFileLeavesNoTemplates) {
    // Loading from a missing template file fails and leaves no templates behind, and without
    // templates no tree kind can be built.
    EXPECT_FALSE(world.shapes.LoadTreeShapes("properties/missing.xml"));
    EXPECT_EQ(world.shapes.FindTemplate(TreeTest::kLeaf), nullptr);
    EXPECT_EQ(world.shapes.CreateTree("Apple-tree"), nullptr);
}

// The Single-tree kind has only one phase file. Its buds are grown and it runs for 3 s (300
// updates of 0.01 s); with no next phase to copy from, every shape stays at phase 0.
TEST_F(TreeKindsTest, WithASinglePhaseNoBranchEverGrows) {
    std::unique_ptr<tree> single(world.shapes.CreateTree("Single-tree"));
    ASSERT_NE(single, nullptr);
    single->get_trunk()->set_alpha(1.0f);
    std::vector<tshape*> buds;
    tshape::collect_ready_buds(single->get_trunk(), buds);
    for (tshape* bud : buds) {
        bud->grow();
    }
    for (int update = 0; update < 300; ++update) {
        single->update(0.01f);
        world.affectors.Update(0.01f);
    }
    std::vector<tshape*> shapes;
    tshape::collect_all(single->get_trunk(), shapes);
    for (tshape* shape : shapes) {
        EXPECT_EQ(shape->get_phase(), 0);
    }
}

// CopyShape keeps the id, template, angle, position, phase and owning tree, the omit-wither flag,
// the current animation index and colour, and the whole subtree. A null shape gives a null copy.
TEST_F(TreeKindsTest, ACopyKeepsPlaceLookAnimationAndSubtree) {
    std::unique_ptr<tree> apple(world.shapes.CreateTree("Apple-tree"));
    ASSERT_NE(apple, nullptr);
    std::vector<tshape*> branches;
    tshape::collect_by_id(apple->get_phase_root(1), 2, branches);
    ASSERT_EQ(branches.size(), 1u);
    tshape* branch = branches[0];
    // The animation and colour are changed before copying, so the copy can only match them by
    // taking the shape's live drawable state.
    branch->get_drawable().set_anim_now(1);
    branch->get_drawable().get_current()->set_color(Lumo::Color(10, 20, 30, 255));
    branch->set_omit_wither(true);
    std::unique_ptr<tshape> copy(TShapeMgr::CopyShape(branch));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get_id(), 2);
    EXPECT_EQ(copy->get_shape_template(), branch->get_shape_template());
    EXPECT_FLOAT_EQ(copy->get_angle_2d(), branch->get_angle_2d());
    EXPECT_FLOAT_EQ(copy->get_position_2d().y, branch->get_position_2d().y);
    EXPECT_EQ(copy->get_phase(), 1);
    EXPECT_EQ(copy->get_tree(), apple.get());
    EXPECT_TRUE(copy->get_omit_wither());
    EXPECT_EQ(copy->get_drawable().get_current()->get_anim_index(), 1);
    EXPECT_EQ(copy->get_drawable().get_current()->get_color().mRed, 10);
    std::vector<tshape*> copied;
    std::vector<tshape*> original;
    tshape::collect_all(copy.get(), copied);
    tshape::collect_all(branch, original);
    // collect_all walks both trees in the same order, so the ids can be compared one by one.
    ASSERT_EQ(copied.size(), original.size());
    for (size_t i = 0; i < copied.size(); ++i) {
        EXPECT_EQ(copied[i]->get_id(), original[i]->get_id());
    }
    EXPECT_EQ(TShapeMgr::CopyShape(nullptr), nullptr);
}

}  // namespace
