/*
 * Tests of a tree's climate checks. Each check compares wetness and temperature with the kind's
 * ranges and reports to the listener. Near-limit events come on every check, too dry and too cold
 * only when comfort is lost, too wet and too hot on every check, and climate_changed 0 or 1 when
 * comfort changes. The comfort fixture uses the Apple-tree kind to show what a return to comfort
 * brings back, and how clicking a withered branch starts a five-second restore that bad weather
 * cancels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TreeTestSupport.h"

namespace {

using Lumo::tbranch;
using Lumo::tree;
using Lumo::tshape;
using TreeTest::EventRecorder;
using TreeTest::TreeWorld;

TEST(TreeClimateTest, LimitsReportNearOnEveryCheckAndTooDryOnlyOnTheChange) {
    struct Case {
        float wetness;
        int nearMin;
        int nearMax;
        int tooDry;
        int tooWet;
        int changed;
    };
    // With limits 0.3 and 0.8: 0.35 is near the minimum but still comfortable, while 0.25 is near
    // and below it, so too dry and the change come once. 0.85 reports too wet on each of the three
    // checks but changes only once. 0.5 raises nothing.
    const Case cases[] = {
        {0.35f, 3, 0, 0, 0, 0}, {0.25f, 3, 0, 1, 0, 1},
        {0.8f, 0, 3, 0, 0, 0},  // exactly wet_max is comfortable
        {0.85f, 0, 3, 0, 3, 1}, {0.5f, 0, 0, 0, 0, 0},
    };
    Lumo::TreeDesc kind;
    kind.wet_min = 0.3f;
    kind.wet_max = 0.8f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wetness);
        // A fresh tree for each case starts comfortable, so each case's one change is counted from
        // the same start.
        tree bare(kind);
        EventRecorder events;
        bare.set_listener(&events);
        for (int check = 0; check < 3; ++check) {
            bare.check_climate(c.wetness, 0.5f);
        }
        EXPECT_EQ(events.Count("near_wet_min"), c.nearMin);
        EXPECT_EQ(events.Count("near_wet_max"), c.nearMax);
        EXPECT_EQ(events.Count("too_dry"), c.tooDry);
        EXPECT_EQ(events.Count("too_wet"), c.tooWet);
        EXPECT_EQ(events.Count("climate_changed 0"), c.changed);
        EXPECT_EQ(bare.is_comfortable(), c.changed == 0);
    }
}

TEST(TreeClimateTest, ColdAndHeatFollowTheSameRules) {
    Lumo::TreeDesc kind;
    kind.temp_min = 0.2f;
    kind.temp_max = 0.6f;
    tree bare(kind);
    EventRecorder events;
    bare.set_listener(&events);
    bare.check_climate(0.5f, 0.1f);
    bare.check_climate(0.5f, 0.1f);
    bare.check_climate(0.5f, 0.7f);
    // The change is told last, after its reason; heat is told at every check.
    const char* expected[] = {"near_temp_min", "too_cold", "climate_changed 0",
                              "near_temp_min", "too_hot",  "near_temp_max"};
    // Check 1 gives near, too cold and the change; check 2 only near again. Check 3's heat needs
    // no change event, since comfort is already lost.
    ASSERT_EQ(events.entries.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(events.entries[i].name, expected[i]) << i;
    }
}

class TreeComfortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.ok);
        // The shapes manager builds the whole tree of the kind, and the trunk is shown so its
        // shapes start visible.
        apple.reset(world.shapes.CreateTree("Apple-tree"));
        ASSERT_NE(apple, nullptr);
        apple->set_listener(&events);
        trunk = apple->get_trunk();
        trunk->set_alpha(1.0f);
    }
    // Returns the first shape with the id in a depth-first walk from the trunk, or null when there
    // is none.
    tshape* Find(int id) {
        std::vector<tshape*> found;
        tshape::collect_by_id(trunk, id, found);
        return found.empty() ? nullptr : found[0];
    }

    TreeWorld world;
    EventRecorder events;
    std::unique_ptr<tree> apple;
    tshape* trunk = nullptr;
};

TEST_F(TreeComfortTest, ComfortBringsBackBudsOfHealthyBranchesAndNamesWitheredOnes) {
    tshape* bud = Find(4);
    bud->grow();
    Find(3)->reset();  // its leaf was lost
    tshape* withered = world.Add(TreeTest::kBranch1, trunk, 50);
    tshape* witheredBud = world.Add(TreeTest::kBud, withered, 51);
    witheredBud->grow();
    withered->Set(tshape::kWithered, true);
    auto* rescued = static_cast<tbranch*>(world.Add(TreeTest::kBranch1, trunk, 60));
    rescued->Set(tshape::kWithered, true);
    // Clicking a withered branch stops it and starts a 5 s restore timer.
    apple->on_shape_clicked(rescued);
    EXPECT_TRUE(rescued->Has(tshape::kStopped));
    EXPECT_FLOAT_EQ(rescued->get_restore_timer(), 5.0f);

    // A bad spell cancels the rescue; the branch stays withered.
    apple->check_climate(0.1f, 0.5f);
    EXPECT_FALSE(rescued->Has(tshape::kStopped));
    EXPECT_FLOAT_EQ(rescued->get_restore_timer(), -1.0f);
    EXPECT_TRUE(rescued->is_withered());
    apple->on_shape_clicked(rescued);  // no rescue in a bad climate
    EXPECT_FALSE(rescued->Has(tshape::kStopped));
    // Stopping the branch by hand keeps it out of the withered-branch report that follows.
    rescued->Set(tshape::kStopped, true);

    // The first check restores comfort. Bud 4 on a healthy branch comes back visible and ungrown,
    // while the withered branch's bud stays hidden. Only branch 50 is named as left withered, and
    // the change is the last event.
    apple->check_climate(0.5f, 0.5f);
    apple->check_climate(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(bud->get_alpha(), 1.0f);
    EXPECT_FALSE(bud->is_grown());
    EXPECT_FLOAT_EQ(witheredBud->get_alpha(), 0.0f);
    ASSERT_EQ(events.Count("withered_branch_left"), 1);
    for (const EventRecorder::Entry& e : events.entries) {
        if (e.name == "withered_branch_left") {
            EXPECT_EQ(e.id, 50);
        }
    }
    EXPECT_EQ(events.entries.back().name, "climate_changed 1");
}

TEST_F(TreeComfortTest, AClickedWitheredBranchIsRestoredAfterFiveSeconds) {
    auto* branch = static_cast<tbranch*>(Find(2));
    tshape* bud = Find(4);
    bud->grow();
    apple->wither_branch(branch);
    apple->on_shape_clicked(branch);
    // 499 updates reach 4.99 s, just under the 5 s timer; the 0.02 s update crosses it.
    for (int update = 0; update < 499; ++update) {
        apple->update(0.01f);
    }
    EXPECT_EQ(events.Count("branch_restored"), 0);
    apple->update(0.02f);
    EXPECT_EQ(events.Count("branch_restored"), 1);
    // The restored branch has all flags cleared and shows its first picture, while its leaf 3 and
    // bud 4 remain ungrown.
    EXPECT_EQ(branch->GetFlags(), 0);
    EXPECT_EQ(branch->get_drawable().get_current()->get_anim_index(), 0);
    EXPECT_FALSE(Find(3)->is_grown());
    EXPECT_FALSE(bud->is_grown());
}

}  // namespace
