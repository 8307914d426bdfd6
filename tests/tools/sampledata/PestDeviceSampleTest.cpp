/*
 * Checks the pests, ravens and device places of the generated levels. The first test reads every
 * level of levels.xml and collects the pest kinds its events send. It checks each kind's spawn
 * threshold and the raven count after manure, and it checks that the first threshold is small next
 * to the largest. The second test checks that each level slice of the five garden scenes holds the
 * device places in a fixed order. It then checks that the two climate devices' shop effects can
 * move their gauge.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GeneratorRun.h"
#include "game/config/ConfigMgr.h"

namespace {

// The generated levels' pests, ravens and device places.
class PestDeviceSampleTest : public SampleTest::GeneratedSetTest {
protected:
    // The value stays 0 when the element is null or the attribute is missing or not an integer.
    static int IntAttr(const TiXmlElement* element, const char* name) {
        int value = 0;
        if (element != nullptr) {
            element->QueryIntAttribute(name, &value);
        }
        return value;
    }
};

TEST_F(PestDeviceSampleTest, PestThresholdsStartLowAndManureDrawsARavenWherePestsCome) {
    TiXmlDocument file(Path("properties/levels.xml").c_str());
    ASSERT_TRUE(file.LoadFile());
    // By kind: the threshold of the first level that sends it, then the
    // largest of any later level.
    const std::map<std::string, const char*> thresholdOf = {
        {"worm", "num_fruits_to_spawn_worm"},
        {"larva", "num_leafs_to_spawn_larva"},
        {"locust", "num_leafs_to_spawn_locust"}};
    std::map<std::string, std::pair<int, int>> thresholds;
    int levels = 0;
    for (const TiXmlElement* group = file.FirstChildElement("Levels"); group != nullptr;
         group = group->NextSiblingElement("Levels")) {
        for (const TiXmlElement* level = group->FirstChildElement("Level"); level != nullptr;
             level = level->NextSiblingElement("Level")) {
            ++levels;
            SCOPED_TRACE(level->Attribute("name"));
            const TiXmlElement* pests = level->FirstChildElement("Pests");
            const TiXmlElement* events = level->FirstChildElement("Events");
            std::set<std::string> kinds;
            // A set is used, so a kind sent by several events counts once per level.
            for (const TiXmlElement* e = events ? events->FirstChildElement("Event") : nullptr;
                 e != nullptr; e = e->NextSiblingElement("Event")) {
                if (const char* pest = e->Attribute("pest")) {
                    kinds.insert(pest);
                }
            }
            for (const std::string& kind : kinds) {
                // at() throws for any pest kind outside the three listed.
                const int threshold = IntAttr(pests, thresholdOf.at(kind));
                EXPECT_GT(threshold, 0) << kind;
                auto found = thresholds.find(kind);
                if (found == thresholds.end()) {
                    // The first level that sends a kind sets both ends; later levels only raise
                    // the second, so it ends as the largest over all levels.
                    thresholds[kind] = {threshold, threshold};
                } else {
                    found->second.second = std::max(found->second.second, threshold);
                }
            }
            // Manure on a level with pests draws at least one raven.
            if (!kinds.empty()) {
                EXPECT_GE(
                    IntAttr(level->FirstChildElement("Ravens"), "num_ravens_appear_after_manure"),
                    1);
            }
        }
    }
    EXPECT_EQ(levels, 40);
    // Three entries means every kind is sent by some level.
    ASSERT_EQ(thresholds.size(), 3u);
    for (const auto& [kind, range] : thresholds) {
        // For example, a first threshold of 5 passes only if some level needs 10 or more.
        EXPECT_LE(range.first * 2, range.second) << kind << " starts at half its last need or less";
    }
}

TEST_F(PestDeviceSampleTest, EveryLevelHasAPlaceForEachDeviceAndADeviceMovesItsGauge) {
    // The three device places, then the holder of the player's garden bed.
    const std::vector<std::string> places = {"watering_device_lvl0", "heating_lamp_lvl0",
                                             "anti_bird_1", "garden_bed_1"};
    for (int group = 1; group <= 5; ++group) {
        const std::string scene = "data/levels/garden_" + std::to_string(group) + ".xml";
        TiXmlDocument file(Path(scene).c_str());
        ASSERT_TRUE(file.LoadFile()) << scene;
        // Device places by level slice of the garden layer (x 800 a level).
        std::map<int, std::vector<std::string>> bySlice;
        for (const TiXmlElement* shape = file.FirstChildElement("Shapes")->FirstChildElement();
             shape != nullptr; shape = shape->NextSiblingElement()) {
            // The slice is the integer part of x over 800, so a place at x 1650 belongs to level
            // slice 2.
            if (IntAttr(shape, "item_type") == 3) {
                double x = 0.0;
                shape->QueryDoubleAttribute("x", &x);
                bySlice[static_cast<int>(x) / 800].push_back(shape->Attribute("str_id"));
            }
        }
        // Each scene needs exactly eight slices, and comparing the vectors also demands the file's
        // order of places.
        ASSERT_EQ(bySlice.size(), 8u) << scene;
        for (const auto& [slice, names] : bySlice) {
            EXPECT_EQ(names, places) << scene << " level " << slice;
        }
    }

    // Each device's push per second outweighs the levels' pull back to their
    // own climate (0.1 a second) by enough to move its gauge by a fifth.
    Lumo::ConfigMgr config(Path("properties/all.xml"));
    config.Load();
    for (const char* name : {"watering_device_lvl0", "heating_lamp_lvl0"}) {
        Lumo::ShopCatalogue& shop = *config.GetGameShop();
        shop.UnlockItemByName(name);
        const Lumo::ShopItem* item = shop.FindItem(name);
        ASSERT_NE(item, nullptr) << name;
        const float velocity = item->Effect(Lumo::ShopItem::kWetVelocity) +
                               item->Effect(Lumo::ShopItem::kTempVelocity);
        // For example, a velocity of 0.2 held for 2 seconds gives (0.2 - 0.1) * 2 = 0.2, just
        // enough; the 1e-4 absorbs float rounding.
        EXPECT_GE((velocity - 0.1f) * item->Effect(Lumo::ShopItem::kAffectDuration), 0.2f - 1e-4f)
            << name;
    }
}

}  // namespace
