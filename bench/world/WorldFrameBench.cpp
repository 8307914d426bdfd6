// One frame of a garden level in plain memory: two grown, fruiting trees with
// the anti-pest sparkle over them and manure on their fruit, a worm, a larva,
// a locust and a raven at work, and the rain falling. The update runs in the
// play screen's order (weather, level items, trees, node animations); the
// draw paints the trees and the level items sorted by their drawing order
// into an 800 x 600 memory image.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/world/support/TreeOrchard.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "world/climate/WeatherState.h"
#include "world/level/TLevelMgr.h"
#include "world/pests/PestFactory.h"
#include "world/pests/TPest.h"
#include "world/toolkit/PlayScreenServices.h"
#include "world/tree/TreeRoster.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace {

using Lumo::LumoVector2;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Each update advances 0.01 seconds, so 100 updates make one simulated second.
constexpr float kFrame = 0.01f;

// Every tree gets draw priority 500, and climate goes straight to the tree's check_climate.
class Roster : public Lumo::TreeRoster {
public:
    int GetTreeCount() const override { return static_cast<int>(trees.size()); }
    // i must be below GetTreeCount().
    Lumo::tree* GetTree(int i) const override { return trees[i]; }
    int GetTreeDrawPriority(const Lumo::tree*) const override { return 500; }
    void SetTreeClimate(int i, float wetness, float temperature) override {
        trees[i]->check_climate(wetness, temperature);
    }
    std::vector<Lumo::tree*> trees;
};

// The sounds and the hint do nothing; brightness and sun keep the last value set, and the weather
// state is whichever one the frame hands over.
class Screen : public Lumo::PlayScreenServices {
public:
    void StartRainSound() override {}
    void StopRainSound() override {}
    void ShowClimateHint(int) override {}
    float GetBrightnessFactor() const override { return brightness; }
    void SetBrightnessFactor(float factor) override { brightness = factor; }
    float GetSunFactor() const override { return sun; }
    void SetSunFactor(float factor) override { sun = factor; }
    Lumo::WeatherState* GetWeatherState() override { return weather; }
    int GetScreenWidth() const override { return kWidth; }
    int GetScreenHeight() const override { return kHeight; }
    float brightness = 1.0f;
    float sun = 0.0f;
    Lumo::WeatherState* weather = nullptr;
};

// The templates come from the test-data folder named in the environment, or from tests/fixtures
// under the working directory when it is unset.
std::string ParticleTemplates() {
    const char* root = std::getenv("FENWOLD_TEST_DATA");
    return std::string(root ? root : "tests/fixtures") + "/world/particles/templates.xml";
}

