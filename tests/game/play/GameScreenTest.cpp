// The play screen on a level of the generated sample set: level start, set-up
// of the player's devices, the frame's clock and its moments, scoring, the
// level's end, the slide to the next level, and what a deleted node leaves
// behind.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameScreenTestSupport.h"
#include "TempDir.h"
#include "catalog/ResCatalog.h"
#include "game/app/GameApp.h"
#include "game/config/ConfigMgr.h"
#include "game/config/ShopCatalogue.h"
#include "game/play/CloudsMoving.h"
#include "game/play/FallingItems.h"
#include "game/play/GameScreen.h"
#include "game/play/PlayScreenCommands.h"
#include "game/profile/LevelTasks.h"
#include "game/profile/PlayerProfile.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/TexVertex.h"
#include "world/climate/TItemUpgrade.h"
#include "world/items/TFallItem.h"
#include "world/items/TItemTree.h"
#include "world/level/TLevelMgr.h"
#include "world/scene/TCamera.h"
#include "world/scene/TImg.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/tree/TFruit.h"
#include "world/tree/TTreeShapes.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace {

using Lumo::GameScreen;
using Lumo::LumoVector2;

using PlayScreenTest::kDeviceLevel;

// Logs the fills and the textured triangles drawn on it.
class FillLog : public Lumo::Image {
public:
    // Sized 800 by 600 like the screen, so a darkening fill over the whole scene logs as
    // "800x600".
    FillLog() {
        mWidth = 800;
        mHeight = 600;
    }
    // Each fill is logged as "WxH alpha A", e.g. the 0.7 brightness case expects "800x600 alpha
    // 77".
    void FillRect(const Lumo::Rect& rect, const Lumo::Color& color, int) override {
        fills.push_back(std::to_string(rect.mWidth) + "x" + std::to_string(rect.mHeight) +
                        " alpha " + std::to_string(color.mAlpha));
    }
    void DrawTexturedTriangles(Lumo::Image*, const Lumo::TexVertex (*triangles)[3], int count,
                               const Lumo::Rect&, const Lumo::Color&, int, float, float,
                               bool) override {
        // Records the top eight bits of the first vertex's packed colour as the ray alpha; -1
        // means no triangles were drawn.
        rayAlpha = count > 0 ? static_cast<int>(triangles[0][0].mColor >> 24) : -1;
    }
    std::vector<std::string> fills;
    int rayAlpha = -1;
};

using GameScreenTest = PlayScreenTest::SampleScreenFixture;

TEST_F(GameScreenTest, AnUnknownLevelAnswersFalseAndLeavesTheLevelShown) {
    ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
    mScreen->SetupLevel();
    // The shown level's roots and camera position are taken before the failing start, and none of
    // them may change.
    const size_t items = mScreen->GetLevelMgr()->GetRoots().size();
    const LumoVector2 camera = Camera().get_position_2d();
    EXPECT_FALSE(mScreen->StartLevel(999));
    EXPECT_EQ(World().level.global_id, kDeviceLevel);
    EXPECT_EQ(mScreen->GetLevelMgr()->GetRoots().size(), items);
    EXPECT_EQ(Camera().get_position_2d().x, camera.x);
    // The pointer target must still exist, so the screen stays usable after the refused start.
    EXPECT_NE(mScreen->GetPointerTarget(), nullptr);
}

TEST_F(GameScreenTest, WithoutALevelTheClockDoesNotRunAndNothingIsStored) {
    EXPECT_FALSE(mScreen->StartLevel(999));
    Frame();
    // With no level, the frame neither ends the level nor moves the clock.
    EXPECT_EQ(mScreen->GetLevelState(), GameScreen::kLevelRunning);
    EXPECT_EQ(mScreen->GetStats().elapsed, 0.0f);
    EXPECT_EQ(Lumo::PlayerProfile::GetInstance().CountWonLevels(), 0);
}

