// The play screen's answers to the events of a sample level's trees and
// falling leaves (sounds, hints, counts, clean-play flags, the hero's face),
// the climate gauges it draws and the bushes its set-up replaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameScreenTestSupport.h"
#include "TextPatterns.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "world/items/TFallLeaf.h"
#include "world/items/TItemBush.h"
#include "world/levels/LevelDesc.h"
#include "world/scene/TCamera.h"
#include "world/scene/TImg.h"
#include "world/scene/TIndicator.h"
#include "world/visuals/ImageEntry.h"

namespace {

using Lumo::GameScreen;
using Lumo::tshape;
using PlayScreenTest::kDeviceLevel;
using Strings = std::vector<std::string>;

// LastFace answers this when the hud recorded no face, so cases whose event leaves the face alone
// expect it.
constexpr int kNoFace = -1;

class GameScreenEventsTest : public PlayScreenTest::SampleScreenFixture {
protected:
    void SetUp() override {
        SampleScreenFixture::SetUp();
        // When the base set-up skipped the test, stop before using the screen; gtest then skips
        // the body too.
        if (IsSkipped()) {
            return;
        }
        auto hud = std::make_unique<PlayScreenTest::RecordingHud>();
        // The raw pointer is taken before ownership moves to the screen and stays usable while the
        // screen holds the hud.
        mHud = hud.get();
        mScreen->SetHud(std::move(hud));
        ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
        // ShapeOf and FirstTree read tree 0, so the level must have at least one tree.
        ASSERT_GT(World().get_tree_item_count(), 0);
    }

    // Forgets what the last event left: sounds, hints, faces and counts.
    void Forget() {
        mApp.sounds.clear();
        mTutorial->hints.clear();
        mHud->faces.clear();
        // Reset must also restore the clean-play flags: the case after "branch torn off" expects
        // no " torn".
        mScreen->GetStats().Reset();
    }
    // The sounds, a sound at a node written "at" in place of its pan.
    Strings Sounds() const {
        Strings sounds;
        for (const std::string& sound : mApp.sounds) {
            // Strips a trailing pan so expectations do not depend on where a node is drawn, e.g.
            // "SOUND_leaf_fall pan -40" becomes "SOUND_leaf_fall at"; a sound without a pan, such
            // as "SOUND_good_condition", is left as is.
            sounds.push_back(LumoTest::ReplaceMatches(sound, " pan -?[0-9]+$", " at"));
        }
        return sounds;
    }
    int LastFace() const { return mHud->faces.empty() ? kNoFace : mHud->faces.back(); }
    // The counts and clean-play flags the events touch.
    std::string Counts() {
        const Lumo::LevelStats& stats = mScreen->GetStats();
        std::string counts = "withered " + std::to_string(stats.branchesWithered) + " grown " +
                             std::to_string(stats.fruitsGrown) + " planted " +
                             std::to_string(stats.leavesPlanted);
        // A flag adds its word only once it is false, e.g. "withered 0 grown 0 planted 0 torn".
        counts += stats.noBranchTornOff ? "" : " torn";
        counts += stats.noFruitRotted ? "" : " rotted";
        return counts;
    }
    // A shape of the kind from the first tree's last phase.
    tshape* ShapeOf(int kind) {
        Lumo::tree& tree = World().get_tree_item(0)->get_tree();
        std::vector<tshape*> shapes;
        // Takes the first shape of the kind under the root of the last phase, or null when there
        // is none; callers assert it is found.
        tshape::collect_by_kind(tree.get_phase_root(tree.get_phase_count() - 1), kind, shapes);
        return shapes.empty() ? nullptr : shapes.front();
    }
    Lumo::tree* FirstTree() { return &World().get_tree_item(0)->get_tree(); }

    PlayScreenTest::RecordingHud* mHud = nullptr;
};

// One event and all it should leave: sounds with pans written "at", tutorial hints in order, the
// last face (kNoFace if none) and the Counts string.
struct EventCase {
    const char* name;
    std::function<void(GameScreen&)> event;
    Strings sounds;
    std::vector<int> hints;
    int face;
    const char* counts;
};

void ExpectEvent(const EventCase& c, const Strings& sounds, const std::vector<int>& hints,
                 int face, const std::string& counts) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sounds, c.sounds);
    EXPECT_EQ(hints, c.hints);
    EXPECT_EQ(face, c.face);
    EXPECT_EQ(counts, c.counts);
}

