/*
 * Tests how a node manager builds node trees from shape XML and keeps its list of roots. ReadShape
 * turns one element into a tree without registering it. LoadFile reads a file, takes its first
 * shape as a new root, and refuses files nested 256 levels deep or with too many attributes on one
 * element, reporting each refusal in an error box. SetParent, AddRoot and DeleteNode move nodes in
 * and out of the root list, keep its order and tell a listener before a node goes. Saving a node
 * and the format header, then parsing the printed text again, must give back the same values.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ErrorBoxRecorder.h"
#include "MeasuredRun.h"
#include "TempDir.h"
#include "WorldTestSupport.h"
#include "data/TiXmlDocument.h"

namespace {

using Lumo::LumoVector2;
using WorldTest::TestNode;
using WorldTest::TestNodeMgr;

// Records each node it is told about and the parent that node still had at that moment. This lets
// a test check that the listener is called before the node is unlinked.
class RecordingListener : public Lumo::TNodeMgrListener {
public:
    void OnNodeRemoved(Lumo::tnode_* node) override {
        removed.push_back(node);
        parentWhenTold = node->get_parent_node();
    }
    std::vector<Lumo::tnode_*> removed;
    Lumo::tnode_* parentWhenTold = nullptr;
};

// The document lives only for this call, yet callers use the returned tree afterwards. ReadShape
// does not add the tree to the roots, so the caller either deletes it or passes it to AddRoot.
TestNode* ReadElement(const TestNodeMgr& manager, const char* xml) {
    TiXmlDocument document;
    document.Parse(xml);
    return manager.ReadShape(document.RootElement());
}

TEST(TNodeMgrTest, AShapeWithOnlyAPositionTakesTheDefaults) {
    TestNodeMgr manager;
    TestNode node;
    // Set before loading to show that a missing priority attribute leaves the current value in
    // place.
    node.set_draw_priority(6);
    TiXmlDocument document;
    document.Parse("<Shape x=\"10\" y=\"20\"/>");
    ASSERT_TRUE(node.load_xml(document.RootElement()));
    EXPECT_EQ(node.get_id(), 0);
    EXPECT_FLOAT_EQ(node.get_position_2d().x, 10.0f);
    EXPECT_FLOAT_EQ(node.get_position_2d().y, 20.0f);
    EXPECT_FLOAT_EQ(node.get_angle_2d(), 0.0f);
    EXPECT_FLOAT_EQ(node.get_scale_2d().x, 1.0f);
    EXPECT_FLOAT_EQ(node.get_local_scale().y, 1.0f);
    EXPECT_EQ(node.get_draw_priority(), 6);
    // A null element is refused rather than read as defaults.
    EXPECT_FALSE(node.load_xml(nullptr));
}

TEST(TNodeMgrTest, ReadShapeTakesOnlyTheFirstSubShapesAndSkipsRefusedSubtrees) {
    TestNodeMgr manager;
    // Only the first SubShapes element counts, so id 5 is never read. Id 3 refuses and takes its
    // child 9 with it, leaving 1, 2 and 4 in that order.
    TestNode* root = ReadElement(manager,
                                 "<Shape id=\"1\">"
                                 "  <SubShapes>"
                                 "    <Shape id=\"2\"/>"
                                 "    <Shape id=\"3\" refuse=\"1\"><SubShapes><Shape id=\"9\"/>"
                                 "      </SubShapes></Shape>"
                                 "    <Shape id=\"4\" rot=\"1.5707963\"/>"
                                 "  </SubShapes>"
                                 "  <SubShapes><Shape id=\"5\"/></SubShapes>"
                                 "</Shape>");
    ASSERT_NE(root, nullptr);
    std::vector<TestNode*> nodes;
    TestNode::collect_all(root, nodes);
    std::vector<int> ids;
    for (TestNode* node : nodes) {
        ids.push_back(node->get_id());
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 4}));
    // nodes[1] is id 2 and is expected to come out dirty; the rotation is kept in radians as
    // written.
    EXPECT_TRUE(nodes[1]->is_dirty());
    EXPECT_NEAR(nodes[2]->get_angle_2d(), 1.5707963f, 1e-6f);
    // ReadShape leaves the root list alone.
    EXPECT_TRUE(manager.GetRoots().empty());
    delete root;
    // A refused root and a null element both give no tree.
    EXPECT_EQ(ReadElement(manager, "<Shape refuse=\"1\"/>"), nullptr);
    EXPECT_EQ(manager.ReadShape(nullptr), nullptr);
}

TEST(TNodeMgrTest, LoadFileTakesTheFirstShapeAsANewRoot) {
    LumoTest::TempDir dir;
    LumoTest::WriteFile(dir / "scene.lvl",
                        "<FormatInfo Format=\"TNodeHierarchy\" MajorVersion=\"1\"/>"
                        "<Shapes><Shape id=\"7\"/><Shape id=\"8\"/></Shapes>");
    LumoTest::WriteFile(dir / "empty.lvl", "<Shapes/>");
    LumoTest::WriteFile(dir / "broken.lvl", "<Shapes><Shape id=\"7\"");
    TestNodeMgr manager;
    // Only the first shape, id 7, is taken; id 8 is left unread.
    TestNode* root = manager.LoadFile((dir / "scene.lvl").string());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->get_id(), 7);
    EXPECT_EQ(manager.GetRoots(), (std::vector<TestNode*>{root}));
    // An empty, a truncated and a missing file each give null and leave the single root in place.
    EXPECT_EQ(manager.LoadFile((dir / "empty.lvl").string()), nullptr);
    EXPECT_EQ(manager.LoadFile((dir / "broken.lvl").string()), nullptr);
    EXPECT_EQ(manager.LoadFile((dir / "missing.lvl").string()), nullptr);
    EXPECT_EQ(manager.GetRoots().size(), 1u);
}

// Shapes nested the given number of levels, each the only child of the one above.
std::string NestedShapes(int levels) {
    // NestedShapes(2) gives <Shapes><Shape id="0"><SubShapes><Shape
    // id="1"><SubShapes></SubShapes></Shape></SubShapes></Shape></Shapes>, with ids counting from
    // 0 at the outside.
    std::string text = "<Shapes>";
    for (int i = 0; i < levels; ++i) {
        text += "<Shape id=\"" + std::to_string(i) + "\"><SubShapes>";
    }
    for (int i = 0; i < levels; ++i) {
        text += "</SubShapes></Shape>";
    }
    return text + "</Shapes>";
}

TEST(TNodeMgrTest, AFileNestedTooDeepIsRefusedWithAnErrorNamingIt) {
    LumoTest::TempDir dir;
    WorldTest::ErrorBoxRecorder recorder;
    TestNodeMgr manager;
    const std::string path = (dir / "deep.lvl").string();
    // 255 levels is the deepest that reads; 256 and far beyond are both refused with one error box
    // naming the path.
    const struct {
        int levels;
        bool read;
    } cases[] = {{100000, false}, {256, false}, {255, true}};
    for (const auto& c : cases) {
        // Cleared on each pass so that a box from an earlier case is not counted.
        recorder.boxes.clear();
        LumoTest::WriteFile(path, NestedShapes(c.levels));
        TestNode* root = manager.LoadFile(path);
        if (!c.read) {
            EXPECT_EQ(root, nullptr) << c.levels;
            ASSERT_EQ(recorder.boxes.size(), 1u) << c.levels;
            EXPECT_EQ(recorder.boxes[0],
                      "Error: \"" + path + "\" nests its shapes too deep to be read.");
            continue;
        }
        ASSERT_NE(root, nullptr) << c.levels;
        EXPECT_TRUE(recorder.boxes.empty());
        std::vector<TestNode*> nodes;
        TestNode::collect_all(root, nodes);
        EXPECT_EQ(nodes.size(), static_cast<size_t>(c.levels));
        // Ids run from 0 to levels - 1, so the next id equals levels: 255 for the case that reads.
        EXPECT_EQ(manager.GetNextId(), c.levels);
    }
}

// Shapes side by side under one root.
std::string SiblingShapes(int count) {
    // SiblingShapes(3) gives a root with id 0 and children 1, 2 and 3 in one SubShapes.
    std::string text = "<Shapes><Shape id=\"0\"><SubShapes>";
    for (int i = 1; i <= count; ++i) {
        text += "<Shape id=\"" + std::to_string(i) + "\"/>";
    }
    return text + "</SubShapes></Shape></Shapes>";
}

// Appending a shape walks no list: a file of sibling shapes reads in time
// that grows with their number, where walking to the end for each took close
// to a minute for 80,000 of them (about 1.5 MB), and in memory a small
// multiple of the file.
TEST(TNodeMgrTest, ManySiblingShapesReadInTimeAndMemoryThatGrowWithTheirNumber) {
    LumoTest::TempDir dir;
    constexpr int kSiblings = 10000;
    const auto path = [&dir](int siblings) {
        return (dir / ("wide" + std::to_string(siblings) + ".lvl")).string();
    };
    // Both sizes are written before the measured function, so writing them is not part of what is
    // timed.
    for (const int siblings : {kSiblings, 4 * kSiblings}) {
        LumoTest::WriteFile(path(siblings), SiblingShapes(siblings));
    }
    const LumoTest::MeasuredRun run = LumoTest::ExpectTimeGrowsWithSize(
        [&path](int siblings) {
            TestNodeMgr manager;
            TestNode* root = manager.LoadFile(path(siblings));
            if (root == nullptr) {
                return false;
            }
            // Children must come back in file order from 1 upward, each pointing at the root, and
            // there must be exactly siblings of them.
            int expected = 1;
            for (TestNode* child = root->get_first_child(); child != nullptr;
                 child = child->get_next_sibling()) {
                if (child->get_id() != expected++ || child->get_parent() != root) {
                    return false;
                }
            }
            return expected == siblings + 1;
        },
        kSiblings);
    const size_t fileBytes = SiblingShapes(4 * kSiblings).size();
    // Peak memory is bounded against the larger file, at 64 times its text length.
    EXPECT_LT(run.peakBytes, 64 * fileBytes) << run.peakBytes << " bytes";
}

// A file with an element of more attributes than any scene has is refused
// before it is parsed, with an error naming it.
TEST(TNodeMgrTest, AFileWithTooManyAttributesOnOneShapeIsRefusedWithAnErrorNamingIt) {
    // A few past the bound, and so many that checking each attribute against
    // every earlier one took minutes: none of the file reaches the parser.
    for (const int attributes : {Lumo::TiXmlDocument::kMaxAttributesPerElement + 1, 200000}) {
        SCOPED_TRACE(attributes);
        LumoTest::TempDir dir;
        WorldTest::ErrorBoxRecorder recorder;
        TestNodeMgr manager;
        std::string text = "<Shapes><Shape id=\"1\"";
        // Each attribute has a distinct name and an empty value, so only their number makes the
        // element crowded.
        for (int i = 0; i < attributes; ++i) {
            text += " a" + std::to_string(i) + "=\"\"";
        }
        text += "/></Shapes>";
        const std::string path = (dir / "crowded.lvl").string();
        LumoTest::WriteFile(path, text);
        const LumoTest::MeasuredRun run =
            LumoTest::RunMeasuredCounting([&](LumoTest::ChildCounts& counts) {
                // The parser's byte counter is read before and after the load, so counts[0] holds
                // the bytes parsed during it, which must be 0.
                const uint64_t parsedBefore = Lumo::TiXmlDocument::BytesParsed();
                const bool refused = manager.LoadFile(path) == nullptr;
                counts[0] = Lumo::TiXmlDocument::BytesParsed() - parsedBefore;
                // The load passes only if it is refused and exactly one error box, naming the
                // path, was shown.
                return refused && recorder.boxes ==
                                      std::vector<std::string>{
                                          "Error: \"" + path +
                                          "\" has an element with too many attributes to be read."};
            });
        // The run must have ended before its result and counts can be checked.
        ASSERT_TRUE(run.ended);
        EXPECT_TRUE(run.result);
        EXPECT_EQ(run.counts[0], 0u);
        // Memory may reach sixteen times the file text plus 4 MiB.
        EXPECT_LT(run.peakBytes, 16 * text.size() + (size_t{4} << 20)) << run.peakBytes << " bytes";
    }
}

TEST(TNodeMgrTest, GetNextIdIsOneAboveTheHighest) {
    TestNodeMgr manager;
    // An empty manager starts ids at 0.
    EXPECT_EQ(manager.GetNextId(), 0);
    TestNode* root = ReadElement(
        manager,
        "<Shape id=\"3\"><SubShapes><Shape id=\"7\"/><Shape id=\"5\"/></SubShapes></Shape>");
    // Ids 3, 7 and 5 sit at different depths; the highest, 7, gives 8 once the tree is a root.
    manager.AddRoot(root);
    EXPECT_EQ(manager.GetNextId(), 8);
}

TEST(TNodeMgrTest, SetParentKeepsTheLocalOrTheWorldPlace) {
    for (bool keepWorld : {false, true}) {
        TestNodeMgr manager;
        auto* parent = new TestNode();
        auto* node = new TestNode();
        manager.AddRoot(parent);
        manager.AddRoot(node);
        // The parent is at (100, 50) and turned by 1 radian; the child starts at (10, 20).
        parent->set_position_2d(LumoVector2(100, 50));
        parent->set_angle_2d(1.0f);
        node->set_position_2d(LumoVector2(10, 20));
        // With keepWorld, the child's world place and angle stay at (10, 20) and 0. Without it,
        // the local (10, 20) is kept and the child takes on the parent's angle of 1.
        manager.SetParent(node, parent, keepWorld);
        // A node given a parent leaves the root list.
        EXPECT_EQ(manager.GetRoots(), (std::vector<TestNode*>{parent}));
        EXPECT_EQ(node->get_parent(), parent);
        const LumoVector2 world = node->get_world_position_2d();
        if (keepWorld) {
            EXPECT_NEAR(world.x, 10.0f, 1e-3f);
            EXPECT_NEAR(world.y, 20.0f, 1e-3f);
            EXPECT_NEAR(node->get_world_angle_2d(), 0.0f, 1e-5f);
        } else {
            EXPECT_FLOAT_EQ(node->get_position_2d().x, 10.0f);
            EXPECT_NEAR(node->get_world_angle_2d(), 1.0f, 1e-5f);
        }
        // Clearing the parent makes the node a root again, placed after the existing one.
        manager.SetParent(node, nullptr, false);
        EXPECT_EQ(manager.GetRoots(), (std::vector<TestNode*>{parent, node}));
        EXPECT_EQ(node->get_parent(), nullptr);
    }
}

TEST(TNodeMgrTest, DeleteNodeTellsTheListenerFirstAndKeepsTheSiblingsInOrder) {
    TestNodeMgr manager;
    RecordingListener listener;
    manager.SetListener(&listener);
    TestNode* root = ReadElement(manager,
                                 "<Shape><SubShapes><Shape id=\"1\"/><Shape id=\"2\"/><Shape "
                                 "id=\"3\"/></SubShapes></Shape>");
    manager.AddRoot(root);
    TestNode* middle = root->get_first_child()->get_next_sibling();
    // Removing the middle of three children reports it while its parent is still set, and links
    // child 1 straight to child 3.
    EXPECT_TRUE(manager.DeleteNode(middle));
    EXPECT_EQ(listener.removed, (std::vector<Lumo::tnode_*>{middle}));
    EXPECT_EQ(listener.parentWhenTold, root);
    EXPECT_EQ(root->get_first_child()->get_id(), 1);
    EXPECT_EQ(root->get_first_child()->get_next_sibling()->get_id(), 3);
    // Null gives false; deleting the root empties the list.
    EXPECT_FALSE(manager.DeleteNode(nullptr));
    EXPECT_TRUE(manager.DeleteNode(root));
    EXPECT_TRUE(manager.GetRoots().empty());
}

// Roots taken out, re-parented and added again keep the order in which each
// became a root.
TEST(TNodeMgrTest, RootsKeepTheirOrderThroughRemovalsAndReturns) {
    TestNodeMgr manager;
    std::vector<TestNode*> nodes;
    // Six roots with ids 0 to 5, in the order they were added.
    for (int i = 0; i < 6; ++i) {
        nodes.push_back(new TestNode());
        nodes.back()->set_id(i);
        manager.AddRoot(nodes.back());
    }
    const auto ids = [&manager] {
        std::vector<int> order;
        for (TestNode* root : manager.GetRoots()) {
            order.push_back(root->get_id());
        }
        return order;
    };
    EXPECT_TRUE(manager.DeleteNode(nodes[1]));
    EXPECT_TRUE(manager.DeleteNode(nodes[3]));
    EXPECT_EQ(ids(), (std::vector<int>{0, 2, 4, 5}));
    // Node 0 becomes a child of node 2 and leaves the list.
    manager.SetParent(nodes[0], nodes[2], false);
    EXPECT_EQ(ids(), (std::vector<int>{2, 4, 5}));
    // Once a root again, node 0 goes to the end: 2, 4, 5, 0.
    manager.SetParent(nodes[0], nullptr, false);
    // A root added again moves to the end rather than being listed twice.
    manager.AddRoot(nodes[2]);
    EXPECT_EQ(ids(), (std::vector<int>{4, 5, 0, 2}));
    // Node 5 still holds the highest id, so the next one is 6.
    EXPECT_EQ(manager.GetNextId(), 6);
    // Deleting in an order unlike the list's leaves only node 2.
    EXPECT_TRUE(manager.DeleteNode(nodes[4]));
    EXPECT_TRUE(manager.DeleteNode(nodes[5]));
    EXPECT_TRUE(manager.DeleteNode(nodes[0]));
    EXPECT_EQ(ids(), (std::vector<int>{2}));
}

// Clearing a scene of many trees takes their roots out one at a time, first
// made first, in time that grows with their number: taking each out of the
// list took minutes for 300,000 roots.
TEST(TNodeMgrTest, TakingOutManyRootsOneByOneCostsTimeThatGrowsWithTheirNumber) {
    LumoTest::ExpectTimeGrowsWithSize(
        [](int count) {
            TestNodeMgr manager;
            std::vector<TestNode*> roots;
            // Roots are added in id order, so after the first half is taken out, oldest first, the
            // front holds id count / 2.
            for (int i = 0; i < count; ++i) {
                roots.push_back(new TestNode());
                roots.back()->set_id(i);
                manager.AddRoot(roots.back());
            }
            // The last half goes after the list is looked at in between.
            for (int i = 0; i < count / 2; ++i) {
                manager.DeleteNode(roots[i]);
            }
            // The list is read between the two halves; for a count of 50000, 25000 roots must
            // remain with id 25000 at the front.
            if (manager.GetRoots().size() != static_cast<size_t>(count / 2) ||
                manager.GetRoots().front()->get_id() != count / 2) {
                return false;
            }
            for (int i = count / 2; i < count; ++i) {
                manager.DeleteNode(roots[i]);
            }
            return manager.GetRoots().empty();
        },
        50000);
}

TEST(TNodeMgrTest, SavedNodesReadBackTheSame) {
    TestNodeMgr manager;
    TestNode original;
    original.set_id(12);
    original.set_draw_priority(4);
    // Values off round numbers, one negative and near zero, so the written text must carry enough
    // digits to read back equal.
    original.set_position_2d(LumoVector2(123.456789f, -0.001f));
    original.set_angle_2d(2.5f);
    original.set_scale_2d(LumoVector2(0.75f, 1.5f));

    TiXmlDocument document;
    // The header is inserted before the shapes, so it is the document's first element.
    ASSERT_TRUE(manager.WriteFormatInfo(&document));
    TiXmlElement shapes("Shapes");
    TiXmlElement shape("Shape");
    // An existing x attribute is expected to be overwritten where it stands, not added again at
    // the end.
    shape.SetAttribute("x", "old");
    ASSERT_TRUE(original.save_xml(&shape));
    EXPECT_STREQ(shape.FirstAttribute()->Name(), "x");  // replaced in place
    shapes.InsertEndChild(shape);
    document.InsertEndChild(shapes);
    // Both writers refuse a null target.
    EXPECT_FALSE(original.save_xml(nullptr));
    EXPECT_FALSE(manager.WriteFormatInfo(nullptr));

    TiXmlPrinter printer;
    // Printed to text and parsed again, so every value passes through its written form.
    document.Accept(&printer);
    TiXmlDocument reread;
    reread.Parse(printer.CStr());
    const TiXmlElement* info = reread.FirstChildElement("FormatInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->Attribute("Format"), "TNodeHierarchy");
    EXPECT_STREQ(info->Attribute("MajorVersion"), "1");
    EXPECT_STREQ(info->Attribute("MinorVersion"), "0");

    // The copy is a new tree owned by the test and deleted at the end.
    TestNode* copy =
        manager.ReadShape(reread.FirstChildElement("Shapes")->FirstChildElement("Shape"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get_id(), 12);
    EXPECT_EQ(copy->get_draw_priority(), 4);
    // FLOAT_EQ allows only a few units of rounding, so the position must come back through the
    // text almost bit for bit.
    EXPECT_FLOAT_EQ(copy->get_position_2d().x, original.get_position_2d().x);
    EXPECT_FLOAT_EQ(copy->get_position_2d().y, original.get_position_2d().y);
    EXPECT_NEAR(copy->get_angle_2d(), original.get_angle_2d(), 1e-6f);
    EXPECT_FLOAT_EQ(copy->get_scale_2d().x, 0.75f);
    EXPECT_FLOAT_EQ(copy->get_scale_2d().y, 1.5f);
    delete copy;
}

}  // namespace