TEST_F(GameScreenTest, ALevelStartsWithBareTrunksOverItsSliceAndItsStartWindowQueued) {
    ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
    // Each level owns an 800 pixel slice, so level n puts the camera at x = 800 × n.
    EXPECT_EQ(Camera().get_position_2d().x, 800.0f * kDeviceLevel);
    ASSERT_GT(World().get_tree_item_count(), 0);
    for (int i = 0; i < World().get_tree_item_count(); ++i) {
        Lumo::tree& tree = World().get_tree_item(i)->get_tree();
        EXPECT_EQ(tree.get_trunk()->get_alpha(), 1.0f);
        std::vector<Lumo::tshape*> shapes;
        Lumo::tshape::collect_all(tree.get_trunk(), shapes);
        for (Lumo::tshape* shape : shapes) {
            const int kind = shape->get_kind();
            // Leaves, flowers and fruit start invisible, as do all phase roots, while the trunk
            // shows fully.
            if (kind == Lumo::tshape::kLeaf || kind == Lumo::tshape::kFlower ||
                kind == Lumo::tshape::kFruit) {
                EXPECT_EQ(shape->get_alpha(), 0.0f) << shape->get_image_name();
            }
        }
        for (int phase = 0; phase < tree.get_phase_count(); ++phase) {
            EXPECT_EQ(tree.get_phase_root(phase)->get_alpha(), 0.0f);
        }
    }
    // The start window is queued but no camera slide, because the level is shown directly.
    EXPECT_NE(mScreen->GetMainQueue().FindByName("ShowStartLevelDialogCmd"), nullptr);
    EXPECT_EQ(mScreen->GetMainQueue().FindByName("MakeCameraShiftCmd"), nullptr);
}

TEST_F(GameScreenTest, TheSlotsOfALevelAreMadeWhileTheirShopItemsAreStillLocked) {
    const std::set<std::string> devices = {"anti_bird_1", "heating_lamp_lvl0",
                                           "watering_device_lvl0"};
    // Locked items are not found by FindItem, so these checks prove no slot item is unlocked
    // before the start.
    for (const std::string& name : devices) {
        ASSERT_EQ(mShops->GetGameShop()->FindItem(name), nullptr) << name << " is unlocked";
    }
    ASSERT_EQ(mShops->GetMapShop()->FindItem("garden_bed_1"), nullptr);
    ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
    std::set<std::string> made;
    // Every slot is still made, and each carries the id of its shop item.
    for (Lumo::titem_upgrade* slot : Slots()) {
        made.insert(slot->get_str_id());
    }
    std::set<std::string> expected = devices;
    expected.insert("garden_bed_1");  // the bed holders, from the map shop
    EXPECT_EQ(made, expected);
}

TEST_F(GameScreenTest, SlotsWithoutTheirToolAreHiddenAndAToolTakesItsSlotsPlace) {
    ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
    mScreen->SetupLevel();
    EXPECT_TRUE(World().get_upgrade_devices().empty());
    ASSERT_FALSE(Slots().empty());
    // Without a tool, each slot is hidden by a draw scale of zero.
    for (Lumo::titem_upgrade* slot : Slots()) {
        EXPECT_EQ(slot->get_draw_scale().x, 0.0f) << slot->get_str_id();
    }

    // The tool only takes effect at the next level start, hence the teardown and the restart.
    GiveTool("watering_device_lvl0");
    mScreen->TeardownLevel();
    ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
    // The pointer hovers the slot that the tool is about to replace.
    Lumo::titem_upgrade* slot = nullptr;
    for (Lumo::titem_upgrade* each : Slots()) {
        // Picks the slot whose shop item has type 0, the watering device's type.
        if (each->get_shop_item().type == 0) {
            slot = each;
        }
    }
    ASSERT_NE(slot, nullptr);
    // The hover is aimed at the slot the tool replaces, and SetupLevel must clear it rather than
    // keep a pointer to the replaced slot.
    mScreen->GetPointerTarget()->hoveredDevice = slot;
    mScreen->SetupLevel();
    EXPECT_EQ(mScreen->GetHoveredDevice(), nullptr);
    ASSERT_EQ(World().get_upgrade_devices().size(), 1u);
    Lumo::titem_upgrade* device = World().get_upgrade_devices().front();
    EXPECT_EQ(device->get_str_id(), "watering_device_lvl0");
    EXPECT_EQ(device->get_draw_scale().x, 1.0f);
    // The device stands at the level slice's left edge plus 215.
    EXPECT_EQ(device->get_world_position_2d().x, 800.0f * kDeviceLevel + 215.0f);
}

