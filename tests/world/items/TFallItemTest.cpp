// Falling items: the factory with the item's scene, sparkles, fading, the
// life timer and the fade setting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneItemsTestSupport.h"
#include "world/items/TFallItem.h"
#include "world/visuals/ParticleEmitter.h"

namespace {

using Lumo::FRect;
using Lumo::LumoVector2;
using Lumo::tbonus_spray;
using Lumo::tfall_itm;
using Lumo::titem;
using Lumo::titem_templ;

// Keeps every node the manager removes, in removal order.
class RemovalLog : public Lumo::TNodeMgrListener {
public:
    void OnNodeRemoved(Lumo::tnode_* node) override { removed.push_back(node); }
    std::vector<Lumo::tnode_*> removed;
};

class TFallItemTest : public SceneItemsTest::SceneItemsFixture {
protected:
    // Loads the scene file the falling items are built from.
    TFallItemTest() : SceneItemsFixture("falling/particles.xml") {}

    // Creates a falling item of the given kind through the level manager, added to the level only
    // when add is true. It yields null when creation fails or the result is not a tfall_itm.
    tfall_itm* Make(const char* kind, bool add = false) {
        return dynamic_cast<tfall_itm*>(
            mLevels.CreateItem(titem_templ(titem_templ::kFallingItem, kind), add));
    }
};

// A "bonus" is built as a spray. It has the falling items' draw priority, is alive, and has its
// life timer off.
TEST_F(TFallItemTest, TheItemTakesTheLookAndChildrenOfItsSceneAndTheRootGoes) {
    RemovalLog log;
    mLevels.SetListener(&log);
    tfall_itm* item = Make("bonus", true);
    ASSERT_NE(dynamic_cast<tbonus_spray*>(item), nullptr);
    EXPECT_EQ(item->get_draw_priority(), tfall_itm::kDrawPriority);
    EXPECT_TRUE(item->is_alive());
    EXPECT_EQ(item->get_life_timer(), tfall_itm::kLifeTimerOff);

    // The look is the root's picture, playing its first animation at once.
    const Lumo::timg* look = item->get_current_image();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->get_entry(), images.Find("IMAGE_STRIP"));
    EXPECT_EQ(look->get_anim_index(), 0);
    EXPECT_EQ(item->get_drawable().get_previous(), nullptr);

    // The root's children in order, their priorities raised by the item's.
    std::vector<std::string> names;
    std::vector<int> priorities;
    for (titem* child = item->get_first_child(); child != nullptr;
         child = child->get_next_sibling()) {
        names.push_back(child->get_str_id());
        priorities.push_back(child->get_draw_priority());
        EXPECT_EQ(child->get_parent(), item);
    }
    ASSERT_EQ(names, (std::vector<std::string>{"Sparkle", "IMAGE_STILL", "hilite"}));
    EXPECT_EQ(priorities, (std::vector<int>{10001, 10002, 10004}));
    // The first child keeps its scene position, x = -8.
    EXPECT_FLOAT_EQ(item->get_first_child()->get_position_2d().x, -8.0f);

    // The root was deleted through the manager; only the item is a level item.
    ASSERT_EQ(log.removed.size(), 1u);
    EXPECT_EQ(mLevels.GetRoots(), (std::vector<titem*>{item}));
    // Cleared before the local log is destroyed, so the manager holds no listener that is gone.
    mLevels.SetListener(nullptr);
}

// An unknown kind and a kind with no class give null. Both bare kinds give an item with no
// children and no picture, owned here because it is not added to the level.
TEST_F(TFallItemTest, KindsAndScenesThatCannotBeHadGiveNoItemOrABareOne) {
    EXPECT_EQ(Make("no_such_kind"), nullptr);
    EXPECT_EQ(Make("odd"), nullptr);  // a type no class has
    for (const char* bare : {"bare_bonus", "escaping_bonus"}) {
        SCOPED_TRACE(bare);
        std::unique_ptr<tfall_itm> item(Make(bare));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->get_first_child(), nullptr);
        EXPECT_EQ(item->get_current_image(), nullptr);
    }
}

// Over 40 ticks of 0.01 s, each particle child sits in the item's bounds, on its first or last
// column or its first or last row.
TEST_F(TFallItemTest, SparklesSitOnAnEdgeOfTheBoundsAfterEveryUpdate) {
    std::unique_ptr<tfall_itm> item(Make("bonus"));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->get_first_child(), nullptr);
    item->set_position_2d(LumoVector2(300.0f, 200.0f));
    for (int step = 0; step < 40; ++step) {
        item->update(0.01f);
        FRect box;
        ASSERT_TRUE(item->get_bounds(box));
        for (titem* child = item->get_first_child(); child != nullptr;
             child = child->get_next_sibling()) {
            if (child->get_item_type() != titem_templ::kParticleSystem) {
                continue;
            }
            const LumoVector2 p = child->get_world_position_2d();
            const bool onSide = p.x == box.x || p.x == box.x + box.width - 1;
            const bool onTopOrBottom = p.y == box.y || p.y == box.y + box.height - 1;
            EXPECT_TRUE(onSide || onTopOrBottom) << step << ": " << p.x << "," << p.y;
            EXPECT_TRUE(p.x >= box.x && p.x < box.x + box.width) << step;
            EXPECT_TRUE(p.y >= box.y && p.y < box.y + box.height) << step;
        }
    }
    // The image child stays where the scene put it.
    EXPECT_FLOAT_EQ(item->get_first_child()->get_next_sibling()->get_position_2d().x, 5.0f);
}

