/*
 * Checks the scene node through the test node type: a fresh node's defaults, how a parent's
 * position, angle and alpha carry into a child's world values, when a child becomes dirty,
 * conversion between world and local place, how unlink and append keep sibling order, the
 * drawable's cross-fade between two images, and the image clocks with their end-of-animation
 * events.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WorldTestSupport.h"
#include "world/visuals/ImageEntry.h"

namespace {

using Lumo::LumoVector2;
using WorldTest::TestNode;

// A quarter turn in radians, used as the parent's angle in the rotation tests.
constexpr float kHalfPi = 1.5707963f;

// A parent with one child attached; deleting the parent deletes the child.
struct Family {
    TestNode* parent = new TestNode();
    TestNode* child = new TestNode();
    // The child comes first and the parent second in append_child's arguments.
    Family() { Lumo::tnode_::append_child(child, parent); }
    ~Family() { delete parent; }
};

TEST(TNodeTest, ANewNodeSitsAtTheOriginAndIsClean) {
    TestNode node;
    EXPECT_FALSE(node.is_dirty());
    EXPECT_FLOAT_EQ(node.get_world_position().x, 0.0f);
    EXPECT_FLOAT_EQ(node.get_world_alpha(), 1.0f);
    EXPECT_FLOAT_EQ(node.get_angle_2d(), 0.0f);
}

// With the parent turned a quarter turn, the child's offset (10, 0) becomes (0, -10), so its world
// place is (100 + 0, 50 - 10) = (100, 40). Its world angle is the parent's quarter turn plus its
// own 0.
TEST(TNodeTest, ARotatedParentCarriesItsChild) {
    Family family;
    family.parent->set_position_2d(LumoVector2(100, 50));
    family.parent->set_angle_2d(kHalfPi);
    family.child->set_position_2d(LumoVector2(10, 0));
    const LumoVector2 world = family.child->get_world_position_2d();
    EXPECT_NEAR(world.x, 100.0f, 1e-4f);
    EXPECT_NEAR(world.y, 40.0f, 1e-4f);
    EXPECT_NEAR(family.child->get_world_angle_2d(), kHalfPi, 1e-5f);
}

// Alpha multiplies down the chain: 0.5 x 0.5 = 0.25. The parent's scale of 2 does not stretch the
// child's offset, so the child lands at 20 + 10 = 30, not 20 + 20.
TEST(TNodeTest, AlphaMultipliesAndScaleStaysWithTheNode) {
    Family family;
    family.parent->set_alpha(0.5f);
    family.child->set_alpha(0.5f);
    EXPECT_FLOAT_EQ(family.child->get_world_alpha(), 0.25f);

    family.parent->set_position_2d(LumoVector2(20, 30));
    family.parent->set_scale_2d(LumoVector2(2, 2));
    family.child->set_position_2d(LumoVector2(10, 0));
    const LumoVector2 world = family.child->get_world_position_2d();
    EXPECT_FLOAT_EQ(world.x, 30.0f);
    EXPECT_FLOAT_EQ(world.y, 30.0f);
    EXPECT_FLOAT_EQ(family.child->get_world_scale_2d().x, 0.0f);
}

// The first read leaves the child clean. Moving the parent marks the child dirty, and the next
// read recomputes the world place as 10 + 1 = 11.
TEST(TNodeTest, MovingTheParentAfterAReadMovesTheChild) {
    Family family;
    family.child->set_position_2d(LumoVector2(1, 2));
    EXPECT_FLOAT_EQ(family.child->get_world_position_2d().x, 1.0f);
    family.parent->set_position_2d(LumoVector2(10, 0));
    EXPECT_TRUE(family.child->is_dirty());
    EXPECT_FLOAT_EQ(family.child->get_world_position_2d().x, 11.0f);
}

// The world point (110, 50) is first offset by the node's place and then divided by its scale:
// ((110 - 100) / 2, (50 - 50) / 2) = (5, 0). A world angle becomes local by subtracting the node's
// angle: 1.0 - 0.3 = 0.7.
TEST(TNodeTest, WorldToLocalUndoesPositionAndScale) {
    TestNode node;
    node.set_position_2d(LumoVector2(100, 50));
    node.set_scale_2d(LumoVector2(2, 2));
    const LumoVector2 local = node.world_to_local_2d(LumoVector2(110, 50));
    EXPECT_FLOAT_EQ(local.x, 5.0f);
    EXPECT_FLOAT_EQ(local.y, 0.0f);
    node.set_angle_2d(0.3f);
    EXPECT_NEAR(node.world_to_local_angle(1.0f), 0.7f, 1e-5f);
}

// This is the inverse of the rotated-parent test: asking for the world place (100, 40) under the
// same parent stores the local offset (10, 0). The world angle that was set reads back unchanged.
TEST(TNodeTest, SettingTheWorldPlaceUnderARotatedParent) {
    Family family;
    family.parent->set_position_2d(LumoVector2(100, 50));
    family.parent->set_angle_2d(kHalfPi);
    family.child->set_world_position_2d(LumoVector2(100, 40));
    family.child->set_world_angle_2d(0.25f);
    EXPECT_NEAR(family.child->get_position_2d().x, 10.0f, 1e-4f);
    EXPECT_NEAR(family.child->get_position_2d().y, 0.0f, 1e-4f);
    EXPECT_NEAR(family.child->get_world_angle_2d(), 0.25f, 1e-5f);
}

// Unlinking a node that is not this parent's child returns false and leaves every link as it was.
// A real unlink clears both directions, so the parent no longer frees the child and the test has
// to delete it.
TEST(TNodeTest, UnlinkTakesOnlyAChildOfThatParent) {
    Family family;
    TestNode stranger;
    EXPECT_FALSE(Lumo::tnode_::unlink(&stranger, family.parent));
    EXPECT_EQ(family.child->get_parent(), family.parent);
    EXPECT_TRUE(Lumo::tnode_::unlink(family.child, family.parent));
    EXPECT_EQ(family.parent->get_first_child(), nullptr);
    EXPECT_EQ(family.child->get_parent(), nullptr);
    delete family.child;
}

// The ids of the parent's children, first to last.
std::vector<int> ChildIds(const TestNode& parent) {
    std::vector<int> ids;
    for (const TestNode* child = parent.get_first_child(); child != nullptr;
         child = child->get_next_sibling()) {
        ids.push_back(child->get_id());
    }
    return ids;
}

// Whatever child is taken out, the others keep their order and the next
// append lands last.
TEST(TNodeTest, UnlinkingAnyChildKeepsTheOrderAndAppendingStillLandsLast) {
    // Each case unlinks children in the listed order and then re-appends them in that same order.
    // For example, {4, 3} leaves {1, 2}, and re-appending gives {1, 2, 4, 3}.
    const struct {
        std::vector<int> unlinked;
        std::vector<int> left;
    } cases[] = {
        {{1}, {2, 3, 4}}, {{4}, {1, 2, 3}},   {{2}, {1, 3, 4}},
        {{4, 3}, {1, 2}}, {{1, 2, 3, 4}, {}}, {{4, 1, 3, 2}, {}},
    };
    for (const auto& c : cases) {
        TestNode parent;
        // Slot 0 stays empty so a child's id can index the array directly.
        TestNode* children[5] = {};
        for (int id = 1; id <= 4; ++id) {
            children[id] = new TestNode();
            children[id]->set_id(id);
            Lumo::tnode_::append_child(children[id], &parent);
        }
        for (int id : c.unlinked) {
            EXPECT_TRUE(Lumo::tnode_::unlink(children[id], &parent));
            // A second unlink of the same node fails, and the unlinked node keeps no sibling link.
            EXPECT_FALSE(Lumo::tnode_::unlink(children[id], &parent));
            EXPECT_EQ(children[id]->get_next_sibling(), nullptr);
        }
        EXPECT_EQ(ChildIds(parent), c.left);
        std::vector<int> appended = c.left;
        for (int id : c.unlinked) {
            // Every unlinked child is appended again, so the parent's destruction reclaims all
            // four.
            Lumo::tnode_::append_child(children[id], &parent);
            appended.push_back(id);
        }
        EXPECT_EQ(ChildIds(parent), appended);
    }
}

TEST(TNodeTest, TheDrawableSwitchesWithACrossFadeAndKeepsAtMostTwoImages) {
    Lumo::ImageEntry entry;
    entry.animationCount = 1;
    entry.animations[0] = Lumo::ImageAnimation{0, 3, 0, 3, 0.4f};
    TestNode node;
    Lumo::tdraw_subst& drawable = node.get_drawable();
    // A later set_anim with a fade length keeps the old image as the previous one. A second call
    // replaces that previous image instead of adding a third.
    drawable.set_anim(&entry, 0, 0.0f);
    drawable.set_anim(&entry, 5, 0.2f);  // no such animation: nothing changes
    EXPECT_EQ(drawable.get_previous(), nullptr);
    drawable.set_anim(&entry, 0, 0.2f);
    drawable.set_anim(&entry, 0, 0.2f);
    EXPECT_NE(drawable.get_previous(), nullptr);
    drawable.update(0.1f);
    EXPECT_NE(drawable.get_previous(), nullptr);
    // After 0.1 + 0.15 = 0.25 s the 0.2 s fade is over and the previous image is dropped. The fade
    // time stops at 0.2, while the current image's clock has the full 0.25.
    drawable.update(0.15f);
    EXPECT_EQ(drawable.get_previous(), nullptr);
    EXPECT_FLOAT_EQ(drawable.get_fade_elapsed(), 0.2f);
    EXPECT_FLOAT_EQ(drawable.get_current()->get_anim_time(), 0.25f);

    drawable.change_anim(-1, 0.0f);  // only existing animations
    // The entry has one animation, so index 1 does not exist either and the clock stays at 0.25.
    drawable.change_anim(1, 0.0f);
    EXPECT_FLOAT_EQ(drawable.get_current()->get_anim_time(), 0.25f);
    drawable.set_update_enabled(false);
    drawable.update(0.1f);
    EXPECT_FLOAT_EQ(drawable.get_current()->get_anim_time(), 0.25f);
    // set_anim_now restarts the clock at 0 and sets up no fade.
    drawable.set_anim_now(0);
    EXPECT_FLOAT_EQ(drawable.get_current()->get_anim_time(), 0.0f);
    EXPECT_EQ(drawable.get_previous(), nullptr);
}

class AnimEventNode : public TestNode {
public:
    // Records the index of every animation that reports its end, in order.
    void on_anim_event(Lumo::timg*, int index) override { events.push_back(index); }
    std::vector<int> events;
};

// The played-once clock stops at 0.2 after 0.5 s and reports index 0 only once. The repeating
// clock wraps to 0 and reports index 1 on each of its two advances, giving {0, 1, 1}.
TEST(TNodeTest, ImagesReportTheEndOfPlayedOnceAndRepeatingAnimations) {
    Lumo::ImageEntry entry;
    entry.animationCount = 2;
    entry.animations[0] = Lumo::ImageAnimation{0, 1, 4, 7, 0.2f};
    entry.animations[1] = Lumo::ImageAnimation{1, 3, 0, 1, 0.2f};
    AnimEventNode node;
    Lumo::timg once(&entry, &node);
    once.set_anim_index(0);
    once.advance(0.25f);
    once.advance(0.25f);
    EXPECT_FLOAT_EQ(once.get_anim_time(), 0.2f);
    Lumo::timg loop(&entry, &node);
    loop.set_anim_index(1);
    loop.advance(0.25f);
    EXPECT_FLOAT_EQ(loop.get_anim_time(), 0.0f);
    loop.advance(0.25f);
    EXPECT_EQ(node.events, (std::vector<int>{0, 1, 1}));
}

}  // namespace