// The level at the moment the benchmark measures.
class GardenFrame {
public:
    // The particle manager's lookup answers every picture name with the 4 x 4 sparkle, so
    // templates need no picture files; sparkle is declared before particles, so it exists first
    // and outlives the manager.
    GardenFrame() : particles([this](const std::string&) { return &sparkle; }) {
        particles.LoadTemplatesFrom(ParticleTemplates());
        sparkle.SetSize(4, 4);
        sparkle.FillRect(Lumo::Rect(0, 0, 4, 4), Lumo::Color(255, 255, 200, 255), 0);
        world = std::make_unique<TreeTest::TreeWorld>();
        levels = std::make_unique<Lumo::TLevelMgr>(kWidth, kHeight);
        // The random table is filled from a fixed seed before any tree is made or grown.
        Lumo::RandomTable::Fill(1234);
        // Two trees stand at x 260 and 560 on y 520; places[i] belongs to trees[i].
        for (float x : {260.0f, 560.0f}) {
            trees.emplace_back(world->shapes.CreateTree("Apple-tree"));
            Lumo::tree& t = *trees.back();
            TreeTest::MakeBare(t);
            places.push_back(LumoVector2(x, 520.0f));
            roster.trees.push_back(&t);
        }
        // 90 seconds of growth is 9,000 updates, run here in the constructor and so outside the
        // timing.
        Grow(90);
        for (auto& t : trees) {
            // Anti-pest over each tree, manure on its fruit.
            t->get_trunk()->set_particle_system(particles.CloneTemplate(1, &sparkle));
            std::vector<Lumo::tshape*> fruits;
            // Only fruit shapes are collected, which the cast to tfruit below relies on.
            Lumo::tshape::collect_by_kind(t->get_trunk(), Lumo::tshape::kFruit, fruits);
            for (Lumo::tshape* fruit : fruits) {
                static_cast<Lumo::tfruit*>(fruit)->set_grow_multiplier(2.0f);
            }
        }
        // Each pest's type index is its place in kinds.
        const char* kinds[] = {"worm", "larva", "locust", "raven"};
        for (int type = 0; type < 4; ++type) {
            Lumo::PestDesc kind;
            kind.type = type;
            kind.name = kinds[type];
            kind.health = 3.0f;
            // Worm and larva, types 0 and 1, move at 14; locust and raven at 2.
            kind.move_speed = type < 2 ? 14.0f : 2.0f;
            kind.eat_time = 2.0f;
            kind.images[0] = "fx_fruit";
            kind.images[1] = "fx_leaf";
            kind.images[4] = "fx_leaf";
            kind.images[5] = "fx_leaf";
            Lumo::tpest* pest =
                Lumo::make_pest(Lumo::titem_templ(Lumo::titem_templ::kPest, kinds[type]), kind);
            // Even types start at x -100 and odd ones at 900, both outside the 800-pixel width.
            pest->set_position_2d(LumoVector2(type % 2 == 0 ? -100.0f : 900.0f, 200.0f));
            levels->AddRoot(pest);
        }
        // The level gets a single rainy event of 600 seconds.
        Lumo::LevelDesc& level = levels->GetWorld().level;
        level.id = 0;
        Lumo::WeatherEvent rain;
        rain.weather = Lumo::WeatherEvent::kRainy;
        rain.wet_velocity = 0.001f;
        rain.duration = 600.0f;
        level.weather_events.push_back(rain);
        weather = std::make_unique<Lumo::WeatherState>();
        // The screen gets the weather state before it is reset and started.
        screen.weather = weather.get();
        weather->Reset();
        weather->StartWeather();
        canvas.SetSize(kWidth, kHeight);
        // 300 updates, three simulated seconds, run the whole play loop before anything is
        // measured.
        for (int i = 0; i < 300; ++i) {
            Update();
        }
    }

    // Levels are released before the trees, unlike declaration order alone, and all of it goes
    // while world, which made the trees, still exists.
    ~GardenFrame() {
        weather.reset();
        levels.reset();
        trees.clear();
    }

    // One play-screen update: weather, level items, then each tree placed and updated, then the
    // shared affectors once for all trees.
    void Update() {
        weather->Update(kFrame);
        levels->UpdateItems(kFrame, true);
        for (size_t i = 0; i < trees.size(); ++i) {
            // Each tree is set back to its place before every update.
            PlaceTree(i);
            trees[i]->update(kFrame);
        }
        world->affectors.Update(kFrame);
    }

    void Draw() {
        // The sky colour covers the whole canvas, so nothing from the previous frame remains.
        canvas.FillRect(Lumo::Rect(0, 0, kWidth, kHeight), Lumo::Color(200, 226, 240, 255), 0);
        Lumo::Graphics graphics(&canvas);
        for (auto& t : trees) {
            TreeTest::DrawTree(*t, graphics);
            // The trunk's particle system, the anti-pest sparkle, is drawn over its own tree.
            if (Lumo::ParticleSystem* system = t->get_trunk()->get_particle_system()) {
                system->Draw(graphics);
            }
        }
        // The copy leaves the manager's list untouched; stable_sort keeps equal sort keys in the
        // manager's order, and items paint after, so over, the trees.
        std::vector<Lumo::titem*> items(levels->GetRoots().begin(), levels->GetRoots().end());
        std::stable_sort(items.begin(), items.end(), [](Lumo::titem* a, Lumo::titem* b) {
            return a->get_sort_key() < b->get_sort_key();
        });
        for (Lumo::titem* item : items) {
            item->draw(graphics);
        }
    }