// With a two second fade, 0.5 s leaves alpha at 1 - 0.5 / 2 = 0.75. A 5 s update stops the fade
// time at 2 and the alpha at 0.
TEST_F(TFallItemTest, AFadingItemVanishesOverTheFadeDurationAndCatchingItEndsTheFade) {
    std::unique_ptr<tfall_itm> item(Make("bonus"));
    ASSERT_NE(item, nullptr);
    item->set_fade_duration(2.0f);
    item->set_fading(true);
    item->update(0.5f);
    EXPECT_FLOAT_EQ(item->get_alpha(), 0.75f);
    item->update(5.0f);
    EXPECT_FLOAT_EQ(item->get_fade_time(), 2.0f);
    EXPECT_FLOAT_EQ(item->get_alpha(), 0.0f);

    // Grabbing ends the item's life and its fade and restores full alpha, which later updates
    // leave alone.
    item->grab();
    EXPECT_FALSE(item->is_alive());
    EXPECT_FALSE(item->is_fading());
    EXPECT_FLOAT_EQ(item->get_alpha(), 1.0f);
    item->update(0.5f);
    EXPECT_FLOAT_EQ(item->get_alpha(), 1.0f);

    std::unique_ptr<tfall_itm> quick(Make("bonus"));
    // A zero fade duration takes the alpha to 0 on the first tick.
    quick->set_fade_duration(0.0f);
    quick->set_fading(true);
    quick->update(0.01f);
    EXPECT_FLOAT_EQ(quick->get_alpha(), 0.0f);
}

// Bursting sets the item's scale to 0 and gives it a "Bubbles" particle system.
TEST_F(TFallItemTest, ABubbleBurstHidesTheItemAtOnceAndEndsItAfterASecond) {
    std::unique_ptr<tfall_itm> item(Make("bonus"));
    ASSERT_NE(item, nullptr);
    item->set_position_2d(LumoVector2(50.0f, 60.0f));
    item->burst_bubbles();
    EXPECT_FLOAT_EQ(item->get_scale_2d().x, 0.0f);
    EXPECT_FLOAT_EQ(item->get_scale_2d().y, 0.0f);
    Lumo::ParticleSystem* bubbles = item->get_particle_system();
    ASSERT_NE(bubbles, nullptr);
    EXPECT_EQ(bubbles->GetName(), "Bubbles");
    // 99 ticks make 0.99 s, still under the one second life. The further 0.02 s passes it, ending
    // the item and turning its timer off.
    for (int step = 0; step < 99; ++step) {
        item->update(0.01f);
    }
    // One burst of bubbles, still rising, and no more emitted.
    EXPECT_TRUE(item->is_alive());
    EXPECT_FALSE(bubbles->IsActive());
    EXPECT_EQ(bubbles->GetEmitter(0)->GetParticles().size(), 20u);
    item->update(0.02f);
    EXPECT_FALSE(item->is_alive());
    EXPECT_EQ(item->get_life_timer(), tfall_itm::kLifeTimerOff);
}

// Dropping on null leaves the bonus alive and its type unknown.
TEST_F(TFallItemTest, ADroppedBonusDoesNothing) {
    std::unique_ptr<tfall_itm> item(Make("bonus"));
    item->drop_on(nullptr);
    EXPECT_TRUE(item->is_alive());
    EXPECT_FALSE(item->has_known_type());
}

// A plain number and a top-level setting are read as given. Text, a negative value, a missing
// setting, a missing file and a truncated file all read as 0.
TEST(FadeTimeMaxTest, TheSettingReadsAsANumberOrZero) {
    const std::pair<const char*, float> cases[] = {
        {"falling/fade_number.xml", 1.5f},  {"falling/fade_top_level.xml", 0.5f},
        {"falling/fade_text.xml", 0.0f},    {"falling/fade_negative.xml", 0.0f},
        {"falling/fade_missing.xml", 0.0f}, {"falling/no_such_file.xml", 0.0f},
        {"particles/truncated.xml", 0.0f}};
    for (const auto& [file, expected] : cases) {
        EXPECT_FLOAT_EQ(tfall_itm::ReadFadeTimeMax(SceneItemsTest::WorldFixture(file)), expected)
            << file;
    }
}

}  // namespace
