// The sample levels with pests, weather and devices in play: a scripted two
// minutes of level 20 that must log and draw the same every time, and the
// gardener still reaching the first task of every level against the levels'
// own pest events; one case per group scene, so they run in parallel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../render/display/GoldenCompare.h"
#include "PestLevelHarness.h"

namespace {

constexpr int kRunSeconds = 120;
constexpr float kPictureSecond = 12.0f;

Lumo::PestEvent Arrival(Lumo::TLevelMgr& levels, float delay, const char* name) {
    Lumo::PestEvent event;
    event.time = delay;
    event.kind = levels.FindPestDesc(name);
    return event;
}

Lumo::WeatherEvent Weather(float delay, int weather) {
    Lumo::WeatherEvent event;
    event.time = delay;
    event.weather = weather;
    event.wet_velocity = weather == Lumo::WeatherEvent::kRainy ? 0.004f : 0.0f;
    event.temp_velocity = weather == Lumo::WeatherEvent::kSunny ? 0.003f : 0.0f;
    event.duration = weather == Lumo::WeatherEvent::kRainy ? 30.0f : 60.0f;
    return event;
}

// Level 20's garden seeded with 5: rain at 5 s, sun at 40 s, a worm, a larva,
// a locust and a raven at 10, 20, 30 and 45 s, watering from 50 s.
class ScriptedRun : public LevelTest::PestLevelHarness {
public:
    bool Begin() {
        LevelTest::GardenPlan plan;
        plan.seed = 5;
        plan.pictureSecond = kPictureSecond;
        if (!PestLevelHarness::Begin(20, plan)) {
            return false;
        }
        Lumo::LevelDesc& level = EditLevel();
        level.weather_events = {Weather(5.0f, Lumo::WeatherEvent::kRainy),
                                Weather(35.0f, Lumo::WeatherEvent::kSunny)};
        level.pest_events = {Arrival(Levels(), 10.0f, "worm"), Arrival(Levels(), 10.0f, "larva"),
                             Arrival(Levels(), 10.0f, "locust"), Arrival(Levels(), 15.0f, "raven")};
        level.raven_events.clear();
        SetWateringSecond(50.0f);
        SetClimateLog(true);
        return true;
    }
    // Tasks do not end the scripted run: the clock runs the whole time.
    std::vector<std::string> Play() {
        Run(static_cast<float>(kRunSeconds));
        std::vector<std::string> log = Log();
        for (const std::string& call : ScreenCalls()) {
            log.push_back("screen " + call);
        }
        return log;
    }
};

using WeatherTest::CountContaining;

TEST(PestLevelRunTest, LevelTwentyWithWeatherPestsAndWateringRunsTheSameTwice) {
    std::vector<std::string> logs[2];
    std::vector<uint32_t> pictures[2];
    for (int i = 0; i < 2; ++i) {
        ScriptedRun run;
        ASSERT_TRUE(run.Ok()) << run.Error();
        ASSERT_TRUE(run.Begin());
        logs[i] = run.Play();
        pictures[i] = run.Picture();
    }
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(pictures[0], pictures[1]);
    const std::vector<std::string>& log = logs[0];
    if (std::getenv("FENWOLD_PRINT_LOG") != nullptr) {
        for (const std::string& line : log) {
            std::printf("%s\n", line.c_str());
        }
    }
    EXPECT_EQ(CountContaining(log, "climate "), kRunSeconds);
    EXPECT_EQ(CountContaining(log, " appeared "), 4);
    EXPECT_EQ(CountContaining(log, "weather WeatherRainyCmd"), 1);
    EXPECT_EQ(CountContaining(log, "screen rain_on"), 1);
    EXPECT_EQ(CountContaining(log, "screen hint 1"), 1);
    EXPECT_EQ(CountContaining(log, "screen hint 2"), 1);
    EXPECT_EQ(CountContaining(log, " on watering_device_lvl0"), 1);
    EXPECT_EQ(CountContaining(log, " off watering_device_lvl0"), 1);
    EXPECT_EQ(CountContaining(log, " killed "), 3);
    EXPECT_EQ(CountContaining(log, " left raven"), 1);
    EXPECT_EQ(CountContaining(log, " removed "), 4);

    // Raining at 12 s (FENWOLD_UPDATE_GOLDEN=1 rewrites the picture).
    const std::vector<uint32_t>& picture = pictures[0];
    ASSERT_EQ(picture.size(), size_t{LevelTest::kScreenWidth * LevelTest::kScreenHeight});
    const std::vector<uint32_t> golden =
        LumoTest::LoadGolden(LumoTest::GoldenPath("rain_12s.png", "world"), picture);
    ASSERT_EQ(golden.size(), picture.size());
    LumoTest::ExpectWithinTolerance(LumoTest::Compare(picture, golden));
}

class PestFortyLevelsTest : public ::testing::TestWithParam<int> {};

TEST_P(PestFortyLevelsTest, TheGardenerReachesTheFirstTaskWithPestsInPlay) {
    constexpr int kLevelsPerGroup = 8;
    const int group = GetParam();
    for (int id = 0; id < kLevelsPerGroup; ++id) {
        const int globalId = group * kLevelsPerGroup + id;
        LevelTest::PestLevelHarness level;
        ASSERT_TRUE(level.Ok()) << level.Error();
        ASSERT_TRUE(level.Begin(globalId, LevelTest::GardenPlan())) << globalId;
        const Lumo::LevelTask task = level.Level().GetTask(0);
        level.Run(task.time, task.score);
        // Pests were in play wherever the level sends any.
        if (!level.Level().pest_events.empty()) {
            EXPECT_GT(CountContaining(level.Log(), " appeared "), 0) << "level " << globalId;
        }
        EXPECT_GE(level.Score(), task.score)
            << "level " << globalId << " with " << CountContaining(level.Log(), " appeared ")
            << " pests";
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, PestFortyLevelsTest, ::testing::Range(0, 5));

}  // namespace