TEST_F(GameScreenEventsTest, TreeEventsSoundHintCountAndChangeTheFace) {
    tshape* leaf = ShapeOf(tshape::kLeaf);
    tshape* branch = ShapeOf(tshape::kBranch);
    tshape* flower = ShapeOf(tshape::kFlower);
    tshape* fruit = ShapeOf(tshape::kFruit);
    ASSERT_TRUE(leaf && branch && flower && fruit);
    Lumo::tree* tree = FirstTree();
    const char* none = "withered 0 grown 0 planted 0";
    const EventCase cases[] = {
        {"comfortable", [&](GameScreen& s) { s.on_climate_changed(tree, true); },
         {"SOUND_good_condition"}, {}, PlayScreenTest::RecordingHud::kHappy, none},
        {"uncomfortable", [&](GameScreen& s) { s.on_climate_changed(tree, false); },
         {"SOUND_bad_condition"}, {}, PlayScreenTest::RecordingHud::kWorried, none},
        {"leaf withered", [&](GameScreen& s) { s.on_leaf_withered(leaf); },
         {"SOUND_leaf_yellow at"}, {2}, kNoFace, none},
        {"leaf torn off", [&](GameScreen& s) { s.on_leaf_torn_off(leaf); },
         {"SOUND_leaf_fall at"}, {}, kNoFace, none},
        {"branch torn off", [&](GameScreen& s) { s.on_branch_torn_off(branch); },
         {"SOUND_branch_fall at"}, {}, PlayScreenTest::RecordingHud::kWorried,
         "withered 0 grown 0 planted 0 torn"},
        {"branch left withered", [&](GameScreen& s) { s.on_withered_branch_left(branch); }, {},
         {236}, kNoFace, none},
        {"flower", [&](GameScreen& s) { s.on_flower_appeared(flower); },
         {"SOUND_flower_appearence at"}, {}, kNoFace, none},
        {"flower grew", [&](GameScreen& s) { s.on_flower_grew(flower); }, {}, {}, kNoFace, none},
        {"fruit", [&](GameScreen& s) { s.on_fruit_appeared(fruit); }, {}, {}, kNoFace,
         "withered 0 grown 1 planted 0"},
        {"fruit ripe", [&](GameScreen& s) { s.on_fruit_ripe(fruit); }, {}, {3}, kNoFace, none},
        {"fruit falling", [&](GameScreen& s) { s.on_fruit_falling(fruit); }, {}, {230},
         kNoFace, none},
        {"fruit landed", [&](GameScreen& s) { s.on_fruit_landed(fruit); },
         {"SOUND_fruit_fall at"}, {233}, kNoFace, none},
        {"fruit rotted", [&](GameScreen& s) { s.on_fruit_rotted(fruit); }, {}, {}, kNoFace,
         "withered 0 grown 0 planted 0 rotted"},
        {"branch restored", [&](GameScreen& s) { s.on_branch_restored(branch); },
         {"SOUND_branch_fix"}, {}, PlayScreenTest::RecordingHud::kHappy, none},
        // Without its node an event keeps only what needs none.
        {"no branch torn off", [&](GameScreen& s) { s.on_branch_torn_off(nullptr); }, {}, {},
         PlayScreenTest::RecordingHud::kWorried, "withered 0 grown 0 planted 0 torn"},
        {"no fruit", [&](GameScreen& s) { s.on_fruit_appeared(nullptr); }, {}, {}, kNoFace,
         none},
        {"no branch restored", [&](GameScreen& s) { s.on_branch_restored(nullptr); }, {}, {},
         PlayScreenTest::RecordingHud::kHappy, none},
    };
    for (const EventCase& c : cases) {
        // Each case starts from nothing, so it sees only what its own event left.
        Forget();
        c.event(*mScreen);
        ExpectEvent(c, Sounds(), mTutorial->hints, LastFace(), Counts());
    }
}

