#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The plain records that describe the game's levels, pest kinds, falling bonus
// item kinds and tree kinds. They are values: copies copy every field.
namespace Lumo {

struct FallingItemDesc {
    static constexpr int kEmptyType = 7;

    // 0 leaf, 1..3 sprays of 2, 4 and 6 leaves, 4 golden leaf, 5 money leaf,
    // 6 the bonus the player catches; 7 the empty record.
    int type = kEmptyType;
    int id = 0;
    std::string name;
    std::string item_filename;

    // A lookup that found nothing answers the default record.
    bool IsEmpty() const { return type == kEmptyType && name.empty(); }
};

struct PestDesc {
    static constexpr int kEmptyType = 4;
    static constexpr int kImageSlots = 16;

    // 0 worm, 1 larva, 2 locust, 3 raven; 4 the empty record.
    int type = kEmptyType;
    std::string name;
    float health = 0.0f;
    float move_speed = 10.0f;
    float eat_time = 1.0f;
    // Image catalogue ids by slot; empty where a slot has none.
    std::string images[kImageSlots];

    bool IsEmpty() const { return type == kEmptyType && name.empty(); }
};

struct TreeCost {
    std::string name;
    int cost = 100;
    int list = 0;
};

struct TreeDesc {
    static constexpr int kCostLists = 3;  // "OnBranch", "OnFall", "OnGround"
    static constexpr int kUnlistedCost = 100;

    std::vector<TreeCost> costs[kCostLists];
    std::string name;
    std::string tree_templ;
    float wither_leafs_period = 5.0f;
    float tear_off_leafs_period = 5.0f;
    float wither_leafs_quarter = 1.25f;
    float tear_off_leafs_quarter = 1.25f;
    float wither_branches_period = 5.0f;
    float tear_off_branches_period = 5.0f;
    int fruiting_start_phase_idx = 10;
    float grow_delay = 5.0f;
    float flowers_grow_period = 5.0f;
    float fruits_grow_period = 5.0f;
    float fruits_rot_period = 8.0f;
    float fruits_fall_velocity = 200.0f;
    float wet_min = 0.0f;
    float wet_max = 1.0f;
    float temp_min = 0.0f;
    float temp_max = 1.0f;
    std::vector<std::string> phase_files;

    // The cost of the first entry of the list with exactly that fruit image
    // name; 100 for a list above 2 or a name the list lacks.
    int GetCost(int list, const std::string& fruitImage) const;
    // The bytes a copy of the kind holds.
    size_t HeldBytes() const;
};

struct LevelTask {
    int score = 0;
    float time = 0.0f;
    int index = 0;
};

struct FallingItemGenerator {
    // The shortest period a level file can give a generator: a shorter one
    // reads as this, so a generator makes at most ten items a second and the
    // count of periods a step covers stays small.
    static constexpr float kMinGeneratePeriod = 0.1f;

    FallingItemDesc kind;
    // Seconds between draws; 0 or less makes nothing.
    float generate_period = 0.0f;
    float probability = 0.0f;
};

// Event times are delays since the previous event of the same list, so the
// owners run each list as a sequence of waits.
struct ItemEvent {
    float time = 0.0f;
    FallingItemDesc kind;
};

struct PestEvent {
    float time = 0.0f;
    PestDesc kind;
};

struct WeatherEvent {
    static constexpr int kRainy = 1;
    static constexpr int kSunny = 2;

    float time = 0.0f;
    int weather = 0;
    float wet_velocity = 0.0f;
    float temp_velocity = 0.0f;
    float duration = 0.0f;
};

struct LevelDesc {
    int id = -1;
    int global_id = -1;
    std::string filename;
    std::string name;
    std::vector<TreeDesc> trees;
    int court_id = 1;
    int open_court_id = -1;
    int force_exit = 0;
    std::string force_buy;
    std::string open_comix;
    std::vector<std::string> map_upgrades;
    std::vector<std::string> game_upgrades;
    float wet = 0.5f;
    float temp = 0.5f;
    float restore_velocity = 0.1f;
    float brightness_factor = 0.3f;
    std::vector<LevelTask> tasks;
    int num_leafs_to_spawn_locust = 0;
    int num_leafs_to_spawn_larva = 0;
    int num_fruits_to_spawn_worm = 0;
    int num_fruits_to_spawn_raven = 0;
    int num_ravens_appear_after_manure = 0;
    int num_ravens_appear_after_manure_random_range = 0;
    std::vector<FallingItemGenerator> generators;
    std::vector<ItemEvent> item_events;
    std::vector<PestEvent> raven_events;
    std::vector<PestEvent> pest_events;
    std::vector<WeatherEvent> weather_events;

    int GetTaskCount() const { return static_cast<int>(tasks.size()); }
    // Task i; beyond the last the last; negative or without tasks the empty
    // task {0, 0, 0}.
    LevelTask GetTask(int i) const;
    // True for the empty level record: id -1 and no scene file.
    bool IsEmpty() const { return id == -1 && filename.empty(); }
};

}  // namespace Lumo
