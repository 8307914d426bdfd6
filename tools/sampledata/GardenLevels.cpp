#include <algorithm>
#include <string>
#include <vector>

#include "Garden.h"
#include "XmlText.h"
#include "GardenLevelShop.h"
#include "GardenMap.h"

namespace SampleData {

namespace {

// The levels introduce one thing at a time, by global id (level number - 1).
constexpr int kFirstRain = 2;
constexpr int kFirstSun = 5;
constexpr int kFirstWorm = 4;
constexpr int kFirstLarva = 8;
constexpr int kFirstLocust = 12;
constexpr int kFirstRaven = 16;
constexpr int kFirstSpray2 = 3;
constexpr int kFirstGoldenLeaf = 6;
constexpr int kFirstMoneyLeaf = 9;
constexpr int kFirstSpray4 = 10;
constexpr int kFirstBonus = 13;
constexpr int kFirstSpray6 = 20;

// The first level lasts a minute and a half, so that its tree can grow to
// bear fruit; each later one ten seconds more, up to two minutes.
constexpr float kFirstTaskTime = 90.0f;
constexpr float kTaskTimeStep = 10.0f;
constexpr float kLongestTaskTime = 120.0f;
// Events fall inside the three tasks' six minutes.
constexpr float kLastEventTime = 330.0f;

// One "Event" at an absolute time; the file stores the delay since the
// previous "Event" element, whatever its kind.
struct TimedEvent {
    float at;
    std::string attributes;
};

// Adds events of one kind every period seconds from first, count of them.
void AddRepeated(std::vector<TimedEvent>& events, float first, float period, int count,
                 const std::string& attributes) {
    for (int k = 0; k < count && first + period * k <= kLastEventTime; ++k) {
        events.push_back({first + period * k, attributes});
    }
}

// Showers, and from the first sunny level spells of sun, each followed by
// fair weather; the restore velocity outweighs their gentle climate changes,
// so they never push the climate out of a tree's limits.
void AddWeather(int g, std::vector<TimedEvent>& events) {
    const std::string rain = Attr("weather", "1") + Attr("wet_velocity", "0.004");
    const std::string sun =
        Attr("weather", "2") + Attr("temp_velocity", "0.004") + Attr("wet_velocity", "-0.002");
    const std::string fair = Attr("weather", "0");
    if (g >= kFirstRain) {
        AddRepeated(events, 40, 110, 3, rain);
        AddRepeated(events, 75, 110, 3, fair);
    }
    if (g >= kFirstSun) {
        AddRepeated(events, 95, 110, 3, sun);
        AddRepeated(events, 125, 110, 3, fair);
    }
}

void AddPests(int g, std::vector<TimedEvent>& events) {
    if (g >= kFirstWorm) {
        AddRepeated(events, 30, 50, 1 + (g - kFirstWorm) / 6, Attr("pest", "worm"));
    }
    if (g >= kFirstLarva) {
        AddRepeated(events, 50, 60, 1 + (g - kFirstLarva) / 8, Attr("pest", "larva"));
    }
    if (g >= kFirstLocust) {
        AddRepeated(events, 70, 70, 1 + (g - kFirstLocust) / 8, Attr("pest", "locust"));
    }
}

void AddBonusLeaves(int g, std::vector<TimedEvent>& events) {
    if (g >= kFirstGoldenLeaf) {
        events.push_back({90, Attr("itm", "golden_leaf")});
    }
    if (g >= kFirstMoneyLeaf) {
        events.push_back({180, Attr("itm", "money_leaf")});
    }
    if (g >= kFirstBonus) {
        events.push_back({240, Attr("itm", "bonus")});
    }
}

std::string EventList(std::vector<TimedEvent> events, const std::string& indent) {
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.at < b.at; });
    std::string xml;
    float previous = 0.0f;
    for (const TimedEvent& event : events) {
        xml +=
            indent + "<Event" + Attr("time", Num(event.at - previous)) + event.attributes + " />\n";
        previous = event.at;
    }
    return xml;
}

// Wet 0.35..0.65 and temp 0.4..0.7: inside every tree kind's limits.
std::string ClimateXml(int g) {
    const float wet = 0.35f + 0.3f * static_cast<float>((g * 3) % 7) / 6.0f;
    const float temp = 0.4f + 0.3f * static_cast<float>((g * 5) % 9) / 8.0f;
    return "        <Climate" + Attr("wet", Num(wet)) + Attr("temp", Num(temp)) +
           Attr("restore_velocity", "0.1") +
           ">\n            <Rainy brightness_factor=\"0.3\" />\n        </Climate>\n";
}

float TaskTime(int g) {
    return std::min(kLongestTaskTime, kFirstTaskTime + kTaskTimeStep * static_cast<float>(g));
}

// The first goal of each level. A casual player (a person new to the game:
// one action at a time, each 0.7 s after he chose it, one click in six on a
// falling leaf missed) reaches the first five with a quarter to spare in 19
// of 20 seeds playing the whole game, and every later one in at least 16 of
// 20 seeds in the level harness. The thorough gardener reaches each with a tenth to
// spare, pests in play or not (on levels 24 to 26 locusts strip the trees
// he harvests, which holds the levels before them down too), and the goals
// never fall from one level to the next.
constexpr int kFirstTargets[] = {65,  100, 170, 245, 255, 265, 265, 265, 330, 330,
                                 350, 380, 380, 380, 380, 380, 445, 445, 445, 445,
                                 445, 445, 445, 445, 445, 445, 445, 585, 585, 585,
                                 585, 585, 730, 730, 730, 750, 750, 750, 750, 750};

