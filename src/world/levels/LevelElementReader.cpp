/*
 * Turns one "Level" element into a LevelDesc: first the attributes with their defaults, then the
 * optional children new_upgrades, Climate, Task, Pests, Ravens, FallingItems and Events. Each
 * event list is read in its own pass over all the "Event" children. Every event's time adds to the
 * running delay, but the delay restarts only at events carrying the list's own attribute. So each
 * entry's time is the delay since the previous event of that attribute. Pest and falling item
 * names are resolved through the kind catalogue, which may read its files on first lookup.
 */
#include "world/levels/LevelElementReader.h"

#include <tinyxml.h>

#include <algorithm>

#include "world/levels/LevelKindCatalog.h"
#include "world/toolkit/WorldText.h"
#include "world/toolkit/XmlAttributes.h"

namespace Lumo {

namespace {

// A weather event runs until the next one starts; the last for this long.
constexpr float kLastWeatherDuration = 600.0f;

// Walks the "Event" children in order with a running delay that every event's
// "time" adds to. takeEvent (event, delay) answers whether the event belongs
// to the list being read; when it does, the delay restarts at 0.
template <typename TakeEvent>
void WalkEvents(const TiXmlElement& parent, TakeEvent takeEvent) {
    float delay = 0.0f;
    for (const TiXmlElement* event = parent.FirstChildElement("Event"); event != nullptr;
         event = event->NextSiblingElement("Event")) {
        // A missing "time" adds 0, so that event starts together with the one before it.
        delay += FloatAttribute(*event, "time", 0.0f);
        if (takeEvent(*event, delay)) {
            delay = 0.0f;
        }
    }
}

void ReadWeatherEvents(const TiXmlElement& parent, std::vector<WeatherEvent>& events) {
    WalkEvents(parent, [&events](const TiXmlElement& event, float delay) {
        // Events without a "weather" attribute belong to other lists; they only lengthen the
        // running delay.
        if (event.Attribute("weather") == nullptr) {
            return false;
        }
        WeatherEvent weather;
        weather.time = delay;
        weather.weather = IntAttribute(event, "weather", 0);
        weather.wet_velocity = FloatAttribute(event, "wet_velocity", 0.0f);
        weather.temp_velocity = FloatAttribute(event, "temp_velocity", 0.0f);
        events.push_back(weather);
        return true;
    });
    // Each duration is the next weather event's delay, that is, the time until it starts. For
    // example, times 0, 30 and 45 give durations 30, 45 and 600.
    for (size_t i = 0; i < events.size(); ++i) {
        events[i].duration = i + 1 < events.size() ? events[i + 1].time : kLastWeatherDuration;
    }
}

void ReadItemEvents(const TiXmlElement& parent, LevelKindCatalog& kinds,
                    std::vector<ItemEvent>& events) {
    WalkEvents(parent, [&](const TiXmlElement& event, float delay) {
        // An "itm" event whose name has no kind is dropped but still restarts the delay. For
        // example, with A at 2, an unknown item at 3 and B at 4, B gets 4 rather than 7.
        const char* name = event.Attribute("itm");
        if (name == nullptr) {
            return false;
        }
        FallingItemDesc kind = kinds.FindFallingItemDesc(name);
        if (!kind.IsEmpty()) {
            events.push_back(ItemEvent{delay, kind});
        }
        return true;
    });
}

std::vector<std::string> SplitNames(const std::string& list) {
    std::vector<std::string> names;
    // An absent or empty attribute gives an empty list without calling SplitText.
    if (!list.empty()) {
        SplitText(list, names, ",");
    }
    return names;
}

void ReadClimate(const TiXmlElement& climate, LevelDesc& level) {
    level.wet = FloatAttribute(climate, "wet", 0.5f);
    level.temp = FloatAttribute(climate, "temp", 0.5f);
    level.restore_velocity = FloatAttribute(climate, "restore_velocity", 0.1f);
    // A negative velocity falls back to the default 0.1, while 0 is kept.
    if (level.restore_velocity < 0.0f) {
        level.restore_velocity = 0.1f;
    }
    // Without a "Rainy" child, brightness_factor keeps its default of 0.3.
    if (const TiXmlElement* rainy = climate.FirstChildElement("Rainy")) {
        level.brightness_factor = FloatAttribute(*rainy, "brightness_factor", 0.3f);
    }
}

void ReadGenerators(const TiXmlElement& fallingItems, LevelKindCatalog& kinds, LevelDesc& level) {
    for (const TiXmlElement* item = fallingItems.FirstChildElement("Item"); item != nullptr;
         item = item->NextSiblingElement("Item")) {
        float period = FloatAttribute(*item, "generate_period", 0.0f);
        // A positive period below the floor is raised, so 0.05 becomes 0.1. A period of 0 or less
        // is stored unchanged.
        if (period > 0.0f) {
            period = std::max(period, FallingItemGenerator::kMinGeneratePeriod);
        }
        float probability = FloatAttribute(*item, "probability", 0.0f);
        FallingItemDesc kind = kinds.FindFallingItemDesc(TextAttribute(*item, "name"));
        // Items whose name has no falling item kind add no generator.
        if (!kind.IsEmpty()) {
            level.generators.push_back(FallingItemGenerator{kind, period, probability});
        }
    }
}

}  // namespace

void ReadPestEvents(const TiXmlElement& parent, LevelKindCatalog& kinds,
                    std::vector<PestEvent>& events) {
    // A list that already has entries is left as it is, so a second call for the same list reads
    // nothing.
    if (!events.empty()) {
        return;
    }
    WalkEvents(parent, [&](const TiXmlElement& event, float delay) {
        const char* name = event.Attribute("pest");
        if (name == nullptr) {
            return false;
        }
        PestDesc kind = kinds.FindPestDesc(name);
        if (!kind.IsEmpty()) {
            events.push_back(PestEvent{delay, kind});
        }
        return true;
    });
}

LevelDesc ReadLevelElement(const TiXmlElement& element, LevelKindCatalog& kinds) {
    LevelDesc level;
    level.name = TextAttribute(element, "name");
    level.court_id = IntAttribute(element, "court_id", 1);
    level.open_court_id = IntAttribute(element, "open_court_id", -1);
    // The id defaults to 1 when absent, not to the record's -1, so a read level has id -1 only
    // when the file says so.
    level.id = IntAttribute(element, "id", 1);
    level.global_id = IntAttribute(element, "global_id", -1);
    level.force_exit = IntAttribute(element, "force_exit", 0);
    level.force_buy = TextAttribute(element, "force_buy");
    level.open_comix = TextAttribute(element, "open_comix");

    if (const TiXmlElement* upgrades = element.FirstChildElement("new_upgrades")) {
        level.map_upgrades = SplitNames(TextAttribute(*upgrades, "map"));
        level.game_upgrades = SplitNames(TextAttribute(*upgrades, "game"));
    }
    if (const TiXmlElement* climate = element.FirstChildElement("Climate")) {
        ReadClimate(*climate, level);
    }
    for (const TiXmlElement* task = element.FirstChildElement("Task"); task != nullptr;
         task = task->NextSiblingElement("Task")) {
        // The index is the task count before the push, so tasks are numbered 0, 1, 2 and so on.
        // Missing values give score 1000 and time 300.
        level.tasks.push_back(LevelTask{IntAttribute(*task, "score", 1000),
                                        FloatAttribute(*task, "time", 300.0f),
                                        level.GetTaskCount()});
    }
    if (const TiXmlElement* pests = element.FirstChildElement("Pests")) {
        level.num_leafs_to_spawn_locust = IntAttribute(*pests, "num_leafs_to_spawn_locust", 0);
        level.num_leafs_to_spawn_larva = IntAttribute(*pests, "num_leafs_to_spawn_larva", 0);
        level.num_fruits_to_spawn_worm = IntAttribute(*pests, "num_fruits_to_spawn_worm", 0);
        level.num_fruits_to_spawn_raven = IntAttribute(*pests, "num_fruits_to_spawn_raven", 0);
    }
    if (const TiXmlElement* ravens = element.FirstChildElement("Ravens")) {
        level.num_ravens_appear_after_manure =
            IntAttribute(*ravens, "num_ravens_appear_after_manure", 0);
        level.num_ravens_appear_after_manure_random_range =
            IntAttribute(*ravens, "num_ravens_appear_after_manure_random_range", 0);
        // Raven events come from the "Event" children of "Ravens", not from "Events", and are kept
        // in their own list.
        ReadPestEvents(*ravens, kinds, level.raven_events);
    }
    if (const TiXmlElement* fallingItems = element.FirstChildElement("FallingItems")) {
        ReadGenerators(*fallingItems, kinds, level);
    }
    // All three lists walk the same children with separate delays. With weather at 10, pest at 5
    // and weather at 20, the weather list gets 10 and 25 and the pest list gets 15.
    if (const TiXmlElement* events = element.FirstChildElement("Events")) {
        ReadWeatherEvents(*events, level.weather_events);
        ReadPestEvents(*events, kinds, level.pest_events);
        ReadItemEvents(*events, kinds, level.item_events);
    }
    return level;
}

}  // namespace Lumo