TEST_F(GameScreenEventsTest, AWitheredBranchHintsAtItsLackOfLeavesFirst) {
    auto* branch = dynamic_cast<Lumo::tbranch*>(ShapeOf(tshape::kBranch));
    ASSERT_NE(branch, nullptr);
    tshape* bud = nullptr;
    for (tshape* child = branch->get_first_child(); child != nullptr;
         child = child->get_next_sibling()) {
        if (child->get_kind() == tshape::kLeafBud) {
            bud = child;
            // Every leaf bud is marked not grown; bud keeps the last one found so one can be grown
            // again below.
            child->Set(tshape::kGrown, false);
        }
    }
    ASSERT_NE(bud, nullptr);
    Forget();
    mScreen->on_branch_withered(branch);
    EXPECT_EQ(Sounds(), Strings{"SOUND_branch_crack at"});
    // With no grown leaf bud the hint is 74, and the withered count still rises by one.
    EXPECT_EQ(mTutorial->hints, std::vector<int>{74});
    EXPECT_EQ(Counts(), "withered 1 grown 0 planted 0");
    // With one grown bud it is the plain withered-branch hint.
    bud->Set(tshape::kGrown, true);
    Forget();
    mScreen->on_branch_withered(branch);
    EXPECT_EQ(mTutorial->hints, std::vector<int>{15});
    EXPECT_EQ(Counts(), "withered 1 grown 0 planted 0");
}