TEST_F(GameScreenTest, AutomaticDevicesIgnoreThePointerAndALevelOneDeviceTogglesAllOfItsType) {
    // lvl2 must ignore the pointer; lvl1 must be hovered, and each left click toggles it.
    for (const char* tool : {"watering_device_lvl2", "watering_device_lvl1"}) {
        SCOPED_TRACE(tool);
        GiveTool(tool);
        ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
        mScreen->SetupLevel();
        ASSERT_EQ(World().get_upgrade_devices().size(), 1u);
        Lumo::titem_upgrade* device = World().get_upgrade_devices().front();
        // The pointer moves to the device's centre on screen, and UpdateDeviceHover then decides
        // the hover.
        const LumoVector2 centre = CentreOnScreen(*device);
        mScreen->MouseMove(static_cast<int>(centre.x), static_cast<int>(centre.y));
        mScreen->UpdateDeviceHover();
        const bool automatic = std::string(tool) == "watering_device_lvl2";
        EXPECT_EQ(mScreen->GetHoveredDevice() == nullptr, automatic);
        if (!automatic) {
            mScreen->MouseDown(static_cast<int>(centre.x), static_cast<int>(centre.y), 1);
            EXPECT_TRUE(device->is_on());
            mScreen->MouseDown(static_cast<int>(centre.x), static_cast<int>(centre.y), 1);
            EXPECT_FALSE(device->is_on());
        }
        // Torn down before the next tool so the next start places a fresh device.
        mScreen->TeardownLevel();
    }
}

TEST_F(GameScreenTest, TheStartOfTheShownLevelQueuesItsWindowButNoSlide) {
    ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
    // The queue is cleared so the checks below see only what StartLevelInGroup adds.
    mScreen->GetMainQueue().Clear(false);
    mScreen->GetStats().todayScore = 50;
    // Starting the level that is already shown resets todayScore from 50 to 0 and sets the stats'
    // global id, with no slide.
    mScreen->StartLevelInGroup(World().level.id, true);
    EXPECT_EQ(mScreen->GetMainQueue().FindByName("MakeCameraShiftCmd"), nullptr);
    EXPECT_NE(mScreen->GetMainQueue().FindByName("ShowStartLevelDialogCmd"), nullptr);
    EXPECT_EQ(mScreen->GetStats().todayScore, 0);
    EXPECT_EQ(mScreen->GetStats().levelGlobalId, kDeviceLevel);
}

TEST_F(GameScreenTest, TheNextLevelSlidesIntoViewInTwoSeconds) {
    ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
    mScreen->SetupLevel();
    Lumo::LevelStats won;
    won.result = Lumo::LevelStats::kWon;
    won.levelGlobalId = kDeviceLevel;
    // A won result moves to global id + 1 and queues MakeCameraShiftCmd.
    mScreen->StartNextLevel(won);
    EXPECT_EQ(World().level.global_id, kDeviceLevel + 1);
    EXPECT_NE(mScreen->GetMainQueue().FindByName("MakeCameraShiftCmd"), nullptr);
    // After 100 frames the camera is still short of the next slice; after 210 frames in all it
    // sits exactly on 800 × (n + 1) and the slide command is gone.
    for (int frame = 0; frame < 100; ++frame) {
        Frame();
    }
    EXPECT_LT(Camera().get_position_2d().x, 800.0f * (kDeviceLevel + 1));
    for (int frame = 0; frame < 110; ++frame) {
        Frame();
    }
    EXPECT_FLOAT_EQ(Camera().get_position_2d().x, 800.0f * (kDeviceLevel + 1));
    EXPECT_EQ(mScreen->GetMainQueue().FindByName("MakeCameraShiftCmd"), nullptr);
}

TEST_F(GameScreenTest, ACameraSlideThatMeetsAMovingCameraEndsAtOnce) {
    ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
    Lumo::tcamera& camera = Camera();
    const LumoVector2 from = camera.get_position_2d();
    // A half-second blend is already moving the camera 10 pixels right when the slide command
    // runs.
    mScreen->GetAnimations()->AddBlendTransform(&camera, LumoVector2(from.x + 10.0f, from.y), 0.0f,
                                                1.0f, LumoVector2(1.0f, 1.0f), 0.5f);
    AbstractCmdQueue queue;
    queue.Add(new Lumo::MakeCameraShiftCmd(1));
    queue.Update(0.01f);
    // The slide command leaves the queue on its first update instead of starting a second
    // movement.
    EXPECT_TRUE(queue.IsEmpty());
    for (int frame = 0; frame < 100; ++frame) {
        mScreen->GetAnimations()->Update(0.01f);
    }
    // Only the blend moved the camera: it ends exactly 10 pixels right of where it started.
    EXPECT_FLOAT_EQ(camera.get_position_2d().x, from.x + 10.0f);
}

