// What a tree's phase files may make of it: growth copies what a branch lacks
// of the next phase, so a phase file must not hold a shape's id again inside
// that shape, and no tree grows past the shapes it may hold.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ErrorBoxRecorder.h"
#include "FileOpenCounter.h"
#include "MeasuredRun.h"
#include "TempDir.h"
#include "TreeTestSupport.h"
#include "data/DataLoad.h"

namespace {

using Lumo::tbranch;
using Lumo::tree;
using Lumo::tshape;

// A shape of the fixture's templates with its children.
std::string Shape(int templateId, int id, const std::string& children = "") {
    const std::string open = "<Shape template_id=\"" + std::to_string(templateId) + "\" id=\"" +
                             std::to_string(id) + "\"";
    return children.empty() ? open + "/>"
                            : open + "><SubShapes>" + children + "</SubShapes></Shape>";
}

std::string PhaseFile(const std::string& root) {
    return "<?xml version=\"1.0\"?><Shapes>" + root + "</Shapes>";
}

// A trunk holding leaves with the ids first..last.
std::string TrunkOfLeaves(int first, int last) {
    std::string leaves;
    for (int id = first; id <= last; ++id) {
        leaves += Shape(TreeTest::kLeaf, id);
    }
    return PhaseFile(Shape(TreeTest::kTrunk0, 1, leaves));
}

// The fixture tree's folder copied, with the kinds given as "name" and their
// phase files, and those files written.
class CraftedTreeFolder {
public:
    struct Kind {
        std::string name;
        std::vector<std::string> phases;
    };

    CraftedTreeFolder(const std::vector<Kind>& kinds,
                      const std::vector<std::pair<std::string, std::string>>& files) {
        namespace fs = std::filesystem;
        fs::copy(TreeTest::TreeFixtureRoot() + "/properties", mDir / "properties",
                 fs::copy_options::recursive);
        std::string trees = "<?xml version=\"1.0\"?><Trees>";
        for (const Kind& kind : kinds) {
            trees += "<Tree name=\"" + kind.name + "\" tree_templ=\"Apple-tree\">";
            for (const std::string& phase : kind.phases) {
                trees += "<Phase filename=\"" + phase + "\"/>";
            }
            trees += "</Tree>";
        }
        LumoTest::WriteFile(mDir / "properties" / "trees.xml", trees + "</Trees>");
        for (const auto& [name, text] : files) {
            LumoTest::WriteFile(mDir / "data" / "trees" / name, text);
        }
    }

