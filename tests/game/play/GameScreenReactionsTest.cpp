/*
 * Checks what the play screen's reaction handlers do to garden devices, level statistics, the
 * tutorial queue and the pest and combo objects. These handlers cover climate limits, pests
 * eating, being killed and appearing, installed devices, tool buttons and removed nodes. Test
 * doubles stand in for the real pieces: TestDevice keeps its own switch, TestPest carries only a
 * kind number, and PestLog and ReactionComboLog add a line to a shared vector for each call the
 * tests check. GameScreenReactionsTest builds a screen with no level and no pest maker, so devices
 * go in through AddDevice and the queue is read back through Queued. SampleLevelReactionsTest
 * instead moves the working folder to the program folder, loads the sample config and starts level
 * 2 with pest waves that log. Both fixtures reset the player profile singleton in SetUp and
 * TearDown, because hint-shown flags and garden tools live there and would otherwise carry over
 * from one test to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameScreenTestSupport.h"
#include "TempDir.h"
#include "catalog/ResCatalog.h"
#include "game/app/GameApp.h"
#include "game/config/ConfigMgr.h"
#include "game/config/ShopCatalogue.h"
#include "game/hints/TutorialHandler.h"
#include "game/play/GameScreen.h"
#include "game/profile/PlayerProfile.h"
#include "platform/files/UserFolders.h"
#include "world/climate/TItemUpgrade.h"
#include "world/items/TFallLeaf.h"
#include "world/items/TItemTree.h"
#include "world/level/TLevelMgr.h"
#include "world/pests/TPest.h"
#include "world/tree/TFruit.h"
#include "world/tree/TShape.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"
#include "world/tree/TreeTimers.h"

namespace {

using Lumo::GameScreen;
using Lumo::ShopItem;
using Lumo::titem_templ;

// A garden device that keeps its own switch and reports it.
class TestDevice : public Lumo::titem_upgrade {
public:
    // The shop record's type and level decide which hint and which climate reactions apply to the
    // device; the first switch state is set directly with set_on, while switch_on and switch_off
    // below also call tell_on or tell_off.
    TestDevice(int type, int level, bool on)
        : titem_upgrade(titem_templ(titem_templ::kUpgrade, "device"), Item(type, level)) {
        set_on(on);
    }
    // The screen calls these overrides when it switches a device, and the state stays in the
    // device so tests can read it back with is_on.
    void switch_on() override {
        set_on(true);
        tell_on();
    }
    void switch_off() override {
        set_on(false);
        tell_off();
    }

private:
    // Only type, level and purp are filled in; purp is 2, not the 1 that the bed test uses to pick
    // out bed holders among the slots.
    static ShopItem Item(int type, int level) {
        ShopItem item;
        item.type = type;
        item.level = level;
        item.purp = 2;
        return item;
    }
};

// A pest whose kind number is the only input the reactions read; die is empty, so the stack
// instances in the tests are left alone if the screen calls it.
class TestPest : public Lumo::tpest {
public:
    explicit TestPest(int type) : tpest(titem_templ(4, "pest"), Kind(type)) {}
    void die() override {}

private:
    // Only the type field differs between test cases; the name is the same for every kind.
    static Lumo::PestDesc Kind(int type) {
        Lumo::PestDesc kind;
        kind.type = type;
        kind.name = "pest";
        return kind;
    }
};

// The pest waves and combo texts as the reactions drive them.
class PestLog : public Lumo::PlayPests {
public:
    // Holds a reference to the fixture's log, so that vector must outlive every PestLog the pest
    // maker creates; the empty overrides are calls these tests do not check.
    explicit PestLog(std::vector<std::string>& log) : mLog(log) {}
    void Reset() override {}
    void SetFrozen(bool) override {}
    void Update(float) override {}
    void UpdateHover() override {}
    void HitHovered() override {}
    void NotifyFruitTaken(Lumo::tshape*) override {}
    void KillAll() override { mLog.push_back("kill all"); }
    void NotifyFruitRemoved(Lumo::tshape*) override { mLog.push_back("fruit removed"); }
    void NotifyBranchRemoved(Lumo::tshape*) override { mLog.push_back("branch removed"); }
    void NotifyLeafRemoved(Lumo::tshape*) override { mLog.push_back("leaf removed"); }
    void ScareRavens() override { mLog.push_back("scare ravens"); }
    void KillAllButRavens() override { mLog.push_back("kill all but ravens"); }
    // One line per call, with the flag written out, so a test can see spraying block spawning and
    // the end of the spray allow it again.
    void SetSpawningBlocked(bool blocked) override {
        mLog.push_back(blocked ? "block spawning" : "allow spawning");
    }
    // Written as "spawn ravens count+range", e.g. count 2 and range 1 give "spawn ravens 2+1", as
    // the fertilizer test expects.
    void SpawnRavens(int count, int range) override {
        mLog.push_back("spawn ravens " + std::to_string(count) + "+" + std::to_string(range));
    }
    void StartRavenClock() override { mLog.push_back("raven clock"); }

private:
    std::vector<std::string>& mLog;
};

// IsEmpty always answers true and only OnPestKilled is logged, which is the one call the kill test
// counts.
class ReactionComboLog : public Lumo::PlayCombos {
public:
    explicit ReactionComboLog(std::vector<std::string>& log) : mLog(log) {}
    void Clear() override {}
    bool IsEmpty() const override { return true; }
    void Update(float) override {}
    void Draw(Lumo::Graphics&) override {}
    void OnFruitHarvested(Lumo::tshape*) override {}
    void ShowHurryUp(int, int) override {}
    void EncourageFirst(const std::string&, int, int) override {}
    void OnPestKilled(Lumo::tnode_*) override { mLog.push_back("pest combo"); }

private:
    std::vector<std::string>& mLog;
};

// A play screen with no level loaded: the tests put devices and pests into
// its world by hand.
class GameScreenReactionsTest : public ::testing::Test {
protected:
    // UseAsHome points the user folders at the temporary directory before the profile is touched;
    // hints are switched on because these tests expect the reactions to queue them.
    void SetUp() override {
        mHome.UseAsHome();
        Lumo::PlayerProfile::GetInstance().Reset();
        Lumo::PlayerProfile::GetInstance().mShowHints = true;
        mScreen = std::make_unique<GameScreen>(&mApp);
        // A null pest maker leaves the screen with no pest waves, so the tests call the pest
        // reactions directly.
        mScreen->SetPestsMaker(nullptr);
    }
    void TearDown() override {
        // Devices are detached from the world before the screen goes, because mDevices owns them
        // and the world only holds the raw pointers AddDevice gave it.
        World().clear_upgrade_devices();
        mScreen.reset();
        Lumo::PlayerProfile::GetInstance().Reset();
    }

    // The world lives inside the screen's level manager, so this reference is valid only while
    // mScreen exists.
    Lumo::tworld& World() { return mScreen->GetLevelMgr()->GetWorld(); }
    // The cast reaches the concrete handler's queue; dynamic_cast on a reference throws
    // std::bad_cast if the screen holds some other tutorial type.
    Lumo::TutorialHandler& Tutorial() {
        return dynamic_cast<Lumo::TutorialHandler&>(*mScreen->GetTutorial());
    }
    // Ownership stays in mDevices and the world gets a raw pointer; the returned reference
    // survives later pushes because the vector moves unique_ptrs, not the devices themselves.
    TestDevice& AddDevice(int type, int level, bool on) {
        mDevices.push_back(std::make_unique<TestDevice>(type, level, on));
        World().add_upgrade_device(mDevices.back().get());
        return *mDevices.back();
    }
    // The queue as "delay <seconds>" and "hint <id>" lines.
    std::vector<std::string> Queued() {
        std::vector<std::string> lines;
        // The predicate always returns false, so FindIf visits every command and finds none;
        // commands that are neither delays nor hint dialogs add no line.
        Tutorial().GetQueue().FindIf([&lines](const AbstractCommand& command) {
            if (const auto* delay = dynamic_cast<const Lumo::DelayCmd*>(&command)) {
                // to_string gives six decimals and substr keeps the first three characters, e.g.
                // 0.5 becomes "0.500000" and then "delay 0.5"; a delay of 10 or more would show as
                // "10.".
                lines.push_back("delay " + std::to_string(delay->GetRemaining()).substr(0, 3));
            } else if (const auto* hint = dynamic_cast<const Lumo::ShowHintsDialogCmd*>(&command)) {
                lines.push_back("hint " + std::to_string(hint->GetHintId()));
            }
            return false;
        });
        return lines;
    }

    // Declared first, so the temporary home is built before mApp and destroyed after it.
    LumoTest::TempDir mHome;
    Lumo::GameApp mApp;
    // Reset in TearDown before mDevices and mLog are destroyed, since a combo log the screen owns
    // refers to mLog.
    std::unique_ptr<GameScreen> mScreen;
    std::vector<std::unique_ptr<TestDevice>> mDevices;
    std::vector<std::string> mLog;
};

TEST_F(GameScreenReactionsTest, TooDryHintsAtTheWateringDeviceOnceAndSwitchesOnlyAutomaticDevices) {
    // Devices are added out of order to show that the hint goes to the level 0 can and not to the
    // first device added; the level 1 and level 0 devices start in the state a switch would
    // change, so any switch by the screen would show.
    TestDevice& lamp1 = AddDevice(1, 1, true);
    TestDevice& can0 = AddDevice(0, 0, false);
    TestDevice& can2 = AddDevice(0, 2, false);
    TestDevice& lamp2 = AddDevice(1, 2, true);
    TestDevice& can1 = AddDevice(0, 1, false);

    // Too dry queues a 0.5 second delay and then hint 4 aimed at can0; the level 2 can turns on
    // and the level 2 lamp turns off.
    mScreen->on_too_dry(nullptr);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"delay 0.5", "hint 4"}));
    const auto* hint = dynamic_cast<const Lumo::ShowHintsDialogCmd*>(
        Tutorial().GetQueue().FindByName("ShowHintsDialogCmd"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->GetNode(), &can0);
    EXPECT_TRUE(can2.is_on());
    EXPECT_FALSE(lamp2.is_on());
    // The player's own devices keep their state.
    EXPECT_FALSE(can0.is_on());
    EXPECT_FALSE(can1.is_on());
    EXPECT_TRUE(lamp1.is_on());

    // Asked again while it waits, the hint is not queued twice; once the
    // profile has it, it never comes again, not after a restart either.
    mScreen->on_too_dry(nullptr);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"delay 0.5", "hint 4"}));
    Lumo::PlayerProfile::GetInstance().SetHintShown(4);
    // Clearing the queue drops the pending copy, so on the third call only the profile flag can
    // keep hint 4 out.
    Tutorial().Clear();
    mScreen->on_too_dry(nullptr);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(GameScreenReactionsTest, ClimateLimitsSwitchAutomaticDevicesInTheirOrder) {
    // Each case names a handler through a member pointer, together with the states the level 2 can
    // and lamp must end in; both devices start in the opposite state, so a missing switch fails
    // the check.
    const struct {
        void (GameScreen::*event)(Lumo::tree*);
        bool canOn;
        bool lampOn;
    } cases[] = {
        {&GameScreen::on_too_cold, false, true},      {&GameScreen::on_too_wet, false, true},
        {&GameScreen::on_too_hot, true, false},       {&GameScreen::on_near_wet_min, true, false},
        {&GameScreen::on_near_temp_min, false, true},
    };
    // Each round uses fresh devices and clears them at its end, so one case's devices never
    // receive the next case's event.
    for (const auto& c : cases) {
        TestDevice& can = AddDevice(0, 2, !c.canOn);
        TestDevice& lamp = AddDevice(1, 2, !c.lampOn);
        (mScreen.get()->*c.event)(nullptr);
        EXPECT_EQ(can.is_on(), c.canOn);
        EXPECT_EQ(lamp.is_on(), c.lampOn);
        World().clear_upgrade_devices();
    }
    // With both devices on, near-wet-max turns only the can off, and near-temp-max then turns the
    // lamp off.
    TestDevice& can = AddDevice(0, 2, true);
    TestDevice& lamp = AddDevice(1, 2, true);
    mScreen->on_near_wet_max(nullptr);
    EXPECT_FALSE(can.is_on());
    EXPECT_TRUE(lamp.is_on());
    mScreen->on_near_temp_max(nullptr);
    EXPECT_FALSE(lamp.is_on());
}

TEST_F(GameScreenReactionsTest, EatingPestsClearTheirOwnCleanPlayFlag) {
    // Kinds 0 and 3 clear noFruitEaten and kinds 1 and 2 clear noLeafEaten; in each case the other
    // flag must stay true.
    const struct {
        int type;
        bool fruitEaten;
        bool leafEaten;
    } cases[] = {{0, true, false}, {1, false, true}, {2, false, true}, {3, true, false}};
    for (const auto& c : cases) {
        // The stats are reset each round, so both flags start true and only the case's own flag
        // may be cleared.
        mScreen->GetStats().Reset();
        TestPest pest(c.type);
        mScreen->on_pest_ate(&pest);
        EXPECT_EQ(mScreen->GetStats().noFruitEaten, !c.fruitEaten) << c.type;
        EXPECT_EQ(mScreen->GetStats().noLeafEaten, !c.leafEaten) << c.type;
    }
}

TEST_F(GameScreenReactionsTest, KillsCountAlwaysAndAskForAComboFromTheSecondLevelOn) {
    // The screen takes ownership of the combo log, which writes into the fixture's mLog.
    mScreen->SetCombos(std::make_unique<ReactionComboLog>(mLog));
    TestPest worm(0);
    // Global ids 0 and 1 ask for no combo and 2 and 5 do, so four kills give pestsKilled 4 but
    // only two "pest combo" lines.
    for (int globalId : {0, 1, 2, 5}) {
        World().level.global_id = globalId;
        mScreen->on_pest_killed(&worm);
    }
    EXPECT_EQ(mScreen->GetStats().pestsKilled, 4);
    EXPECT_EQ(mLog, (std::vector<std::string>{"pest combo", "pest combo"}));
}

TEST_F(GameScreenReactionsTest, PestsAppearingQueueTheHintOfTheirKind) {
    // Kind to hint id: 3 gives 21, 2 gives 221, 0 gives 222, 1 gives 223 and 7 gives 20.
    const struct {
        int type;
        const char* hint;
    } cases[] = {{3, "hint 21"}, {2, "hint 221"}, {0, "hint 222"}, {1, "hint 223"}, {7, "hint 20"}};
    for (const auto& c : cases) {
        // The queue is cleared each round so every case's lines are checked on their own.
        Tutorial().Clear();
        TestPest pest(c.type);
        mScreen->on_pest_appeared(&pest);
        EXPECT_EQ(Queued(), (std::vector<std::string>{"delay 1.0", c.hint})) << c.type;
        // Removing the pest node takes its hint out of the queue but leaves the one-second delay
        // in front of it.
        mScreen->OnNodeRemoved(&pest);
        EXPECT_EQ(Queued(), (std::vector<std::string>{"delay 1.0"})) << c.type;
    }
}

TEST_F(GameScreenReactionsTest, AnInstalledDeviceAsksForTheHintOfItsTypeAndLevelOneAFrame) {
    // Type and level to hint id: type 0 uses 9 to 11, type 1 uses 12 to 14, and type 2 uses 69 for
    // level 0 and 70 for both levels 1 and 2.
    const struct {
        int type;
        int level;
        int hint;
    } cases[] = {{0, 0, 9},  {0, 1, 10}, {0, 2, 11}, {1, 0, 12}, {1, 1, 13},
                 {1, 2, 14}, {2, 0, 69}, {2, 1, 70}, {2, 2, 70}};
    for (const auto& c : cases) {
        Tutorial().Clear();
        World().clear_upgrade_devices();
        AddDevice(c.type, c.level, false);
        // A single UpdateSmooth frame is enough for the installed device to queue its hint behind
        // a 0.5 second delay.
        mScreen->UpdateSmooth(1.0f);
        EXPECT_EQ(Queued(), (std::vector<std::string>{"delay 0.5", "hint " + std::to_string(c.hint)}))
            << c.type << " " << c.level;
    }
    // The first device whose hint may come, one a frame and none while the
    // queue still waits.
    Tutorial().Clear();
    World().clear_upgrade_devices();
    AddDevice(0, 0, false);
    AddDevice(1, 0, false);
    // Keeps only the hint lines and drops the delays; rfind with position 0 tests whether a line
    // starts with "hint".
    const auto hints = [this] {
        std::vector<std::string> lines = Queued();
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& line) { return line.rfind("hint", 0) != 0; }),
                    lines.end());
        return lines;
    };
    // Two frames still give only hint 9: the first frame queues the level 0 can's hint and the
    // second adds nothing while it waits.
    mScreen->UpdateSmooth(1.0f);
    mScreen->UpdateSmooth(1.0f);
    EXPECT_EQ(hints(), std::vector<std::string>{"hint 9"});
    Tutorial().Clear();
    // With hint 9 recorded as shown and the queue empty, the next frame moves on to the type 1
    // level 0 device and its hint 12.
    Lumo::PlayerProfile::GetInstance().SetHintShown(9);
    mScreen->UpdateSmooth(1.0f);
    EXPECT_EQ(hints(), std::vector<std::string>{"hint 12"});
}

TEST_F(GameScreenReactionsTest, ToolButtonsTakeTheirTimesFromTheToolsShopRecord) {
    // Page type 3 carries the spray items and page 4 the manure items; in the expected logs the
    // second time never exceeds the first, e.g. manure_a's effect_time 20 shows as 10 beside its
    // time_max of 10.
    LumoTest::WriteFile(mHome / "all.xml", R"(<root><map_shop><pages/></map_shop><game_shop><pages>
        <page type="3">
          <item img="spray_a" purp="2" lvl="0"><TimerAttributes time_max="40" effect_time="10"/></item>
          <item img="spray_b" purp="2" lvl="1"><TimerAttributes time_max="-1" effect_time="5"/></item>
        </page>
        <page type="4">
          <item img="manure_a" purp="2" lvl="0"><TimerAttributes time_max="10" effect_time="20"/></item>
          <item img="manure_b" purp="2" lvl="1"/>
          <item img="manure_c" purp="2" lvl="-2"><TimerAttributes time_max="10" effect_time="5"/></item>
        </page></pages></game_shop></root>)");
    // Loaded from the temporary home, so only these five items exist; each is unlocked first
    // because FindItem does not return locked items.
    Lumo::ConfigMgr config((mHome / "all.xml").string());
    config.Load();
    for (const char* name : {"spray_a", "spray_b", "manure_a", "manure_b", "manure_c"}) {
        ASSERT_TRUE(config.GetGameShop()->UnlockItemByName(name)) << name;
    }
    // A reference to the recording HUD is kept before its ownership passes to the screen, and it
    // stays valid while the screen holds the HUD.
    auto hud = std::make_unique<PlayScreenTest::RecordingHud>();
    PlayScreenTest::RecordingHud& buttons = *hud;
    mScreen->SetHud(std::move(hud));
    // ghost has type 3, the same as the spray page, but a name the shop does not know.
    Lumo::ShopItem ghost;
    ghost.name = "ghost";
    ghost.type = 3;
    const struct {
        const char* fertilizer;
        const char* antiParasite;
        std::vector<std::string> log;
    } cases[] = {
        {"manure_a", "spray_a", {"fertilizer level 0 times 10 10", "anti-parasite level 0 times 40 10"}},
        // No time of its own is 3 seconds; no timer values at all is 0.
        {"manure_b", "spray_b", {"fertilizer level 1 times 0 0", "anti-parasite level 1 times 3 3"}},
        // A level below -1 leaves the button; no tool hides it.
        {"manure_c", "", {"hide anti-parasite"}},
        // A tool the shop does not know leaves its button.
        {"", "ghost", {"hide fertilizer"}},
    };
    Lumo::PlayerProfile& profile = Lumo::PlayerProfile::GetInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fertilizer) + " " + c.antiParasite);
        // Tools are keyed by shop type, so each case replaces the whole set before SetupLevel
        // reads it.
        profile.mGardenTools.clear();
        for (const char* name : {c.fertilizer, c.antiParasite}) {
            if (std::string(name) == "ghost") {
                profile.mGardenTools[ghost.type] = ghost;
            } else if (*name != '\0') {
                const Lumo::ShopItem* tool = config.GetGameShop()->FindItem(name);
                ASSERT_NE(tool, nullptr);
                profile.mGardenTools[tool->type] = *tool;
            }
        }
        buttons.log.clear();
        // SetupLevel sets the buttons from the profile's tools; TeardownLevel after each case lets
        // the next SetupLevel start over.
        mScreen->SetupLevel();
        EXPECT_EQ(buttons.log, c.log);
        mScreen->TeardownLevel();
    }
}

TEST_F(GameScreenReactionsTest, DeletedNodeTakesItsPendingHintsAlong) {
    TestDevice& can = AddDevice(0, 0, false);
    TestDevice& other = AddDevice(1, 0, false);
    // Too dry queues hint 4 aimed at the level 0 can and too cold queues hint 5, each behind its
    // own 0.5 second delay.
    mScreen->on_too_dry(nullptr);
    mScreen->on_too_cold(nullptr);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"delay 0.5", "hint 4", "delay 0.5", "hint 5"}));
    // Only hint 4 goes, so hint 5 is not aimed at the can; both delays stay in the queue.
    mScreen->OnNodeRemoved(&can);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"delay 0.5", "delay 0.5", "hint 5"}));
    (void)other;
}

}  // namespace

namespace {

// A play screen in the program folder, where the build writes the sample
// set, with sample level 2 started (its trees, no devices) and pest waves
// that log what the tools ask of them.
class SampleLevelReactionsTest : public ::testing::Test {
protected:
    // The working folder becomes the program folder so the default ConfigMgr and StartLevel find
    // the sample set; the previous folder is kept so TearDown can restore it.
    void SetUp() override {
        mHome.UseAsHome();
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(Lumo::Platform::ProgramFolder());
        Lumo::PlayerProfile::GetInstance().Reset();
        Lumo::PlayerProfile::GetInstance().mShowHints = false;
        // The app, config and screen are created in this order and destroyed in the reverse order
        // in TearDown.
        mApp = std::make_unique<Lumo::GameApp>();
        mConfig = std::make_unique<Lumo::ConfigMgr>();
        mConfig->Load();
        mScreen = std::make_unique<GameScreen>(mApp.get());
        // Every pest wave the screen makes logs into mLog, which belongs to the fixture and
        // outlives the screen reset in TearDown.
        mScreen->SetPestsMaker([this] { return std::make_unique<PestLog>(mLog); });
        // A fatal failure here stops SetUp, and gtest then skips the test body, when the sample
        // level cannot start or has no trees.
        ASSERT_TRUE(mScreen->StartLevel(2));
        ASSERT_GT(World().get_tree_item_count(), 0);
    }
    // SetUp undone in reverse order, with the working folder put back last so later tests find
    // paths from where they started.
    void TearDown() override {
        mScreen.reset();
        mConfig.reset();
        mApp.reset();
        Lumo::PlayerProfile::GetInstance().Reset();
        std::filesystem::current_path(mPrevious);
    }
    Lumo::tworld& World() { return mScreen->GetLevelMgr()->GetWorld(); }
    // Gathers flower shapes from every tree's trunk and keeps those that are tfruitovary; flowers
    // of other classes are skipped.
    std::vector<Lumo::tfruitovary*> Flowers() {
        std::vector<Lumo::tshape*> shapes;
        for (int i = 0; i < World().get_tree_item_count(); ++i) {
            Lumo::tshape::collect_by_kind(World().get_tree_item(i)->get_tree().get_trunk(),
                                          Lumo::tshape::kFlower, shapes);
        }
        std::vector<Lumo::tfruitovary*> flowers;
        for (Lumo::tshape* shape : shapes) {
            if (auto* flower = dynamic_cast<Lumo::tfruitovary*>(shape)) {
                flowers.push_back(flower);
            }
        }
        return flowers;
    }

    LumoTest::TempDir mHome;
    std::filesystem::path mPrevious;
    std::unique_ptr<Lumo::GameApp> mApp;
    std::unique_ptr<Lumo::ConfigMgr> mConfig;
    std::unique_ptr<GameScreen> mScreen;
    std::vector<std::string> mLog;
};

TEST_F(SampleLevelReactionsTest, SprayKillsAllButRavensAndBlocksSpawningUntilItEnds) {
    // Activating the spray logs exactly two calls in this order, and ending it logs only the
    // unblock.
    mScreen->ActivateAntiPest();
    EXPECT_EQ(mLog, (std::vector<std::string>{"kill all but ravens", "block spawning"}));
    mLog.clear();
    mScreen->EndAntiPest();
    EXPECT_EQ(mLog, (std::vector<std::string>{"allow spawning"}));
}

TEST_F(SampleLevelReactionsTest, FertilizerSpeedsFlowersByItsMultiplierAndStartsTheRavenClock) {
    Lumo::ShopCatalogue* shop = Lumo::ConfigMgr::CurrentGameShop();
    ASSERT_NE(shop, nullptr);
    shop->UnlockItemByName("manure_2");
    const ShopItem* manure = shop->FindItem("manure_2");
    ASSERT_NE(manure, nullptr);
    // The checks below depend on the sample manure_2 multiplying fruit growth by exactly 2.
    ASSERT_EQ(manure->Effect(ShopItem::kFruitGrowMultiplier), 2.0f);
    // Key 4 is the tool's shop type, the same type as the manure page in the tool-button test.
    Lumo::PlayerProfile::GetInstance().mGardenTools[4] = *manure;
    // A flower of a later phase comes out on the bare trunk.
    Lumo::tree& grown = World().get_tree_item(0)->get_tree();
    std::vector<Lumo::tshape*> later;
    // Phases are searched in order, stopping at the first one that holds a flower.
    for (int phase = 0; phase < grown.get_phase_count() && later.empty(); ++phase) {
        Lumo::tshape::collect_by_kind(grown.get_phase_root(phase), Lumo::tshape::kFlower, later);
    }
    ASSERT_FALSE(later.empty());
    // The flower is attached under the trunk so that Flowers, which only walks trunks, finds it.
    Lumo::tree::attach(later.front(), grown.get_trunk(), true);
    const std::vector<Lumo::tfruitovary*> flowers = Flowers();
    ASSERT_FALSE(flowers.empty());
    // Step times are recorded first so the halving can be checked flower by flower.
    std::vector<float> before;
    for (Lumo::tfruitovary* flower : flowers) {
        before.push_back(flower->get_step_time());
    }
    // With zero ravens after manure, activation only starts the raven clock and makes no spawn
    // call.
    World().level.num_ravens_appear_after_manure = 0;
    mScreen->ActivateManure();
    EXPECT_EQ(mLog, (std::vector<std::string>{"raven clock"}));
    for (size_t i = 0; i < flowers.size(); ++i) {
        EXPECT_FLOAT_EQ(flowers[i]->get_grow_multiplier(), 2.0f);
        // e.g. a step time of 4 seconds becomes 2 with multiplier 2.
        EXPECT_FLOAT_EQ(flowers[i]->get_step_time(), before[i] / 2.0f);
    }

    mLog.clear();
    // Count 2 with random range 1 must log "spawn ravens 2+1" before the clock starts.
    World().level.num_ravens_appear_after_manure = 2;
    World().level.num_ravens_appear_after_manure_random_range = 1;
    mScreen->EndManure();
    mScreen->ActivateManure();
    EXPECT_EQ(mLog, (std::vector<std::string>{"spawn ravens 2+1", "raven clock"}));
    // The multiplier stays after the effect's end.
    mScreen->EndManure();
    EXPECT_FLOAT_EQ(flowers[0]->get_grow_multiplier(), 2.0f);
}

}  // namespace

namespace {

// The level restarts through the play screen: the hint the player has seen
// stays away, one never shown is still queued.
TEST_F(SampleLevelReactionsTest, AHintShownBeforeARestartIsNotQueuedAgain) {
    Lumo::PlayerProfile& profile = Lumo::PlayerProfile::GetInstance();
    // Hints are on only for this test, since the fixture's SetUp turned them off.
    profile.mShowHints = true;
    TestPest worm(0);
    mScreen->on_pest_appeared(&worm);
    auto* tutorial = dynamic_cast<Lumo::TutorialHandler*>(mScreen->GetTutorial());
    ASSERT_NE(tutorial, nullptr);
    ASSERT_TRUE(tutorial->IsHintQueued(222));
    // Recording 222 in the profile is what must keep it out of the queue after the restart.
    profile.SetHintShown(222);

    Lumo::LevelStats stats = mScreen->GetStats();
    // RestartLevel gets stats carrying global id 2, the sample level started in SetUp.
    stats.levelGlobalId = 2;
    mScreen->RestartLevel(stats);
    // The tutorial is fetched again after the restart rather than reusing the earlier pointer.
    tutorial = dynamic_cast<Lumo::TutorialHandler*>(mScreen->GetTutorial());
    ASSERT_NE(tutorial, nullptr);
    EXPECT_FALSE(tutorial->IsHintQueued(222));
    mScreen->on_pest_appeared(&worm);
    EXPECT_FALSE(tutorial->IsHintQueued(222));
    // Kind 1 maps to hint 223, which was never shown, so it still queues.
    TestPest larva(1);
    mScreen->on_pest_appeared(&larva);
    EXPECT_TRUE(tutorial->IsHintQueued(223));
    // The stack pests are removed from the screen so no queued hint still points at them once they
    // go out of scope.
    mScreen->OnNodeRemoved(&worm);
    mScreen->OnNodeRemoved(&larva);
}

TEST_F(SampleLevelReactionsTest, ANodeTheLevelDeletesTakesItsPendingHintAlong) {
    Lumo::TLevelMgr& levels = *mScreen->GetLevelMgr();
    // An image item made through the level manager, so DeleteNode can delete it like any node of
    // the level.
    Lumo::titem* item = levels.CreateItem(titem_templ(titem_templ::kImage, "IMAGE_STAR"), true);
    ASSERT_NE(item, nullptr);
    auto& tutorial = dynamic_cast<Lumo::TutorialHandler&>(*mScreen->GetTutorial());
    // QueueHintOnce answers true when it queues; both hints are queued for the first time here.
    ASSERT_TRUE(tutorial.QueueHintOnce(item, 9, 0.5f));
    ASSERT_TRUE(tutorial.QueueHintOnce(World().get_tree_item(0), 3, 0.5f));
    // Deleting the item drops hint 9 while hint 3, aimed at the tree item, stays.
    levels.DeleteNode(item);
    EXPECT_FALSE(tutorial.IsHintQueued(9));
    EXPECT_TRUE(tutorial.IsHintQueued(3));
    // The delays run out and nothing reads the deleted item; the other hint
    // is consumed (hints are off) without being recorded.
    tutorial.Tick(0.6f);
    tutorial.Tick(0.6f);
    EXPECT_TRUE(tutorial.IsEmpty());
    EXPECT_FALSE(Lumo::PlayerProfile::GetInstance().IsHintShown(9));
    EXPECT_FALSE(Lumo::PlayerProfile::GetInstance().IsHintShown(3));
}

}  // namespace

namespace {

// A grabbed leaf points its hint at the first bud of the first tree; the
// branch that bears that bud is torn off before the hint opens. Tearing a
// branch off deletes its whole subtree, and the hint must go with it.
TEST_F(SampleLevelReactionsTest, AHintOnABudGoesWithTheBranchTornOffUnderIt) {
    Lumo::tree& grown = World().get_tree_item(0)->get_tree();
    std::vector<Lumo::tshape*> buds;
    Lumo::tshape::collect_by_kind(grown.get_trunk(), Lumo::tshape::kLeafBud, buds);
    ASSERT_FALSE(buds.empty());
    // Climbs from the bud's parent to the nearest kBranch ancestor; the checks below require one
    // to exist and to differ from the bud.
    Lumo::tshape* branch = buds.front()->get_parent();
    while (branch != nullptr && branch->get_kind() != Lumo::tshape::kBranch) {
        branch = branch->get_parent();
    }
    ASSERT_NE(branch, nullptr);
    ASSERT_NE(branch, buds.front());

    // A falling leaf with a default description; grabbing it queues hint 1, and the check below
    // requires that hint to be aimed at the first bud of the first tree.
    Lumo::tfall_leaf leaf(titem_templ(titem_templ::kFallingItem, "leaf"),
                          Lumo::FallingItemDesc());
    mScreen->on_item_grabbed(&leaf);
    auto& tutorial = dynamic_cast<Lumo::TutorialHandler&>(*mScreen->GetTutorial());
    ASSERT_TRUE(tutorial.IsHintQueued(1));
    const auto* hint = dynamic_cast<const Lumo::ShowHintsDialogCmd*>(
        tutorial.GetQueue().FindByName("ShowHintsDialogCmd"));
    ASSERT_NE(hint, nullptr);
    ASSERT_EQ(hint->GetNode(), buds.front());

    // Tearing off the branch deletes the bud as well, and hint 1 must leave the queue with it.
    grown.get_branches_tear_off().tear_off_branch(branch);
    EXPECT_FALSE(tutorial.IsHintQueued(1));
    // The delay runs out and nothing reads the deleted bud.
    tutorial.Tick(0.6f);
    tutorial.Tick(0.6f);
    EXPECT_TRUE(tutorial.IsEmpty());
    EXPECT_FALSE(Lumo::PlayerProfile::GetInstance().IsHintShown(1));
}

}  // namespace