TEST_F(GameScreenTest, TheClockStopsAtTheTaskTimeAndTheLevelEndsInThatFrame) {
    ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
    mScreen->GetMainQueue().Clear(false);
    const Lumo::LevelTask task = mScreen->CurrentTask();
    mScreen->GetStats().todayScore = task.score;
    // 4 ms short of the task time with the task's score already met; one frame sets elapsed to
    // exactly task.time and wins the level.
    mScreen->GetStats().elapsed = task.time - 0.004f;
    Frame();
    EXPECT_EQ(mScreen->GetStats().elapsed, task.time);
    EXPECT_EQ(mScreen->GetLevelState(), GameScreen::kLevelWon);
    EXPECT_EQ(mCombos->texts, (std::vector<std::string>{"level_complete"}));
    EXPECT_NE(mScreen->GetMainQueue().FindByName("WaitForComboFinishedCmd"), nullptr);
    EXPECT_NE(std::find(mApp.sounds.begin(), mApp.sounds.end(), "SOUND_level_won"),
              mApp.sounds.end());
    // The won level is stored with its total and the next task is harder.
    EXPECT_TRUE(Lumo::PlayerProfile::GetInstance().IsLevelWon(kDeviceLevel));
    EXPECT_EQ(Lumo::PlayerProfile::GetInstance().mTaskIndex, 0);
    // A further frame leaves the stopped clock at task.time.
    Frame();
    EXPECT_EQ(mScreen->GetStats().elapsed, task.time);
}

// A combo text still flying when the level ends pays its bonus while the
// statistics wait for it; the figure the statistic window counts up to is
// then the one the profile keeps and pays, whichever way the player leaves.
TEST_F(GameScreenTest, ABonusPaidAfterTheLevelsEndJoinsTheStoredTotalBeforeTheStatistics) {
    ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
    mScreen->GetMainQueue().Clear(false);
    const Lumo::LevelTask task = mScreen->CurrentTask();
    Lumo::LevelStats& stats = mScreen->GetStats();
    stats.todayScore = task.score;
    stats.elapsed = task.time - 0.004f;
    Frame();
    ASSERT_EQ(mScreen->GetLevelState(), GameScreen::kLevelWon);
    Lumo::PlayerProfile& profile = Lumo::PlayerProfile::GetInstance();
    // At the win, the profile's record total and its money both equal stats.total.
    const int storedAtEnd = stats.total;
    EXPECT_EQ(profile.mLevelRecords[kDeviceLevel].total, storedAtEnd);
    EXPECT_EQ(profile.mMoney, storedAtEnd);

    stats.todayScore += 25;  // the flying "excellent" lands
    Frame();
    // The statistics window must not be queued yet; the total is worked out again with
    // LevelTasks::Total, and both the record and the money follow it.
    EXPECT_EQ(mScreen->GetMainQueue().FindByName("ShowStatisticsDialogCmd"), nullptr);
    const int counted = Lumo::LevelTasks::Total(stats);
    EXPECT_GT(counted, storedAtEnd);
    EXPECT_EQ(stats.total, counted);
    EXPECT_EQ(profile.mLevelRecords[kDeviceLevel].total, counted);
    EXPECT_EQ(profile.mMoney, counted);
}

TEST_F(GameScreenTest, HalfTimeAndTheHurryUpComeOnceAndTreesFreezeInTheLastSeconds) {
    ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
    const float time = TaskTime();
    Lumo::tree& tree = World().get_tree_item(0)->get_tree();
    // Half time falls between the two frames, and hint 8 must be queued exactly once.
    mScreen->GetStats().elapsed = time * 0.5f - 0.005f;
    Frame();
    Frame();
    EXPECT_EQ(std::count(mTutorial->hints.begin(), mTutorial->hints.end(), 8), 1);
    EXPECT_FALSE(tree.is_paused());

    // The last eighth begins: one warning while the target is not reached.
    mScreen->GetStats().elapsed = time * 0.875f - 0.015f;
    // Starting 0.015 before seven eighths, there is no warning after the first frame and one after
    // the third, and the screen remembers it was given.
    Frame();
    EXPECT_EQ(mCombos->hurryUps, 0);
    Frame();
    Frame();
    EXPECT_EQ(mCombos->hurryUps, 1);
    EXPECT_TRUE(mScreen->HasGivenHurryUp());

    // Trees pause once less than 3 seconds remain: with 3.005 left they still run after one frame
    // and are paused after the next.
    mScreen->GetStats().elapsed = time - 3.005f;
    Frame();
    EXPECT_FALSE(tree.is_paused());
    Frame();
    EXPECT_TRUE(tree.is_paused());
    // Still one hurry-up, although later frames are well past seven eighths.
    EXPECT_EQ(mCombos->hurryUps, 1);
}

