// A headless two-minute run of a small garden level with weather, pests and
// a watering device, on the test harness of this folder: rain at 5 s, sun at
// 40 s, a worm, a larva, a locust and a raven coming in at 10, 20, 30 and
// 45 s from beside the screen, the watering device switched on at 50 s, and
// a gardener clicking every pest in view once a second. The log of pest and
// device reports, weather commands and the climate each second must come out
// the same on every run.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "PestTestSupport.h"
#include "WeatherTestSupport.h"
#include "world/climate/TItemUpgrade.h"
#include "world/pests/PestFactory.h"
#include "world/visuals/ImageEntry.h"

namespace {

using Lumo::LumoVector2;
using WeatherTest::CountContaining;
using Lumo::tpest;
using Lumo::tshape;

constexpr int kSeconds = 120;

// The play screen's part in the run: it hears the pests, the devices and the
// trees, forwards torn-off and rotted notices to every pest and gives a
// switched-on watering device its climate effect.
class RunLog : public Lumo::tpest_listener,
               public Lumo::titem_upgrade_listener,
               public Lumo::tree_listener {
public:
    void on_pest_appeared(tpest* p) override { Add("appeared " + p->get_str_id()); }
    void on_pest_left(tpest* p) override { Add("left " + p->get_str_id()); }
    void on_pest_killed(tpest* p) override { Add("killed " + p->get_str_id()); }
    void on_pest_ate(tpest* p) override { Add("ate " + p->get_str_id()); }
    void on_switched_on(Lumo::titem_upgrade* device) override {
        Add("on " + device->get_str_id());
        const auto& effects = device->get_shop_item().effects;
        weather->AddEntry(0, effects[0].value * effects[2].value, effects[2].value);
    }
    void on_switched_off(Lumo::titem_upgrade* device) override {
        Add("off " + device->get_str_id());
    }
    void on_leaf_torn_off(tshape* leaf) override {
        for (tpest* p : *pests) {
            p->on_leaf_removed(leaf);
        }
    }
    void on_branch_torn_off(tshape* branch) override {
        for (tpest* p : *pests) {
            p->on_branch_removed(branch);
        }
    }
    void on_fruit_rotted(tshape* fruit) override {
        for (tpest* p : *pests) {
            p->on_fruit_removed(fruit);
        }
    }
    void Add(const std::string& line) {
        char time[16];
        std::snprintf(time, sizeof time, "%6.2f ", now);
        lines.push_back(time + line);
    }

    std::vector<std::string> lines;
    double now = 0.0;
    Lumo::WeatherState* weather = nullptr;
    std::vector<tpest*>* pests = nullptr;
};

Lumo::PestDesc Kind(int type, const char* name) {
    Lumo::PestDesc kind;
    kind.type = type;
    kind.name = name;
    kind.health = 2.0f;
    kind.move_speed = type < 2 ? 14.0f : 2.0f;
    kind.eat_time = 2.0f;
    kind.images[0] = "fx_leaf";
    kind.images[2] = "fx_death";
    kind.images[4] = "fx_branch";
    return kind;
}

std::vector<std::string> RunGarden() {
    PestTest::Garden garden;  // fills the random tables
    WeatherTest::PictureLevelMgr levels;
    WeatherTest::TestScreen screen;
    Lumo::ImageEntry* death = garden.world.catalogue.Find("fx_death");
    death->animationCount = 1;
    death->animations[0] = {0, 1, 0, 0, 0.3f};
    PestTest::SmallTree& left = garden.AddTree(LumoVector2(260, 520));
    PestTest::SmallTree& right = garden.AddTree(LumoVector2(560, 520));
    PestTest::Garden::GrowFruit(left);
    PestTest::Garden::GrowFruit(right);

    Lumo::LevelDesc& level = levels.GetWorld().level;
    level.id = 0;
    Lumo::WeatherEvent rain;
    rain.time = 5.0f;
    rain.weather = Lumo::WeatherEvent::kRainy;
    rain.wet_velocity = 0.004f;
    rain.duration = 35.0f;
    Lumo::WeatherEvent sun;
    sun.time = 35.0f;
    sun.weather = Lumo::WeatherEvent::kSunny;
    sun.temp_velocity = 0.003f;
    sun.duration = 600.0f;
    level.weather_events = {rain, sun};

    auto weather = std::make_unique<Lumo::WeatherState>();
    screen.weather = weather.get();
    RunLog log;
    std::vector<tpest*> pests;
    log.weather = weather.get();
    log.pests = &pests;
    left.owner->set_listener(&log);
    right.owner->set_listener(&log);
    weather->Reset();
    weather->StartWeather();

    Lumo::ShopItem watering;
    watering.purp = 2;
    watering.type = 0;
    watering.effects.resize(Lumo::ShopItem::kEffectSlotCount);
    watering.effects[0] = {0.01f, true};
    watering.effects[2] = {20.0f, true};
    Lumo::titem_upgrade* device = Lumo::make_upgrade_item(
        Lumo::titem_templ(Lumo::titem_templ::kUpgrade, "watering_device_lvl0"), watering);
    device->set_listener(&log);
    // Between the trees: the level updates only what stands in view.
    device->set_position_2d(LumoVector2(410, 520));
    levels.AddRoot(device);

    struct Arrival {
        int second;
        int type;
        const char* name;
        float x;
    };
    const Arrival arrivals[] = {{10, 0, "worm", -100},
                                {20, 1, "larva", 900},
                                {30, 2, "locust", -100},
                                {45, 3, "raven", 900}};
    std::string lastCommand;
    for (int update = 1; update <= kSeconds * 100; ++update) {
        log.now = update / 100.0;
        for (const Arrival& a : arrivals) {
            if (update == a.second * 100) {
                tpest* pest = Lumo::make_pest(Lumo::titem_templ(Lumo::titem_templ::kPest, a.name),
                                              Kind(a.type, a.name));
                pest->set_position_2d(LumoVector2(a.x, 200));
                pest->set_listener(&log);
                levels.AddRoot(pest);
                pests.push_back(pest);
                log.on_pest_appeared(pest);
            }
        }
        if (update == 50 * 100) {
            device->switch_on();
        }
        weather->Update(0.01f);
        levels.UpdateItems(0.01f, true);
        for (PestTest::SmallTree* t : {&left, &right}) {
            t->owner->update(0.01f);
        }
        garden.world.affectors.Update(0.01f);
        for (size_t i = 0; i < pests.size();) {
            tpest* pest = pests[i];
            if (update % 100 == 0 && pest->is_active() && pest->get_position_2d().x > 0.0f &&
                pest->get_position_2d().x < 800.0f) {
                pest->hit();  // the gardener's click
                if (!pest->is_active()) {
                    log.on_pest_killed(pest);
                }
            }
            if (pest->get_state() == tpest::kDead) {
                log.Add("removed " + pest->get_str_id());
                levels.DeleteNode(pest);
                pests.erase(pests.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        const AbstractCommand* front = weather->GetQueue().Front();
        const std::string command = front != nullptr ? front->GetName() : "none";
        if (command != lastCommand) {
            log.Add("weather " + command);
            lastCommand = command;
        }
        if (update % 100 == 0) {
            char climate[64];
            std::snprintf(climate, sizeof climate, "climate %.4f %.4f bright %.3f sun %.3f",
                          weather->GetWet(), weather->GetTemp(), screen.brightness, screen.sun);
            log.Add(climate);
        }
    }
    weather.reset();  // before the level items go
    for (const std::string& call : screen.calls) {
        log.lines.push_back("screen " + call);
    }
    return log.lines;
}

TEST(GardenPestRunTest, TwoMinutesOfWeatherPestsAndWateringRunTheSameTwice) {
    const std::vector<std::string> first = RunGarden();
    const std::vector<std::string> second = RunGarden();
    EXPECT_EQ(first, second);
    EXPECT_EQ(CountContaining(first, "climate "), kSeconds);
    EXPECT_EQ(CountContaining(first, "appeared"), 4);
    EXPECT_EQ(CountContaining(first, "weather WeatherRainyCmd"), 1);
    EXPECT_EQ(CountContaining(first, "screen rain_on"), 1);
    EXPECT_EQ(CountContaining(first, "screen hint 1"), 1);
    EXPECT_EQ(CountContaining(first, "screen hint 2"), 1);
    EXPECT_EQ(CountContaining(first, "on watering_device_lvl0"), 1);
    EXPECT_EQ(CountContaining(first, "off watering_device_lvl0"), 1);
    EXPECT_GE(CountContaining(first, "removed"), 3);
}

}  // namespace
