/*
 * Tests how ReadLevelElement turns one Level XML element into a LevelDesc, with kinds taken from
 * the fixture pest and falling-item files. The cases cover task lookup bounds, climate number
 * parsing and its fallbacks, comma-split upgrade lists, generator filtering with its shortest
 * period, and the delays each event list keeps. ReadLevel builds a fresh kind catalog and parses
 * the given text as the element root on every call, so the cases do not affect each other. A
 * parameterised suite traces how event times add up across the weather, pest and item lists.
 * Smaller tests cover ReadPestEvents, copy independence and TreeDesc cost lookup.
 */
#include <gtest/gtest.h>

#include <vector>

#include "LevelTestSupport.h"
#include "world/levels/LevelDesc.h"
#include "world/levels/LevelElementReader.h"
#include "world/levels/LevelKindCatalog.h"

namespace {

using LevelTest::LevelFixture;
using LevelTest::XmlText;
using Lumo::LevelDesc;

Lumo::LevelKindCatalog FixtureKinds() {
    return Lumo::LevelKindCatalog(LevelFixture("pests.xml"), LevelFixture("falling_items.xml"));
}

LevelDesc ReadLevel(const std::string& xml) {
    Lumo::LevelKindCatalog kinds = FixtureKinds();
    XmlText text(xml);
    return Lumo::ReadLevelElement(text.Root(), kinds);
}

// GetTask clamps a high index to the last task, but a negative index or a level without tasks
// answers a zero task.
TEST(LevelDescTest, TaskLookupClampsHighAndAnswersTheEmptyTaskBelowZero) {
    LevelDesc level = ReadLevel(R"(<Level><Task score="200" time="120"/><Task/></Level>)");
    ASSERT_EQ(level.GetTaskCount(), 2);
    EXPECT_EQ(level.GetTask(0).score, 200);
    EXPECT_FLOAT_EQ(level.GetTask(0).time, 120.0f);
    // A task without attributes reads as score 1000, time 300.
    EXPECT_EQ(level.GetTask(5).score, 1000);
    EXPECT_FLOAT_EQ(level.GetTask(5).time, 300.0f);
    // Index 5 clamps to the second task, the attributeless one at index 1.
    EXPECT_EQ(level.GetTask(5).index, 1);
    EXPECT_EQ(level.GetTask(-1).score, 0);
    // A default LevelDesc has no tasks, so even index 0 answers the zero task.
    EXPECT_EQ(LevelDesc{}.GetTask(0).score, 0);
    EXPECT_FLOAT_EQ(LevelDesc{}.GetTask(0).time, 0.0f);
}

// Only a negative restore_velocity is replaced by 0.1; zero is kept as read.
TEST(LevelDescTest, RestoreVelocityBelowZeroFallsBackAndZeroStays) {
    EXPECT_FLOAT_EQ(
        ReadLevel(R"(<Level><Climate restore_velocity="-1"/></Level>)").restore_velocity, 0.1f);
    EXPECT_FLOAT_EQ(ReadLevel(R"(<Level><Climate restore_velocity="0"/></Level>)").restore_velocity,
                    0.0f);
}

TEST(LevelDescTest, ClimateNumbersThatAreNoFiniteNumberReadAsZero) {
    // Text that is not a finite float reads as 0, and that includes overflow past float range and
    // underflow such as 1e-50. A leading number is still taken, so 7x reads as 7.
    const std::pair<const char*, float> cases[] = {
        {"0.25", 0.25f}, {"abc", 0.0f},   {"nan", 0.0f},   {"-inf", 0.0f},
        {"1e39", 0.0f},  {"-1e39", 0.0f}, {"1e-50", 0.0f}, {"7x", 7.0f},
    };
    for (const auto& [text, expected] : cases) {
        const LevelDesc level =
            ReadLevel(std::string("<Level><Climate wet=\"") + text + "\"/></Level>");
        EXPECT_FLOAT_EQ(level.wet, expected) << text;
    }
    // A missing attribute differs from bad text: it keeps the 0.5 default instead of reading 0.
    EXPECT_FLOAT_EQ(ReadLevel("<Level><Climate/></Level>").wet, 0.5f);
}

TEST(LevelDescTest, UpgradeListsSplitAtCommas) {
    LevelDesc level = ReadLevel(R"(<Level><new_upgrades map="Sprayer,Lamp,Scarecrow"/></Level>)");
    EXPECT_EQ(level.map_upgrades, (std::vector<std::string>{"Sprayer", "Lamp", "Scarecrow"}));
    // Without a game attribute, game_upgrades stays empty.
    EXPECT_TRUE(level.game_upgrades.empty());
}

TEST(LevelDescTest, GeneratorsKeepKnownKindsOnly) {
    LevelDesc level = ReadLevel(R"(<Level><FallingItems>
        <Item name="ghost" generate_period="1"/>
        <Item name="spray" generate_period="4" probability="0.5"/></FallingItems></Level>)");
    // ghost is not in the falling-item file, so its Item is dropped and only spray remains.
    ASSERT_EQ(level.generators.size(), 1u);
    EXPECT_EQ(level.generators[0].kind.name, "spray");
    EXPECT_EQ(level.generators[0].kind.type, 1);
    EXPECT_FLOAT_EQ(level.generators[0].generate_period, 4.0f);
    EXPECT_FLOAT_EQ(level.generators[0].probability, 0.5f);
}

// A period below the shortest one reads as the shortest, so a tiny period
// cannot make a hundred leaves a step nor overflow the count of periods; a
// period of 0 or less still makes nothing.
TEST(LevelDescTest, GeneratorPeriodsBelowTheShortestReadAsTheShortest) {
    const float shortest = Lumo::FallingItemGenerator::kMinGeneratePeriod;
    // 1e-50 underflows to 0 and so reads as 0 instead of being raised to the shortest period.
    // Negative periods are kept as written, and nan reads as 0.
    const std::pair<const char*, float> cases[] = {
        {"0.0001", shortest}, {"1e-9", shortest}, {"1e-50", 0.0f}, {"0.1", 0.1f},
        {"2.5", 2.5f},        {"0", 0.0f},        {"-3", -3.0f},   {"nan", 0.0f},
    };
    for (const auto& [text, expected] : cases) {
        const LevelDesc level = ReadLevel(
            std::string(R"(<Level><FallingItems><Item name="leaf" generate_period=")") + text +
            R"(" probability="1"/></FallingItems></Level>)");
        ASSERT_EQ(level.generators.size(), 1u) << text;
        EXPECT_FLOAT_EQ(level.generators[0].generate_period, expected) << text;
    }
}

// Each list keeps, per event, the delay since its own previous event: events
// of other kinds pass their time on, and a named kind that does not exist
// still restarts its list's running delay.
struct EventCase {
    // Used as the generated test name.
    const char* name;
    const char* events;
    // The expected times for each list, one per event, in file order.
    std::vector<float> weather;
    std::vector<float> pests;
    std::vector<float> items;
};

class EventDelayTest : public ::testing::TestWithParam<EventCase> {};

template <typename Event>
std::vector<float> Times(const std::vector<Event>& events) {
    std::vector<float> times;
    for (const Event& event : events) {
        times.push_back(event.time);
    }
    return times;
}

TEST_P(EventDelayTest, ListsHoldDelaysSinceTheirOwnPreviousEvent) {
    const EventCase& c = GetParam();
    LevelDesc level = ReadLevel(std::string("<Level><Events>") + c.events + "</Events></Level>");
    EXPECT_EQ(Times(level.weather_events), c.weather);
    EXPECT_EQ(Times(level.pest_events), c.pests);
    EXPECT_EQ(Times(level.item_events), c.items);
}

// In RainWormSun the weather list gets 10; the pest event's 5 has not been used by weather, so the
// second weather gets 5 + 20 = 25, while the pest list's own sum gives 10 + 5 = 15. In
// KindlessEventPassesItsDelayOn, 4 + 6 gives the item 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventDelayTest,
    ::testing::Values(
        EventCase{"RainWormSun",
                  R"(<Event time="10" weather="1"/><Event time="5" pest="worm"/>
                     <Event time="20" weather="2"/>)",
                  {10, 25},
                  {15},
                  {}},
        EventCase{"UnknownPestRestartsTheSum",
                  R"(<Event time="7" pest="dragon"/><Event time="3" pest="worm"/>)",
                  {},
                  {3},
                  {}},
        EventCase{"UnknownItemRestartsTheSum",
                  R"(<Event time="2" itm="ghost"/><Event time="3" itm="leaf"/>)",
                  {},
                  {},
                  {3}},
        EventCase{"KindlessEventPassesItsDelayOn",
                  R"(<Event time="4"/><Event time="6" itm="leaf"/>)",
                  {},
                  {},
                  {10}},
        EventCase{"OneEventCountsForEveryListItNames",
                  R"(<Event time="2"/><Event time="3" weather="1" pest="raven" itm="spray"/>)",
                  {5},
                  {5},
                  {5}},
        EventCase{"MissingTimeAddsNothing",
                  R"(<Event pest="worm"/><Event pest="raven"/>)",
                  {},
                  {0, 0},
                  {}}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return info.param.name; });