TEST_F(GameScreenTest, NoHurryUpOnceTheTargetIsReached) {
    ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
    mScreen->GetStats().todayScore = mScreen->CurrentTask().score;
    // At 90 percent of the time, past seven eighths, a target already met gives no warning.
    mScreen->GetStats().elapsed = TaskTime() * 0.9f;
    Frame();
    EXPECT_EQ(mCombos->hurryUps, 0);
}

TEST_F(GameScreenTest, TheLevelsCloudsDriftWithTheFrames) {
    ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
    mScreen->SetupLevel();
    Frame();
    const std::vector<Lumo::titem*>& clouds = mScreen->GetClouds()->GetClouds();
    ASSERT_FALSE(clouds.empty());
    const float x = clouds.front()->get_world_position_2d().x;
    for (int frame = 0; frame < 100; ++frame) {
        Frame();
    }
    const float factor = mScreen->GetLevelMgr()->GetShiftMult(clouds.front()->get_layer());
    // The drift is scaled by the cloud layer's shift multiplier, so 100 frames must move the cloud
    // by 40 × factor, within 0.01.
    EXPECT_NEAR(clouds.front()->get_world_position_2d().x, x + 40.0f * factor, 0.01f);
}

TEST_F(GameScreenTest, TheBrightnessShadesTheSceneAndTheSunLightsTheRays) {
    ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
    // At full brightness nothing is filled; at 0.7 there is one full-screen fill with alpha 77,
    // and in both runs the rays take alpha 127 from the sun factor of 0.5.
    for (float brightness : {1.0f, 0.7f}) {
        FillLog target;
        Lumo::Graphics graphics(&target);
        mScreen->SetBrightnessFactor(brightness);
        mScreen->SetSunFactor(0.5f);
        mScreen->Draw(graphics);
        if (brightness == 1.0f) {
            EXPECT_TRUE(target.fills.empty());
        } else {
            EXPECT_EQ(target.fills, (std::vector<std::string>{"800x600 alpha 77"}));
        }
        EXPECT_EQ(target.rayAlpha, 127);
    }
}

TEST_F(GameScreenTest, AHarvestScoresSoundsPannedAndShowsItsValueUnlessItIsWorthNothing) {
    ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
    mScreen->SetupLevel();
    Lumo::tshape* fruit = FirstFruit();
    ASSERT_NE(fruit, nullptr);
    // The fruit's screen x sets the pan, expected as 4x − 1600, e.g. x = 400 gives 0 and x = 800
    // gives 1600.
    const int x = static_cast<int>(mScreen->GetLevelMgr()
                                       ->LayerToScreen(Camera(), fruit->get_world_position_2d(),
                                                       mScreen->GetLevelMgr()->GetDefaultLayerIdx())
                                       .x);
    mApp.sounds.clear();
    mScreen->ScoreHarvest(fruit, 67);
    // A harvest worth 0 still counts and plays its sound but adds no score and shows no popup, so
    // there is one popup for two harvests.
    mScreen->ScoreHarvest(fruit, 0);
    EXPECT_EQ(mScreen->GetStats().todayScore, 67);
    EXPECT_EQ(mScreen->GetStats().fruitsHarvested, 2);
    const std::string sound = "SOUND_take_fruit pan " + std::to_string(4 * x - 1600);
    EXPECT_EQ(mApp.sounds, (std::vector<std::string>{sound, sound}));
    ASSERT_EQ(mScreen->GetPopups().size(), 1u);
    EXPECT_EQ(mScreen->GetPopups()[0].value, 67);

    // After the level's time nothing more is scored.
    mScreen->GetStats().elapsed = TaskTime();
    mScreen->ScoreHarvest(fruit, 50);
    EXPECT_EQ(mScreen->GetStats().todayScore, 67);
    EXPECT_EQ(mScreen->GetStats().fruitsHarvested, 2);
}

