/*
 * Tests the combo manager, which counts harvests and pest kills against timed tiers. When a tier
 * completes, the manager plays a sound, queues a flying text scene and pays the bonus through its
 * host. ComboLog stands in for the host and logs every sound, hint and payment, so each test can
 * check their order. The fixture writes a sample combo config and the text scenes into a temporary
 * folder that it makes the scene folder. Tests that need other settings write their own files and
 * call LoadConfig. The manager advances through Update in 10 ms steps, and each test inspects the
 * front queued command, the host's score and log, and the level's node budget.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/FileOpenCounter.h"
#include "../../support/TempDir.h"
#include "../../world/support/ErrorBoxRecorder.h"
#include "../../world/support/LevelMgrTestSupport.h"
#include "data/DataLoad.h"
#include "game/hud/ComboHost.h"
#include "game/hud/ComboMgr.h"
#include "game/hud/TextSceneCmd.h"
#include "world/level/TLevelMgr.h"
#include "world/scene/TNodeAffMgr.h"

namespace {

using Lumo::ComboMgr;
using Lumo::LumoVector2;

// The step every test advances the manager by: 10 ms, so one second is 100 updates.
constexpr float kStep = 0.01f;

// The sample file's windows: 3 harvests in 2 s, 5 in 4 s; pests 2 in 3 s,
// 3 in 5 s, 5 in 8 s.
const char* const kSampleCombos =
    "<root><NumFruitsToHarvesting val=\"3\"/><TimeToHarvesting val=\"2\"/>"
    "<NumFruitsToGoodHarvesting val=\"5\"/><TimeToGoodHarvesting val=\"4\"/>"
    "<NumPestsToYes val=\"2\"/><TimeToYes val=\"3\"/>"
    "<NumPestsToExcellent val=\"3\"/><TimeToExcellent val=\"5\"/>"
    "<NumPestsToGreat val=\"5\"/><TimeToGreat val=\"8\"/></root>";

// Builds a level file whose root shape is named after the word and has two "Combo" children, three
// nodes in all, which is the count the budget test expects a flying text to pay for.
std::string TextScene(const std::string& word) {
    return "<?xml version=\"1.0\" ?>\n<FormatInfo Format=\"TLevelHierarchy\" MajorVersion=\"1\" "
           "MinorVersion=\"0\" />\n<Shapes>\n<Shape str_id=\"" +
           word +
           "\" item_type=\"0\" id=\"0\" x=\"0\" y=\"0\"><SubShapes>"
           "<Shape str_id=\"Combo\" item_type=\"5\" id=\"1\" x=\"0\" y=\"0\"/>"
           "<Shape str_id=\"Combo\" item_type=\"5\" id=\"2\" x=\"0\" y=\"0\"/>"
           "</SubShapes></Shape>\n</Shapes>\n";
}

// The play screen as the combos see it: a log of what they ask of it.
class ComboLog : public Lumo::ComboHost {
public:
    // Adds the bonus to the running score and logs it as "+15" and so on, keeping payments ordered
    // among the sounds and hints.
    void AddTodayScore(int bonus) override {
        mScore += bonus;
        mLog.push_back("+" + std::to_string(bonus));
    }
    // Logs the origin as whole pixels, so (170, 320) is recorded as "hint 170 320".
    void ShowFirstComboHint(const LumoVector2& origin) override {
        mLog.push_back("hint " + std::to_string(static_cast<int>(origin.x)) + " " +
                       std::to_string(static_cast<int>(origin.y)));
    }
    // A fixed bar position, giving every flying text the same destination.
    LumoVector2 GetTodayScoreBarPosition() override { return LumoVector2(300.0f, 540.0f); }
    void PlaySound(const char* name) override { mLog.push_back(name); }

    int mScore = 0;
    std::vector<std::string> mLog;
};

class ComboMgrTest : public ::testing::Test {
protected:
    // Writes the sample config and scenes for four texts. "yes" gets no file, so that text has no
    // scene unless a test writes one.
    ComboMgrTest() {
        LumoTest::WriteFile(mFolder / "properties/combos.xml", kSampleCombos);
        for (const char* word : {"harvesting", "excellent", "great", "hurry_up"}) {
            LumoTest::WriteFile(mFolder / ("data/levels/" + std::string(word) + ".lvl"),
                                TextScene(word));
        }
    }

    // A harvested fruit or killed pest standing at (x, y).
    LevelMgrTest::TestItem* Thing(float x, float y) {
        // The fixture owns every thing for its whole life, so they stay alive after the manager is
        // told about them.
        mThings.push_back(std::make_unique<LevelMgrTest::TestItem>(
            Lumo::titem_templ(Lumo::titem_templ::kImage, "fruit"), nullptr));
        mThings.back()->set_position_2d(LumoVector2(x, y));
        return mThings.back().get();
    }
    // Runs the manager for the seconds in steps of 10 ms.
    void Run(ComboMgr& combos, float seconds) {
        // Stopping half a step short keeps float drift from adding an extra update: Run(0.5) makes
        // exactly 50 steps rather than sometimes 51.
        for (float t = 0.0f; t < seconds - kStep / 2; t += kStep) {
            combos.Update(kStep);
        }
    }
    // Gives an empty string when the queue is empty or its front is not a text scene, so "no
    // combo" reads as "".
    std::string FrontText(const ComboMgr& combos) const {
        const auto* text = dynamic_cast<const Lumo::TextSceneCmd*>(combos.Front());
        return text != nullptr ? text->GetTextName() : "";
    }

    LumoTest::TempDir mFolder;
    // The constructor has already written the files here, and each test checks Ok before relying
    // on the folder.
    LevelMgrTest::InSceneFolder mInFolder{mFolder.Path().string()};
    Lumo::TLevelMgr mLevels{800, 600};
    Lumo::TNodeAffMgr mAffectors;
    ComboLog mHost;
    std::vector<std::unique_ptr<LevelMgrTest::TestItem>> mThings;
};

TEST_F(ComboMgrTest, ThreeHarvestsInsideTwoSecondsFireAndALapsedStreakStartsAgain) {
    ASSERT_TRUE(mInFolder.Ok());
    struct Case {
        std::vector<float> times;
        bool fires;
        int countAfter;  // harvests in the tier-1 streak after the last one
    };
    // With a 3-in-2-s tier, 0, 0.5 and 1.0 fire and reset the count to 0. At 0, 1.5 and 2.5 the
    // streak has lapsed by 2.5, so it restarts holding just that harvest. 1.95 s is still inside
    // the window.
    const Case cases[] = {{{0.0f, 0.5f, 1.0f}, true, 0},
                          {{0.0f, 1.5f, 2.5f}, false, 1},
                          {{0.0f, 1.9f, 1.95f}, true, 0}};
    for (const Case& c : cases) {
        ComboMgr combos(&mHost);
        mHost.mLog.clear();
        float now = 0.0f;
        for (float time : c.times) {
            // Advances only the gap since the previous harvest, so the harvests land at the listed
            // absolute times.
            Run(combos, time - now);
            now = time;
            combos.OnFruitHarvested(Thing(120.0f, 300.0f));
        }
        // The second time is used as the label because it is what tells the cases apart.
        EXPECT_EQ(FrontText(combos), c.fires ? "harvesting" : "") << c.times[1];
        EXPECT_EQ(combos.GetHarvestTier(0).count, c.countAfter) << c.times[1];
        const std::vector<std::string> fired = {"SOUND_combo"};
        EXPECT_EQ(mHost.mLog, c.fires ? fired : std::vector<std::string>()) << c.times[1];
    }
}

// The first tier needs one harvest in 0 s and never fires. The second needs one in 0.5 s, so a
// single harvest shows "excellent" at once.
TEST_F(ComboMgrTest, AWindowOfNoTimeNeverFiresAndOneEventIsEnoughForACountOfOne) {
    LumoTest::WriteFile(mFolder / "zero.xml",
                        "<root><NumFruitsToHarvesting val=\"1\"/><TimeToHarvesting val=\"0\"/>"
                        "<NumFruitsToGoodHarvesting val=\"1\"/>"
                        "<TimeToGoodHarvesting val=\"0.5\"/></root>");
    ComboMgr combos(&mHost);
    combos.LoadConfig("zero.xml");
    combos.OnFruitHarvested(Thing(0.0f, 0.0f));
    EXPECT_EQ(FrontText(combos), "excellent");
    EXPECT_EQ(mHost.mLog, std::vector<std::string>{"SOUND_combo"});
}

TEST_F(ComboMgrTest, TiersCompletedTogetherPayEveryBonusAndShowOnlyTheLastText) {
    LumoTest::WriteFile(mFolder / "ones.xml",
                        "<root><NumFruitsToHarvesting val=\"1\"/><NumFruitsToGoodHarvesting "
                        "val=\"1\"/><NumPestsToYes val=\"1\"/><NumPestsToExcellent val=\"1\"/>"
                        "<NumPestsToGreat val=\"1\"/></root>");
    struct Case {
        bool pest;
        int paidAtOnce;
        const char* shown;
        int paidAtEnd;
    };
    // With every count at 1, all tiers of a kind complete together. Every bonus but the last is
    // paid at once and the last is paid when its text lands. Harvests pay 15 now and 25 later.
    // Pests pay 15 + 25 now and 50 later, and only "great" is queued.
    const Case cases[] = {{false, 15, "excellent", 25}, {true, 15 + 25, "great", 50}};
    for (const Case& c : cases) {
        ComboMgr combos(&mHost);
        combos.LoadConfig("ones.xml");
        mHost.mScore = 0;
        if (c.pest) {
            combos.OnPestKilled(Thing(0.0f, 0.0f));
        } else {
            combos.OnFruitHarvested(Thing(0.0f, 0.0f));
        }
        EXPECT_EQ(mHost.mScore, c.paidAtOnce);
        EXPECT_EQ(FrontText(combos), c.shown);
        int queued = 0;
        // Returning false for every command makes FindIf visit the whole queue, so the counter
        // ends at its length.
        combos.FindIf([&](const AbstractCommand&) { return ++queued, false; });
        EXPECT_EQ(queued, 1);
        // 1.2 s is enough for the single queued text to land, as the next test's roughly
        // one-second flight shows.
        Run(combos, 1.2f);
        EXPECT_EQ(mHost.mScore, c.paidAtOnce + c.paidAtEnd);
        EXPECT_TRUE(combos.IsEmpty());
    }
}

TEST_F(ComboMgrTest, TheBonusArrivesWhenTheTextHasFlownIntoTheBar) {
    ComboMgr combos(&mHost);
    for (int i = 0; i < 3; ++i) {
        // Three harvests at x 150, 160 and 170 complete the 3-in-2-s tier. The last one, at (170,
        // 320), is where the first-combo hint points.
        combos.OnFruitHarvested(Thing(150.0f + 10.0f * i, 320.0f));
    }
    float paidAt = -1.0f;
    for (int step = 1; step <= 200 && paidAt < 0.0f; ++step) {
        combos.Update(kStep);
        if (step == 1) {
            // The text has started: its scene stands at the combo place and
            // the first-combo hint points at the last fruit.
            const auto* text = dynamic_cast<const Lumo::TextSceneCmd*>(combos.Front());
            ASSERT_NE(text, nullptr);
            ASSERT_NE(text->GetScene(), nullptr);
            // After its first step the text's scene stands at the combo place (400, 150), not at
            // the fruit.
            EXPECT_FLOAT_EQ(text->GetScene()->get_position_2d().x, 400.0f);
            EXPECT_FLOAT_EQ(text->GetScene()->get_position_2d().y, 150.0f);
        }
        if (mHost.mScore == 15) {
            paidAt = step * kStep;
        }
    }
    // The 15 bonus arrives about one second in, which is when the text has reached the bar.
    EXPECT_GE(paidAt, 0.95f);
    EXPECT_LE(paidAt, 1.05f);
    EXPECT_EQ(mHost.mLog, (std::vector<std::string>{"SOUND_combo", "hint 170 320", "+15"}));
}

TEST_F(ComboMgrTest, ANewComboEndsTheFlyingOneAndAMissingSceneStillPays) {
    ComboMgr combos(&mHost);
    combos.ShowHurryUp(LumoVector2(30.0f, 530.0f));
    // 0.3 s into its flight the hurry-up text has not paid yet.
    Run(combos, 0.3f);
    EXPECT_EQ(mHost.mScore, 0);
    // "yes" has no scene here: it pays as soon as the queue starts it.
    combos.OnPestKilled(Thing(500.0f, 200.0f));
    combos.OnPestKilled(Thing(500.0f, 200.0f));
    // The second kill completes the 2-in-3-s tier, and the new combo ends the flying hurry-up
    // text, paying its 15 at once.
    EXPECT_EQ(mHost.mScore, 15);
    combos.Update(kStep);
    // "yes" has no scene, so the next update starts it, pays it and empties the queue.
    EXPECT_EQ(mHost.mScore, 30);
    EXPECT_TRUE(combos.IsEmpty());
    EXPECT_EQ(mHost.mLog,
              (std::vector<std::string>{"SOUND_hurry_up", "+15", "SOUND_combo", "+15"}));
}

TEST_F(ComboMgrTest, HurryUpShowsNearTheClockWithoutTheFirstComboHint) {
    ComboMgr combos(&mHost);
    combos.ShowHurryUp(LumoVector2(30.0f, 530.0f));
    combos.Update(kStep);
    const auto* text = dynamic_cast<const Lumo::TextSceneCmd*>(combos.Front());
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetScene(), nullptr);
    // The clock at (30, 530) gives a scene position of (220, 450), and the log shows a sound and a
    // payment with no first-combo hint.
    EXPECT_FLOAT_EQ(text->GetScene()->get_position_2d().x, 220.0f);
    EXPECT_FLOAT_EQ(text->GetScene()->get_position_2d().y, 450.0f);
    Run(combos, 1.1f);
    EXPECT_EQ(mHost.mLog, (std::vector<std::string>{"SOUND_hurry_up", "+15"}));
}

TEST_F(ComboMgrTest, LeavingTheLevelPaysTheRunningText) {
    {
        ComboMgr combos(&mHost);
        combos.ShowHurryUp(LumoVector2(30.0f, 530.0f));
        combos.Update(kStep);
    }
    EXPECT_EQ(mHost.mScore, 15);
}

// A flying text read its scene outside any load: the file again for every
// text, and an error box for every text whose file was refused. The texts of
// a level read each scene once, pay their copies from the budget of the
// level's items while they fly, and a refused scene is reported once a level.
TEST_F(ComboMgrTest, TextsReadTheirScenesOnceALevelAndPayWhileTheyFly) {
    // Collects every error box, so the count per level can be checked.
    WorldTest::ErrorBoxRecorder recorder;
    // 600 nested shapes make yes.lvl too deep to load, so the level's "yes" texts all meet a
    // refused scene.
    std::string tooDeep = "<Shapes>";
    for (int i = 0; i < 600; ++i) {
        tooDeep += "<Shape str_id=\"yes\" item_type=\"0\"><SubShapes>";
    }
    LumoTest::WriteFile(mFolder / "data/levels/yes.lvl", tooDeep);
    // Counts opens of hurry_up.lvl: one per level means the ten texts of a level share one read.
    LumoTest::FileOpenCounter opens(mFolder / "data/levels/hurry_up.lvl");
    for (int level = 1; level <= 2; ++level) {
        SCOPED_TRACE(level);
        ComboMgr combos(&mHost);
        for (int i = 0; i < 10; ++i) {
            combos.ShowHurryUp(LumoVector2(30.0f, 530.0f));
            combos.Update(kStep);
            // The flying text's scene: its picture and two sparkles.
            EXPECT_EQ(mLevels.GetItemsLoad().NodesPaid(), 3u);
            combos.OnPestKilled(Thing(500.0f, 200.0f));
            combos.OnPestKilled(Thing(500.0f, 200.0f));
            combos.Update(kStep);
        }
        Run(combos, 2.0f);
        EXPECT_TRUE(combos.IsEmpty());
        // After the flights end, the level's budget is back to zero.
        EXPECT_EQ(mLevels.GetItemsLoad().NodesPaid(), 0u);
        EXPECT_EQ(opens.Opens(), level);
        // The refused scene adds exactly one box per level, although "yes" was tried ten times.
        ASSERT_EQ(recorder.boxes.size(), static_cast<size_t>(level));
        EXPECT_NE(recorder.boxes.back().find("yes.lvl\" nests its shapes too deep"),
                  std::string::npos)
            << recorder.boxes.back();
        // Clearing the items between passes stands for starting the next level.
        mLevels.ClearItems();
    }
}

TEST_F(ComboMgrTest, MissingSettingsKeepTheSampleValuesAndAreNamed) {
    struct Case {
        const char* file;
        const char* contents;  // null: no file
        const char* warned;
    };
    // A missing file, a truncated file and an unreadable value must each leave a warning naming
    // the file or the key.
    const Case cases[] = {
        {"none.xml", nullptr, "none.xml"},
        {"broken.xml", "<root><TimeToHarvesting val=\"2", "broken.xml"},
        {"lacks.xml", "<root><NumFruitsToHarvesting val=\"4\"/><TimeToYes val=\"fast\"/></root>",
         "TimeToYes"},
    };
    for (const Case& c : cases) {
        if (c.contents != nullptr) {
            LumoTest::WriteFile(mFolder / c.file, c.contents);
        }
        ComboMgr combos(&mHost);
        const size_t before = combos.GetConfigWarnings().size();
        EXPECT_EQ(before, 0u);
        combos.LoadConfig(c.file);
        bool named = false;
        for (const std::string& warning : combos.GetConfigWarnings()) {
            named = named || warning.find(c.warned) != std::string::npos;
        }
        EXPECT_TRUE(named) << c.file;
        // The checks look only at values these files do not validly set, and each must still hold
        // the sample value: 2 s, 5 harvests, 3 s, and 5 pests in 8 s.
        EXPECT_FLOAT_EQ(combos.GetHarvestTier(0).window, 2.0f);
        EXPECT_EQ(combos.GetHarvestTier(1).needed, 5);
        EXPECT_FLOAT_EQ(combos.GetPestTier(0).window, 3.0f);
        EXPECT_EQ(combos.GetPestTier(2).needed, 5);
        EXPECT_FLOAT_EQ(combos.GetPestTier(2).window, 8.0f);
    }
}

}  // namespace