    std::string Root() const { return mDir.Path().string(); }

private:
    LumoTest::TempDir mDir;
};

// Makes a tree of the kind "Crafted-tree" of these phases, read from these
// files. With no refusal the tree is made and nothing is reported; with one,
// no tree is made and one error box holds the refusal.
void ExpectTheCraftedTree(const std::vector<std::string>& phases,
                          const std::vector<std::pair<std::string, std::string>>& files,
                          const std::string& refusal) {
    CraftedTreeFolder folder({{"Crafted-tree", phases}}, files);
    WorldTest::ErrorBoxRecorder recorder;
    TreeTest::TreeWorld world(folder.Root());
    ASSERT_TRUE(world.ok);
    std::unique_ptr<tree> made(world.shapes.CreateTree("Crafted-tree"));
    if (refusal.empty()) {
        EXPECT_NE(made, nullptr);
        EXPECT_TRUE(recorder.boxes.empty());
        return;
    }
    EXPECT_EQ(made, nullptr);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_NE(recorder.boxes[0].find(refusal), std::string::npos) << recorder.boxes[0];
}

int ShapesUnder(tshape* root) {
    std::vector<tshape*> shapes;
    tshape::collect_all(root, shapes);
    return static_cast<int>(shapes.size());
}

// Growing a tree whose phase file holds the branch's id inside the branch
// copied the id along each time, doubling the tree every phase (21 shapes
// grew to 393,213 in 16 s of play). Such a file is refused, naming it and the
// id; a repeat that growth never copies into itself stays allowed.
TEST(TreePhaseBoundsTest, APhaseRepeatingAnIdInsideAShapeOfThatIdIsRefusedNamingIt) {
    using TreeTest::kBranch0;
    using TreeTest::kLeaf;
    using TreeTest::kTrunk0;
    const struct {
        const char* what;
        std::string file;
        std::string refusal;  // empty: the tree is made
    } cases[] = {
        {"a branch holding its own id",
         PhaseFile(
             Shape(kTrunk0, 1,
                   Shape(kBranch0, 2, Shape(kLeaf, 3) + Shape(kBranch0, 2, Shape(kLeaf, 4))))),
         "repeats the shape id 2 inside a shape of that id"},
        {"the trunk's id deep down",
         PhaseFile(
             Shape(kTrunk0, 1,
                   Shape(kBranch0, 2, Shape(kBranch0, 5, Shape(kBranch0, 1, Shape(kLeaf, 4)))))),
         "repeats the shape id 1 inside a shape of that id"},
        {"two sibling branches of one id",
         PhaseFile(
             Shape(kTrunk0, 1,
                   Shape(kBranch0, 2, Shape(kLeaf, 3)) + Shape(kBranch0, 2, Shape(kLeaf, 4)))),
         ""},
        {"more shapes than a tree may hold", TrunkOfLeaves(2, tree::kMaxShapes + 1),
         "has more than " + std::to_string(tree::kMaxShapes) + " shapes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectTheCraftedTree({"crafted.xml", "crafted.xml"}, {{"crafted.xml", c.file}},
                             c.refusal.empty() ? "" : "crafted.xml\" " + c.refusal + ".");
    }
}

// Growth gives a branch the children of the next phase's shape of its id,
// subtrees and all. Two phase files that each hold a branch's id below the
// other's (2 below 3 in one, 3 below 2 in the next) copied them into each
// other phase after phase until the tree held 8,192 shapes, an update of ten
// such trees taking a quarter of a second. A kind whose phase files nest ids
// in such a ring is refused, naming it and the ring, as a single file holding
// an id inside a shape of that id is; phases that nest ids one way grow.
TEST(TreePhaseBoundsTest, PhasesNestingIdsInARingAreRefusedNamingTheKind) {
    using TreeTest::kBranch0;
    using TreeTest::kLeaf;
    using TreeTest::kTrunk0;
    // A trunk holding, one inside the next, branches of the ids, then a leaf.
    const auto chain = [](const std::vector<int>& ids, int leafId) {
        std::string inner = Shape(kLeaf, leafId);
        for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
            inner = Shape(kBranch0, *id, inner);
        }
        return PhaseFile(Shape(kTrunk0, 1, inner));
    };
    const std::vector<std::pair<std::string, std::string>> files = {
        {"two_three.xml", chain({2, 3}, 10)},   {"three_two.xml", chain({3, 2}, 11)},
        {"three_five.xml", chain({3, 5}, 12)},  {"five_two.xml", chain({5, 2}, 13)},
        {"two_three_b.xml", chain({2, 3}, 14)}, {"two_three_five.xml", chain({2, 3, 5}, 15)},
    };
    const struct {
        const char* what;
        std::vector<std::string> phases;
        std::string refusal;  // empty: the tree is made
    } cases[] = {
        {"two files swapping two ids, phase after phase",
         {"two_three.xml", "three_two.xml", "two_three.xml", "three_two.xml"},
         "nests the shape ids 2, 3 in a ring"},
        {"three files passing an id round",
         {"two_three.xml", "three_five.xml", "five_two.xml"},
         "nests the shape ids 2, 3, 5 in a ring"},
        {"phases adding branches one way",
         {"two_three.xml", "two_three_b.xml", "two_three_five.xml"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectTheCraftedTree(c.phases, files,
                             c.refusal.empty() ? "" : "\"Crafted-tree\" " + c.refusal);
    }
}

// Phases that each bring thousands of new leaves would grow the trunk past
// the shapes a tree may hold: growth copies what fits and then nothing more,
// and the tree's memory stays within that.
TEST(TreePhaseBoundsTest, GrowthStopsAtTheShapesATreeMayHold) {
    constexpr int kLeaves = 5000;
    CraftedTreeFolder folder({{"Spreading-tree", {"p0.xml", "p1.xml", "p2.xml"}}},
                             {{"p0.xml", TrunkOfLeaves(2, kLeaves + 1)},
                              {"p1.xml", TrunkOfLeaves(kLeaves + 2, 2 * kLeaves + 1)},
                              {"p2.xml", TrunkOfLeaves(2 * kLeaves + 2, 3 * kLeaves + 1)}});
    TreeTest::TreeWorld world(folder.Root());
    ASSERT_TRUE(world.ok);
    std::unique_ptr<tree> spreading(world.shapes.CreateTree("Spreading-tree"));
    ASSERT_NE(spreading, nullptr);
    tbranch* trunk = spreading->get_trunk();
    ASSERT_EQ(ShapesUnder(trunk), kLeaves + 1);
    const LumoTest::MeasuredRun run = LumoTest::RunMeasured([&] {
        for (int phase = 1; phase <= 2; ++phase) {
            if (!spreading->grow_branch(trunk)) {
                return false;
            }
            // The blends run out before the trunk may grow again.
            for (int step = 0; step < 40; ++step) {
                world.affectors.Update(0.01f);
            }
        }
        return ShapesUnder(trunk) == tree::kMaxShapes && spreading->get_shape_room() == 0;
    });
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.result);
    EXPECT_LT(run.peakBytes, size_t{64} << 20) << run.peakBytes << " bytes";
}

// A phase file of 8,000 shapes made into tree after tree in one load (as a
// level file of many tree items does), and a kind that lists that file 2,000
// times: the file is read once, and the trees of the scene stop at what they
// may hold, with one error box naming the kind however many trees are left
// out. Reading the file for every tree and every phase, and holding every
// copy, took minutes and gigabytes; each tree left out showed a box of its
// own, 1,996 of them.
TEST(TreePhaseBoundsTest, ManyTreesOfALargePhaseFileStopAtWhatTheSceneMayHold) {
    std::vector<std::string> longList(2000, "big.xml");
    CraftedTreeFolder folder({{"Big-tree", {"big.xml"}}, {"Long-tree", longList}},
                             {{"big.xml", TrunkOfLeaves(2, 8001)}});
    // A tree of the large file holds its phase and its trunk, 16,002 shapes:
    // four fit in what a scene's trees may hold.
    const struct {
        const char* kind;
        int tries;
        size_t made;
    } cases[] = {{"Big-tree", 2000, 4}, {"Long-tree", 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        LumoTest::FileOpenCounter opens(folder.Root() + "/data/trees/big.xml");
        const LumoTest::MeasuredRun run = LumoTest::RunMeasured([&] {
            WorldTest::ErrorBoxRecorder recorder;
            TreeTest::TreeWorld world(folder.Root());
            const Lumo::DataLoadScope levelStart;
            std::vector<std::unique_ptr<tree>> made;
            for (int i = 0; i < c.tries; ++i) {
                if (tree* grown = world.shapes.CreateTree(c.kind)) {
                    made.emplace_back(grown);
                }
            }
            return world.ok && world.shapes.GetTreeBytes() <= Lumo::TShapeMgr::kMaxTreeBytes &&
                   made.size() == c.made && recorder.boxes.size() == 1 &&
                   recorder.boxes[0].find("a \"" + std::string(c.kind) + "\" tree is left out") !=
                       std::string::npos;
        });
        ASSERT_TRUE(run.ended);
        EXPECT_TRUE(run.result);
        EXPECT_EQ(opens.Opens(), 1);
        EXPECT_LT(run.peakBytes, size_t{512} << 20) << run.peakBytes;
    }
}

}  // namespace