TEST_F(GameScreenTest, RightAndMiddleClicksDoNothing) {
    GiveTool("watering_device_lvl0");
    ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
    mScreen->SetupLevel();
    Lumo::titem_upgrade* device = World().get_upgrade_devices().front();
    const LumoVector2 centre = CentreOnScreen(*device);
    const int x = static_cast<int>(centre.x);
    const int y = static_cast<int>(centre.y);
    // Codes -1, -2 and 3 leave the device off; only code 1 turns it on.
    for (int code : {-1, -2, 3}) {
        mScreen->MouseDown(x, y, code);
    }
    EXPECT_FALSE(device->is_on());
    mScreen->MouseDown(x, y, 1);
    EXPECT_TRUE(device->is_on());
}

// While the screen is paused (here by a hint note) the falling items are
// frozen in every frame, like the pests, and thaw once it runs again.
TEST_F(GameScreenTest, FallingItemsAreFrozenWhileTheScreenIsPaused) {
    ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
    mScreen->GetMainQueue().Clear(false);
    const std::vector<Lumo::tfall_itm*>& falling = WaitForFallingItems();
    ASSERT_FALSE(falling.empty());
    // Putting the hint dialog id into the map, even with a null entry, pauses the screen on the
    // next frame; erasing the id resumes it.
    mApp.mDialogMap[Lumo::GameScreen::kHintDialogId] = nullptr;
    Frame();
    ASSERT_TRUE(mScreen->IsPaused());
    for (Lumo::tfall_itm* item : falling) {
        EXPECT_TRUE(item->is_frozen());
    }
    mApp.mDialogMap.erase(Lumo::GameScreen::kHintDialogId);
    Frame();
    ASSERT_FALSE(mScreen->IsPaused());
    for (Lumo::tfall_itm* item : falling) {
        EXPECT_FALSE(item->is_frozen());
    }
}

// The falling items are unlit only while nothing is held: a caught leaf keeps
// the glow it had under the pointer until it is let go.
TEST_F(GameScreenTest, ACaughtLeafGlowsUntilItIsLetGo) {
    ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
    mScreen->GetMainQueue().Clear(false);
    const std::vector<Lumo::tfall_itm*>& falling = WaitForFallingItems();
    ASSERT_FALSE(falling.empty());
    Lumo::tfall_itm* leaf = falling.front();
    const LumoVector2 centre = CentreOnScreen(*leaf);
    // A left click at the leaf's centre catches it, and its current image shows the echo.
    mScreen->MouseDown(static_cast<int>(centre.x), static_cast<int>(centre.y), 1);
    ASSERT_EQ(mScreen->GetHeldItem(), leaf);
    Lumo::timg* image = leaf->get_drawable().get_current();
    EXPECT_TRUE(image->has_echo());
    // Carried away from where it was caught, through a frame, it still glows.
    mScreen->MouseMove(5, 5);
    Frame();
    ASSERT_EQ(mScreen->GetHeldItem(), leaf);
    EXPECT_TRUE(leaf->get_drawable().get_current()->has_echo());
    // Let go over nothing, it falls again; with the pointer gone from it the
    // next look unlights it.
    mScreen->MouseDown(5, 5, 1);
    ASSERT_EQ(mScreen->GetHeldItem(), nullptr);
    // Moving the leaf 300 pixels down takes it out from under the pointer, so the next pointer
    // update turns off its echo.
    leaf->set_world_position_2d(leaf->get_world_position_2d() + LumoVector2(0.0f, 300.0f));
    mScreen->UpdatePointerTarget();
    EXPECT_FALSE(leaf->get_drawable().get_current()->has_echo());
}