    // What stands in the frame, for the report: level items, tree shapes
    // and fruit.
    void Count(benchmark::State& state) const {
        int shapes = 0;
        int fruits = 0;
        for (const auto& t : trees) {
            std::vector<Lumo::tshape*> all;
            Lumo::tshape::collect_all(t->get_trunk(), all);
            shapes += static_cast<int>(all.size());
            for (Lumo::tshape* s : all) {
                // Only fruit with alpha above zero counts.
                fruits += s->get_kind() == Lumo::tshape::kFruit && s->get_alpha() > 0.0f ? 1 : 0;
            }
        }
        state.counters["items"] = static_cast<double>(levels->GetRoots().size());
        state.counters["shapes"] = shapes;
        state.counters["fruits"] = fruits;
        state.counters["pests"] = CountPests();
        // ok is 1 only when the tree fixture loaded.
        state.counters["ok"] = world->ok ? 1 : 0;
    }

    // Counts root items of pest type; the constructor added four.
    int CountPests() const {
        int count = 0;
        for (Lumo::titem* item : levels->GetRoots()) {
            count += item->get_item_type() == Lumo::titem_templ::kPest ? 1 : 0;
        }
        return count;
    }

private:
    // Every phase root and the trunk move to the tree's place.
    void PlaceTree(size_t i) {
        Lumo::tree& t = *trees[i];
        for (int phase = 0; phase < t.get_phase_count(); ++phase) {
            t.get_phase_root(phase)->set_position_2d(places[i]);
        }
        t.get_trunk()->set_position_2d(places[i]);
    }

    // Each update gives every tree the climate 0.5, 0.5; after every 100th update, one simulated
    // second, buds on every tree are opened.
    void Grow(int seconds) {
        for (int update = 1; update <= seconds * 100; ++update) {
            for (size_t i = 0; i < trees.size(); ++i) {
                trees[i]->check_climate(0.5f, 0.5f);
                PlaceTree(i);
                trees[i]->update(kFrame);
            }
            world->affectors.Update(kFrame);
            if (update % 100 == 0) {
                for (auto& t : trees) {
                    TreeTest::OpenBuds(*t);
                }
            }
        }
    }

    Lumo::MemoryImage sparkle;
    Lumo::TParticleSystemMgr particles;
    std::unique_ptr<TreeTest::TreeWorld> world;
    std::unique_ptr<Lumo::TLevelMgr> levels;
    Roster roster;
    Screen screen;
    // Trees are owned here; roster.trees holds plain pointers to them.
    std::vector<std::unique_ptr<Lumo::tree>> trees;
    std::vector<LumoVector2> places;
    std::unique_ptr<Lumo::WeatherState> weather;
    Lumo::MemoryImage canvas;
};

// The frame, with its growth and three seconds of play, is built before the loop, so each
// iteration times one update and one draw.
void BM_WorldFrame(benchmark::State& state) {
    GardenFrame frame;
    for (auto _ : state) {
        frame.Update();
        frame.Draw();
        benchmark::ClobberMemory();
    }
    // Counted after the loop, so the figures describe the last frame.
    frame.Count(state);
}

// The update alone, to set beside BM_WorldFrame for the share taken by drawing.
void BM_WorldUpdate(benchmark::State& state) {
    GardenFrame frame;
    for (auto _ : state) {
        frame.Update();
        benchmark::ClobberMemory();
    }
}

}  // namespace

// Five repetitions, with only their aggregates reported.
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_WorldUpdate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

BENCHMARK_MAIN();
