// The level's own tree items as the trees pests and weather reach.
#include <gtest/gtest.h>

#include "TreeTestSupport.h"
#include "world/items/TItemTree.h"
#include "world/level/WorldTreeRoster.h"
#include "world/pests/TCreeper.h"
#include "world/tree/TTree.h"

namespace {

using Lumo::titem_templ;
using Lumo::titem_tree;

TEST(WorldTreeRosterTest, TheWorldsTreeItemsGiveTheTreesTheirPrioritiesAndTheirClimate) {
    TreeTest::TreeWorld world;
    ASSERT_TRUE(world.ok);
    Lumo::TLevelMgr levels(800, 600);
    Lumo::WorldTreeRoster roster;
    EXPECT_EQ(roster.GetTreeCount(), 0);
    std::vector<titem_tree*> items;
    for (int priority : {30, 70}) {
        auto* item = static_cast<titem_tree*>(
            levels.CreateItem(titem_templ(titem_templ::kTree, "Apple-tree"), true));
        ASSERT_NE(item, nullptr);
        item->set_draw_priority(priority);
        levels.GetWorld().add_tree_item(item);  // as the level start lists them
        items.push_back(item);
    }
    ASSERT_EQ(roster.GetTreeCount(), 2);
    EXPECT_EQ(roster.GetTree(1), &items[1]->get_tree());
    EXPECT_EQ(roster.GetTreeDrawPriority(&items[0]->get_tree()), 30);
    EXPECT_EQ(roster.GetTreeDrawPriority(nullptr), 0);

    // A leaf crawler finds its way onto the second tree's branches.
    Lumo::PestDesc kind;
    kind.type = 1;
    kind.health = 2;
    kind.move_speed = 20;
    Lumo::tcreeper larva(titem_templ(titem_templ::kPest, "larva"), kind, Lumo::tshape::kLeaf);
    larva.place_on_tree();
    ASSERT_NE(larva.get_current_node(), nullptr);
    EXPECT_EQ(larva.get_current_node()->get_kind(), Lumo::tshape::kBranch);
}

}  // namespace