TEST_F(GameScreenTest, AFruitDeletedBetweenFramesIsNoLongerThePointersTarget) {
    ASSERT_TRUE(mScreen->StartLevel(kDeviceLevel));
    Lumo::tshape* fruit = FirstFruit();
    ASSERT_NE(fruit, nullptr);
    Lumo::PointerTarget* pointer = mScreen->GetPointerTarget();
    // The pointer is aimed at the fruit by hand; deleting the fruit's parent must clear that
    // pointer, so the click at (0, 0) harvests nothing.
    pointer->shape = fruit;
    // The branch holding the fruit goes, and the fruit with it.
    Lumo::tree::delete_shape(static_cast<Lumo::tshape*>(fruit->get_parent_node()));
    EXPECT_EQ(pointer->shape, nullptr);
    mScreen->MouseDown(0, 0, 1);
    EXPECT_EQ(mScreen->GetStats().fruitsHarvested, 0);
}

}  // namespace

namespace {

// The bed that the player's court slot holds stands in every level's bed
// holder, in the holder's place and above it; without one the holder stays
// empty and hidden.
TEST_F(GameScreenTest, TheBedOfTheLevelsCourtSlotStandsInItsHolder) {
    // garden_bed_3 must be unlocked for FindItem to return it, and a copy of its record is kept
    // for the cases.
    mShops->GetMapShop()->UnlockItemByName("garden_bed_3");
    Lumo::ShopItem bought = *mShops->GetMapShop()->FindItem("garden_bed_3");
    struct Case {
        const char* what;
        int level;
        std::vector<std::pair<int, Lumo::ShopItem>> garden;
        std::string shown;  // "" when the holder stays empty
    };
    // The starter bed record from FreeGardenBed, expected to show as garden_bed_0.
    const Lumo::ShopItem starter = Lumo::PlayerProfile::FreeGardenBed();
    // A bed in slot 7 must show in every holder; the same bed in slot 3, or no bed at all, must
    // leave the holders empty.
    const Case cases[] = {
        {"the starter bed", 0, {{7, starter}}, "garden_bed_0"},
        {"a bed bought in its place", kDeviceLevel, {{7, bought}}, "garden_bed_3"},
        {"a bed in another slot", 0, {{3, bought}}, ""},
        {"no bed at all", 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lumo::PlayerProfile::GetInstance().mGarden.clear();
        for (const auto& [slot, item] : c.garden) {
            Lumo::PlayerProfile::GetInstance().mGarden[slot] = item;
        }
        ASSERT_TRUE(mScreen->StartLevel(c.level));
        mScreen->SetupLevel();
        std::vector<Lumo::titem_upgrade*> holders;
        for (Lumo::titem_upgrade* each : Slots()) {
            // Bed holders are the slots whose shop item has purp 1.
            if (each->get_shop_item().purp == 1) {
                holders.push_back(each);
            }
        }
        // One holder a level slice of the group's scene.
        ASSERT_EQ(holders.size(), 8u);
        for (Lumo::titem_upgrade* holder : holders) {
            // The holder itself stays hidden; only the bed attached under it shows.
            EXPECT_EQ(holder->get_draw_scale().x, 0.0f);
            Lumo::titem* bed = holder->get_first_child();
            if (c.shown.empty()) {
                EXPECT_EQ(bed, nullptr);
                continue;
            }
            ASSERT_NE(bed, nullptr);
            EXPECT_EQ(bed->get_str_id(), c.shown);
            EXPECT_EQ(bed->get_world_position_2d().x, holder->get_world_position_2d().x);
            EXPECT_EQ(bed->get_world_position_2d().y, holder->get_world_position_2d().y);
            // The bed's tufts came along and draw above the holder's place.
            std::vector<Lumo::titem*> parts;
            Lumo::titem::collect_all(bed, parts);
            // collect_all on the bed must give three items, each drawn at or above the holder's
            // priority and with a visible scale.
            EXPECT_EQ(parts.size(), 3u);
            for (Lumo::titem* part : parts) {
                EXPECT_GE(part->get_draw_priority_value(), holder->get_draw_priority_value());
                EXPECT_GT(part->get_draw_scale().x, 0.0f);
            }
        }
        // The shown level's holder lies in its slice.
        const float sliceLeft = 800.0f * static_cast<float>(c.level);
        int inSlice = 0;
        for (Lumo::titem_upgrade* holder : holders) {
            const float x = holder->get_world_position_2d().x;
            // The bool adds as 0 or 1, so inSlice counts the holders whose x lies from 800 × level
            // up to, but not including, 800 × level + 800.
            inSlice += x >= sliceLeft && x < sliceLeft + 800.0f;
        }
        EXPECT_EQ(inSlice, 1);
        mScreen->TeardownLevel();
    }
}

}  // namespace