TEST(LevelDescTest, WeatherRunsUntilTheNextWeatherAndTheLastForTenMinutes) {
    LevelDesc level = ReadLevel(R"(<Level><Events>
        <Event time="10" weather="1" wet_velocity="0.1"/><Event time="5" pest="worm"/>
        <Event time="20" weather="2" temp_velocity="0.2"/></Events></Level>)");
    ASSERT_EQ(level.weather_events.size(), 2u);
    EXPECT_EQ(level.weather_events[0].weather, Lumo::WeatherEvent::kRainy);
    // The first weather lasts until the next weather event, whose delay is 25, and the last
    // weather lasts 600 seconds.
    EXPECT_FLOAT_EQ(level.weather_events[0].duration, 25.0f);
    EXPECT_FLOAT_EQ(level.weather_events[0].wet_velocity, 0.1f);
    EXPECT_EQ(level.weather_events[1].weather, Lumo::WeatherEvent::kSunny);
    EXPECT_FLOAT_EQ(level.weather_events[1].duration, 600.0f);
    EXPECT_FLOAT_EQ(level.weather_events[1].temp_velocity, 0.2f);
    ASSERT_EQ(level.pest_events.size(), 1u);
    EXPECT_EQ(level.pest_events[0].kind.name, "worm");
}