TEST_F(GameScreenEventsTest, FallingLeavesHintByTheirKindAndCountWhenAttached) {
    const struct {
        int type;
        std::vector<int> appearedHints;
        const char* attachedSound;
        int face;
    } cases[] = {
        {0, {0}, "SOUND_leaf_put at", kNoFace},
        {1, {71, 0}, "SOUND_bonus_leaf_put at", PlayScreenTest::RecordingHud::kHappy},
        {3, {71, 0}, "SOUND_bonus_leaf_put at", PlayScreenTest::RecordingHud::kHappy},
        {4, {73, 0}, "SOUND_golden_leaf_put at", PlayScreenTest::RecordingHud::kHappy},
        {5, {72, 0}, "SOUND_golden_leaf_put at", PlayScreenTest::RecordingHud::kHappy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Lumo::FallingItemDesc kind;
        kind.type = c.type;
        // The leaf lives on the stack for one case; the screen gets only its address.
        Lumo::tfall_leaf item(Lumo::titem_templ(Lumo::titem_templ::kFallingItem, "leaf"), kind);
        Forget();
        mScreen->OnFallingItemAppeared(&item);
        EXPECT_EQ(mTutorial->hints, c.appearedHints);
        EXPECT_TRUE(Sounds().empty());

        Forget();
        mScreen->on_item_grabbed(&item);
        EXPECT_EQ(Sounds(), Strings{"SOUND_leaf_pick_up at"});
        EXPECT_EQ(mTutorial->hints, std::vector<int>{1});
        Forget();
        mScreen->on_item_dropped(&item);
        EXPECT_EQ(Sounds(), Strings{"SOUND_leaf_put at"});
        EXPECT_TRUE(mTutorial->hints.empty());

        Forget();
        mScreen->on_item_attached(&item);
        EXPECT_EQ(Sounds(), Strings{c.attachedSound});
        EXPECT_EQ(LastFace(), c.face);
        EXPECT_EQ(Counts(), "withered 0 grown 0 planted 1");
    }
}

TEST_F(GameScreenEventsTest, TheFirstTwoTreesGaugesStandInTheCornerOfTheirSide) {
    // Only the first two trees have gauges placed, and the level may hold fewer.
    const int trees = std::min(World().get_tree_item_count(), 2);
    const auto draw = [this] {
        Lumo::MemoryImage canvas;
        canvas.SetSize(800, 600);
        Lumo::Graphics g(&canvas);
        mScreen->Draw(g);
    };
    const auto gaugesAt = [this](int i) {
        Lumo::titem_tree* tree = World().get_tree_item(i);
        const Lumo::LumoVector2 wet = tree->get_wetness_gauge().get_position_2d();
        const Lumo::LumoVector2 warm = tree->get_temperature_gauge().get_position_2d();
        return std::to_string(static_cast<int>(wet.x)) + "," + std::to_string(static_cast<int>(wet.y)) +
               " " + std::to_string(static_cast<int>(warm.x)) + "," +
               std::to_string(static_cast<int>(warm.y));
    };
    // Parks the gauges at -1,-1 so a draw that leaves them unplaced shows as "-1,-1 -1,-1".
    const auto moveGauges = [this, trees] {
        for (int i = 0; i < trees; ++i) {
            World().get_tree_item(i)->get_wetness_gauge().set_position_2d({-1, -1});
            World().get_tree_item(i)->get_temperature_gauge().set_position_2d({-1, -1});
        }
    };
    moveGauges();
    draw();
    for (int i = 0; i < trees; ++i) {
        Lumo::titem_tree* tree = World().get_tree_item(i);
        const float screenX = mScreen->GetLevelMgr()
                                  ->LayerToScreen(Camera(), tree->get_world_position_2d(),
                                                  mScreen->GetLevelMgr()->GetDefaultLayerIdx())
                                  .x;
        // A tree right of 400, half the 800-wide canvas, has its gauges at x 725 and 760; one on
        // the left has them at 20 and 55, both at y 2.
        EXPECT_EQ(gaugesAt(i), screenX > 400 ? "725,2 760,2" : "20,2 55,2") << i;
    }
    // Not while the camera slides to the next level, nor on the first level.
    mScreen->StartLevelInGroup(World().level.id + 1, true);
    // Starting the next level of the group queues the camera shift, during which drawing leaves
    // the gauges unplaced.
    ASSERT_NE(mScreen->GetMainQueue().FindByName("MakeCameraShiftCmd"), nullptr);
    moveGauges();
    draw();
    mScreen->GetMainQueue().Clear(false);
    // With the queue cleared, global id 0 is the first level, where drawing again leaves them at
    // -1,-1.
    World().level.global_id = 0;
    draw();
    for (int i = 0; i < trees; ++i) {
        EXPECT_EQ(gaugesAt(i), "-1,-1 -1,-1") << i;
    }
}

TEST_F(GameScreenEventsTest, BushesNodAtTheirPlaceLessTheirPicturesOffset) {
    struct Bush {
        std::string name;
        int layer;
        Lumo::LumoVector2 place;
        bool offset;
    };
    // Gathers bushes of one sort: plain pictures when nodding is false, titem_img_fon_anim items
    // when true.
    const auto collectBushes = [this](bool nodding) {
        std::vector<Bush> bushes;
        for (Lumo::titem* root : mScreen->GetLevelMgr()->GetRoots()) {
            std::vector<Lumo::titem*> images;
            Lumo::titem::collect_by_item_type(root, Lumo::titem_templ::kImage, images);
            for (Lumo::titem* item : images) {
                const bool isNodding = dynamic_cast<Lumo::titem_img_fon_anim*>(item) != nullptr;
                if (item->get_str_id().find("bush") == std::string::npos || isNodding != nodding) {
                    continue;
                }
                Lumo::LumoVector2 place = item->get_position_2d();
                const Lumo::timg* current = item->get_drawable().get_current();
                bool offset = false;
                // A plain bush's place has its picture's offset taken off, so it can be compared
                // with the place of the nodding bush that replaces it.
                if (!nodding && current != nullptr && current->get_entry() != nullptr) {
                    place.x -= current->get_entry()->offsetX;
                    place.y -= current->get_entry()->offsetY;
                    offset = current->get_entry()->offsetX != 0 || current->get_entry()->offsetY != 0;
                }
                bushes.push_back({item->get_str_id(), item->get_layer(), place, offset});
            }
        }
        // Sorting by x, then name, pairs each bush before SetupLevel with its nodding counterpart
        // after.
        std::sort(bushes.begin(), bushes.end(), [](const Bush& a, const Bush& b) {
            return a.place.x != b.place.x ? a.place.x < b.place.x : a.name < b.name;
        });
        return bushes;
    };
    const std::vector<Bush> before = collectBushes(false);
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(collectBushes(true).empty());
    // SetupLevel replaces every plain bush with a nodding one, keeping the name, the layer and the
    // place less the offset.
    mScreen->SetupLevel();
    EXPECT_TRUE(collectBushes(false).empty());
    const std::vector<Bush> after = collectBushes(true);
    ASSERT_EQ(after.size(), before.size());
    // The offsets of the pictures are not all nothing.
    EXPECT_TRUE(std::any_of(before.begin(), before.end(), [](const Bush& b) { return b.offset; }));
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].name);
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].layer, before[i].layer);
        EXPECT_FLOAT_EQ(after[i].place.x, before[i].place.x);
        EXPECT_FLOAT_EQ(after[i].place.y, before[i].place.y);
    }
    mScreen->TeardownLevel();
}

}  // namespace
