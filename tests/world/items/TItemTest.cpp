/*
 * Tests the base item on its own. A new item copies its template's type and string id and takes
 * the manager's default layer, and set_layer spreads down the node tree. The sort key, rectangle
 * tests, subtree collectors and XML round trip are checked against worked cases. Each test builds
 * a fresh fixture, which enters the scene folder and loads the layer config before any item is
 * made, because layer changes are checked against that config.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "LevelMgrTestSupport.h"
#include "world/items/TItem.h"

namespace {

using LevelMgrTest::InSceneFolder;
using LevelMgrTest::TestItem;
using LevelMgrTest::TestLevelMgr;
using Lumo::FRect;
using Lumo::LumoVector2;
using Lumo::titem;
using Lumo::titem_templ;

// Items read the layer count and default layer of the level manager, here
// the four layers of the fixture with default layer 3.
class TItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mFolder.Ok());
        ASSERT_TRUE(mLevels.LoadLayersConfig(Lumo::TLevelMgr::GetLayersConfigPath()));
    }

    InSceneFolder mFolder;
    TestLevelMgr mLevels;
};

TEST_F(TItemTest, ANewItemCopiesItsTemplateAndTakesTheDefaultLayer) {
    TestItem item(titem_templ(titem_templ::kParticleSystem, "sparkle"), nullptr);
    EXPECT_EQ(item.get_item_type(), titem_templ::kParticleSystem);
    EXPECT_EQ(item.get_str_id(), "sparkle");
    EXPECT_EQ(item.get_layer(), 3);
}

// Only root comes from the manager; child and grandchild hang under it through append_child. Layer
// 1 reaches all three. -1 and 4 lie outside layers 0 to 3 and change none of them.
TEST_F(TItemTest, SetLayerReachesEveryDescendantOrNothingForALayerThatDoesNotExist) {
    TestItem* root = mLevels.Add("root", 0.0f, 0.0f);
    auto* child = new TestItem(titem_templ(0, "child"), nullptr);
    auto* grandchild = new TestItem(titem_templ(0, "grandchild"), nullptr);
    Lumo::tnode_::append_child(child, root);
    Lumo::tnode_::append_child(grandchild, child);

    root->set_layer(1);
    for (TestItem* item : {root, child, grandchild}) {
        EXPECT_EQ(item->get_layer(), 1);
    }
    for (int outside : {-1, 4}) {
        root->set_layer(outside);
        for (TestItem* item : {root, child, grandchild}) {
            EXPECT_EQ(item->get_layer(), 1);
        }
    }
}

// Layer 0 with priority 999 has key 999, and layer 1 with priority 0 has key 1000. So the higher
// layer still sorts later despite its lower priority.
TEST_F(TItemTest, TheLayerOutweighsTheDrawPriorityInTheSortKey) {
    TestItem low(titem_templ(0, "low"), nullptr);
    TestItem high(titem_templ(0, "high"), nullptr);
    low.set_layer(0);
    low.set_draw_priority(999);
    high.set_layer(1);
    high.set_draw_priority(0);
    EXPECT_EQ(low.get_sort_key(), 999);
    EXPECT_EQ(high.get_sort_key(), 1000);
}

// The bounds span 100 to 150 on both axes. Rects that only share an edge miss. 50 + 50.5 reaches
// 100.5 and overlaps by half a pixel.
TEST_F(TItemTest, RectanglesIntersectTheBoundsOnlyWhenTheyOverlap) {
    TestItem item(titem_templ(0, "box"), nullptr);
    item.SetBounds(FRect{100.0f, 100.0f, 50.0f, 50.0f});
    struct Case {
        FRect rect;
        bool hits;
    };
    const Case cases[] = {
        {{50.0f, 100.0f, 50.0f, 50.0f}, false},   // touches the left edge
        {{150.0f, 100.0f, 50.0f, 50.0f}, false},  // touches the right edge
        {{100.0f, 150.0f, 50.0f, 50.0f}, false},  // touches the bottom edge
        {{50.0f, 100.0f, 50.5f, 50.0f}, true},    // overlaps by half a pixel
        {{120.0f, 120.0f, 1.0f, 1.0f}, true},     // lies inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rect.x) + "," + std::to_string(c.rect.y));
        EXPECT_EQ(item.intersects_rect(c.rect), c.hits);
    }
}

// With no bounds set, the position must lie inside the rect, with left and top edges included and
// right and bottom excluded. (100, 50) is the first rect's top-left corner and hits. It lies on
// the right edge (90 + 10) of the second rect and on the bottom edge (40 + 10) of the third, and
// both miss.
TEST_F(TItemTest, WithoutBoundsTheRectangleMustHoldThePosition) {
    TestItem item(titem_templ(0, "spot"), nullptr);
    item.set_position_2d(LumoVector2(100.0f, 50.0f));
    EXPECT_TRUE(item.intersects_rect(FRect{100.0f, 50.0f, 10.0f, 10.0f}));
    EXPECT_FALSE(item.intersects_rect(FRect{90.0f, 40.0f, 10.0f, 20.0f}));
    EXPECT_FALSE(item.intersects_rect(FRect{90.0f, 40.0f, 20.0f, 10.0f}));
}

// Apple-tree holds grass, and both trees hang under root. All items sit at the origin except
// Pear-tree at x 900. Collecting by type gives both trees in pre-order, and the 800 by 600 rect
// drops Pear-tree. collect_in_view also takes the root and the image in that rect.
TEST_F(TItemTest, CollectorsWalkTheSubtreeInPreOrder) {
    TestItem* root = mLevels.Add("root", 0.0f, 0.0f);
    auto* tree = new TestItem(titem_templ(titem_templ::kTree, "Apple-tree"), nullptr);
    auto* farTree = new TestItem(titem_templ(titem_templ::kTree, "Pear-tree"), nullptr);
    auto* image = new TestItem(titem_templ(titem_templ::kImage, "grass"), nullptr);
    Lumo::tnode_::append_child(tree, root);
    Lumo::tnode_::append_child(image, tree);
    Lumo::tnode_::append_child(farTree, root);
    farTree->set_position_2d(LumoVector2(900.0f, 0.0f));

    std::vector<titem*> found;
    titem::collect_by_item_type(root, titem_templ::kTree, found);
    EXPECT_EQ(found, (std::vector<titem*>{tree, farTree}));
    found.clear();
    const FRect screen{0.0f, 0.0f, 800.0f, 600.0f};
    titem::collect_of_type_in_rect(root, screen, titem_templ::kTree, found);
    EXPECT_EQ(found, (std::vector<titem*>{tree}));
    found.clear();
    titem::collect_in_view(root, screen, found);
    EXPECT_EQ(found, (std::vector<titem*>{root, tree, image}));
}

// save_xml writes str_id, item_type and layer_idx as its first three attributes, in that order.
// Layer, id, priority and position read back. A null element makes both load and save fail.
TEST_F(TItemTest, AWrittenItemReadsBack) {
    TestItem written(titem_templ(titem_templ::kAnimation, "fan_a"), nullptr);
    written.set_layer(2);
    written.set_id(6);
    written.set_draw_priority(12);
    written.set_position_2d(LumoVector2(15.5f, -3.0f));
    TiXmlElement element("Shape");
    ASSERT_TRUE(written.save_xml(&element));
    const TiXmlAttribute* first = element.FirstAttribute();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->Name(), "str_id");
    EXPECT_STREQ(first->Next()->Name(), "item_type");
    EXPECT_STREQ(first->Next()->Next()->Name(), "layer_idx");

    TestItem read(titem_templ(titem_templ::kAnimation, "fan_a"), nullptr);
    ASSERT_TRUE(read.load_xml(&element));
    EXPECT_EQ(read.get_layer(), 2);
    EXPECT_EQ(read.get_id(), 6);
    EXPECT_EQ(read.get_draw_priority(), 12);
    EXPECT_FLOAT_EQ(read.get_position_2d().x, 15.5f);
    EXPECT_FALSE(read.load_xml(nullptr));
    EXPECT_FALSE(read.save_xml(nullptr));

    // An element without "layer_idx" keeps the item's layer.
    TiXmlElement bare("Shape");
    ASSERT_TRUE(read.load_xml(&bare));
    EXPECT_EQ(read.get_layer(), 2);
}

}  // namespace