TEST(LevelDescTest, PestEventsAreReadOnlyIntoAnEmptyList) {
    Lumo::LevelKindCatalog kinds = FixtureKinds();
    XmlText text(R"(<Ravens><Event time="3" pest="raven"/></Ravens>)");
    std::vector<Lumo::PestEvent> events;
    // ReadPestEvents fills only a list that is empty on entry, so the second call adds nothing.
    Lumo::ReadPestEvents(text.Root(), kinds, events);
    Lumo::ReadPestEvents(text.Root(), kinds, events);
    ASSERT_EQ(events.size(), 1u);
    // raven resolves to type 3 through the kind catalog.
    EXPECT_EQ(events[0].kind.type, 3);
}

TEST(LevelDescTest, CopiesAreIndependentValues) {
    LevelDesc original = ReadLevel(R"(<Level name="a"><Task/></Level>)");
    // Changing the copy's name and clearing its tasks must leave the original's name and task list
    // untouched.
    LevelDesc copy = original;
    copy.name = "b";
    copy.tasks.clear();
    EXPECT_EQ(original.name, "a");
    EXPECT_EQ(original.GetTaskCount(), 1);
}

TEST(TreeDescTest, CostLookup) {
    Lumo::TreeDesc kind;
    // Two entries share a name, so only the first one, cost 30, should be found.
    kind.costs[0] = {{"apple", 30, 0}, {"apple", 99, 0}};
    EXPECT_EQ(kind.GetCost(0, "apple"), 30);
    // A case mismatch, an index with no entries, or an index out of range (3 or -1) answers 100.
    EXPECT_EQ(kind.GetCost(0, "Apple"), 100);
    EXPECT_EQ(kind.GetCost(1, "apple"), 100);
    EXPECT_EQ(kind.GetCost(3, "apple"), 100);
    EXPECT_EQ(kind.GetCost(-1, "apple"), 100);
}

}  // namespace