// Three goals of the level's time, x1, x1.5 and x2 of the first.
std::string TasksXml(int g) {
    const int last = static_cast<int>(std::size(kFirstTargets)) - 1;
    const int first = kFirstTargets[std::clamp(g, 0, last)];
    std::string xml;
    for (int score : {first, first * 3 / 2, first * 2}) {
        xml +=
            "        <Task" + Attr("score", Num(score)) + Attr("time", Num(TaskTime(g))) + " />\n";
    }
    return xml;
}

// The leaf generator: leaves come about as fast as the trees' leaves wither
// and as the tasks need. The short first levels, whose trees must grow from
// bare in a minute or so, get sure leaves in quick succession, the longer
// ones gradually fewer; the later, richer gardens a few more again.
struct LeafRate {
    float period, probability;
};
LeafRate LeafGenerator(int g) {
    const float early = 0.6f + 0.25f * static_cast<float>(g);
    const float later = 2.2f - 0.1f * static_cast<float>(g / kLevelsPerGroup);
    return early < later ? LeafRate{early, 1.0f} : LeafRate{later, 0.9f};
}

// A pest comes only when its food has grown: the fruits or leaves it needs
// start low on the level that introduces it and rise by one a level to a cap.
std::string Threshold(int g, int first, int low, int cap) {
    return g >= first ? Num(std::min(cap, low + g - first)) : "0";
}

std::string PestThresholdsXml(int g) {
    return "        <Pests" + Attr("num_fruits_to_spawn_worm", Threshold(g, kFirstWorm, 3, 8)) +
           Attr("num_leafs_to_spawn_larva", Threshold(g, kFirstLarva, 6, 12)) +
           Attr("num_leafs_to_spawn_locust", Threshold(g, kFirstLocust, 8, 16)) +
           Attr("num_fruits_to_spawn_raven", Threshold(g, kFirstRaven, 4, 10)) + " />\n";
}

std::string RavensXml(int g) {
    // Manure draws a raven to the fruit from the first pest level on; the
    // ravens' own events come later.
    if (g < kFirstRaven) {
        return g >= kFirstWorm ? "        <Ravens num_ravens_appear_after_manure=\"1\""
                                 " num_ravens_appear_after_manure_random_range=\"0\" />\n"
                               : "";
    }
    std::vector<TimedEvent> ravens;
    AddRepeated(ravens, 60, 90, 1 + (g - kFirstRaven) / 8, Attr("pest", "raven"));
    return "        <Ravens num_ravens_appear_after_manure=\"1\"" +
           Attr("num_ravens_appear_after_manure_random_range", g >= 28 ? "2" : "1") + ">\n" +
           EventList(ravens, "            ") + "        </Ravens>\n";
}

std::string GeneratorsXml(int g) {
    struct Generator {
        int from;
        const char* name;
        float period, probability;
    };
    const Generator generators[] = {
        {0, "leaf", LeafGenerator(g).period, LeafGenerator(g).probability},
        {kFirstSpray2, "spray_2", 20, 0.3f},
        {kFirstGoldenLeaf, "golden_leaf", 40, 0.2f},
        {kFirstMoneyLeaf, "money_leaf", 50, 0.2f},
        {kFirstSpray4, "spray_4", 30, 0.25f},
        {kFirstBonus, "bonus", 45, 0.25f},
        {kFirstSpray6, "spray_6", 40, 0.2f},
    };
    std::string xml = "        <FallingItems>\n";
    for (const Generator& generator : generators) {
        if (g >= generator.from) {
            xml += "            <Item" + Attr("name", generator.name) +
                   Attr("generate_period", Num(generator.period)) +
                   Attr("probability", Num(generator.probability)) + " />\n";
        }
    }
    return xml + "        </FallingItems>\n";
}

std::string LevelXml(int group, int id) {
    const int g = group * kLevelsPerGroup + id;
    std::vector<TimedEvent> events;
    AddWeather(g, events);
    AddPests(g, events);
    AddBonusLeaves(g, events);
    return "    <Level" + Attr("name", "Garden " + Num(group + 1) + "-" + Num(id + 1)) +
           Attr("id", Num(id)) + Attr("global_id", Num(g)) + Attr("court_id", Num(kCourtSlot)) +
           Attr("open_court_id", Num(OpenedGardenSlot(g))) +
           (LevelComic(g).empty() ? std::string() : Attr("open_comix", LevelComic(g))) +
           LevelShopAttributes(g) + ">\n" + LevelUpgradesXml(g) + ClimateXml(g) + TasksXml(g) +
           PestThresholdsXml(g) + RavensXml(g) + GeneratorsXml(g) + "        <Events>\n" +
           EventList(events, "            ") + "        </Events>\n" + "    </Level>\n";
}

}  // namespace

std::string GroupSceneName(int group) {
    return "garden_" + Num(group + 1) + ".xml";
}

bool MakeGardenLevels(OutputFolder& output, std::string& error) {
    std::string xml = "<?xml version=\"1.0\" ?>\n";
    for (int group = 0; group < kGardenGroups; ++group) {
        xml += "<Levels" + Attr("filename", GroupSceneName(group)) + ">\n";
        for (int id = 0; id < kLevelsPerGroup; ++id) {
            xml += LevelXml(group, id);
        }
        xml += "</Levels>\n";
    }
    if (!output.Write("properties/levels.xml", xml)) {
        error = output.Error();
        return false;
    }
    return true;
}

}  // namespace SampleData
