#include <string>
#include <vector>

#include "Garden.h"

namespace SampleData {

namespace {

// Level item types of the scene files.
constexpr int kImageItem = 0;
constexpr int kTreeItem = 2;
constexpr int kDeviceItem = 3;
constexpr int kParticleItem = 5;

// One item of a level's screen at its pivot within the level's slice of its
// layer: the middle of the foot of standing art and of trees, the centre of
// the rest.
struct SceneItem {
    GardenLayer layer;
    int type;
    std::string name;
    float x, y;
    float scaleY = 1;  // -1 draws the picture upside down
};

std::string Pick(const std::vector<std::string>& names, int index) {
    return names[static_cast<size_t>(index) % names.size()];
}

// The sky with two clouds; the last group's garden lies under an evening sky.
void AddSky(int group, int level, std::vector<SceneItem>& items) {
    const std::string sky =
        group == kGardenGroups - 1 ? "back_level_5_sky_" + Num(1 + level % 2) : "nebo";
    items.push_back({kSkyLayer, kImageItem, sky, 400, 150});
    // Its mirror image below continues the gradient down to the ground, so
    // no gap shows where the backdrop's hills leave the layer open.
    items.push_back({kSkyLayer, kImageItem, sky, 400, 450, -1});
    items.push_back({kSkyLayer, kImageItem, "oblako_0" + Num(1 + (group + level) % 6),
                     120.0f + 40.0f * static_cast<float>(level % 3), 60});
    items.push_back({kSkyLayer, kImageItem, "cloud_" + Num(1 + (group * 3 + level) % 7), 560, 100});
}

// A backdrop across the screen down to the garden's ground, with the group's
// own buildings or town. One backdrop per group, a picture that tiles without
// a seam: a copy every 800 pixels of its layer, which the camera passes at
// half speed, so each level's view shows one copy or the halves of two side by
// side, and the hills run on from level to level. The even levels lay the
// copies down, the last level the one its right half needs.
void AddBackdrop(int group, int level, std::vector<SceneItem>& items) {
    static const std::vector<std::string> backdrops = {"zadnik_01", "back_level1_trees_river_1",
                                                       "back_level2_trees_river_2", "zadnik_02",
                                                       "zadnik_03"};
    const std::string& backdrop = backdrops[group];
    if (level % 2 == 0) {
        items.push_back({kFarLayer, kImageItem, backdrop, 400, 390});
    }
    if (level == kLevelsPerGroup - 1) {
        items.push_back({kFarLayer, kImageItem, backdrop, 800, 390});
    }
    const float side = level % 2 == 0 ? 200.0f : 600.0f;
    if (group == 0) {
        items.push_back({kFarLayer, kImageItem, "back_level_1_building_" + Num(1 + level % 5), side,
                         kGardenGround - 50});
    } else if (group == 3) {
        items.push_back({kFarLayer, kImageItem, "back_level_4_city_1", side, 360});
    } else if (group == 4) {
        items.push_back({kFarLayer, kImageItem, "back_level_5_city_2", side, 360});
    }
}

// A house between the backdrop and the garden.
void AddNearRow(int group, int level, std::vector<SceneItem>& items) {
    static const std::vector<std::string> houses = {"dom_01", "dom_02a", "dom_02b", "dom_03a",
                                                    "dom_03b"};
    const bool houseLeft = level % 2 == 0;
    items.push_back({kNearLayer, kImageItem, Pick(houses, group + level),
                     houseLeft ? 200.0f : 600.0f, kGardenGround - 40});
}

// The group's flowering bush where two levels' views meet, on the garden's
// ground at the left edge of the level's slice: each view shows the right half
// of its own bush and the left half of the next level's, clear of the trees,
// whose blossoms and buds must not be lost in a bush's flowers. The last
// level has one at its right edge too.
void AddBushes(int group, int level, std::vector<SceneItem>& items) {
    const std::string bush = "b" + Num(group + 1) + "_bush_0" + Num(group + 1);
    items.push_back({kGardenLayer, kImageItem, bush, 0, kGardenGround});
    if (level == kLevelsPerGroup - 1) {
        items.push_back({kGardenLayer, kImageItem, bush, kScreenWidth, kGardenGround});
    }
}

// The garden's ground: a path of stones, grass, and in the front left, above
// the level label of the bottom bar, a fountain or a little pond.
void AddGround(int level, std::vector<SceneItem>& items) {
    static const std::vector<std::string> paths = {"path_04",  "path_05", "path_06",
                                                   "path_06a", "path_07", "path_07a",
                                                   "path_08",  "path_09", "path_10"};
    // Laid edge to edge, so that no tile hides the stones of the one before.
    for (int tile = 0; tile < 7; ++tile) {
        items.push_back({kGardenLayer, kImageItem, Pick(paths, level + tile),
                         64.0f + 128.0f * static_cast<float>(tile), kGardenGround + 45});
    }
    for (int tuft = 0; tuft < 3; ++tuft) {
        items.push_back({kGardenLayer, kImageItem, "grass_" + Num(1 + (level + tuft) % 3),
                         150.0f + 250.0f * static_cast<float>(tuft), kGardenGround + 10});
    }
    static const std::vector<std::string> fountains = {"fan_fuontain_1a", "fan_fuontain_1b",
                                                       "fan_fuontain_1c", "fan_fuontain_1d"};
    static const std::vector<std::string> streams = {
        "fan_river_1a", "fan_river_1b", "fan_river_1c", "fan_river_1d", "fan_river_1e",
        "fan_river_2a", "fan_river_2b", "fan_river_2c", "fan_river_2d", "fan_river_2e"};
    if (level % 2 == 0) {
        items.push_back({kGardenLayer, kImageItem, Pick(fountains, level / 2), 95, 476});
    } else {
        items.push_back({kGardenLayer, kImageItem, Pick(streams, level / 2), 95, 444});
    }
}

// Pollen drifts over the gardens; fireflies under the last group's evening sky.
void AddAir(int group, std::vector<SceneItem>& items) {
    const char* effect = group == kGardenGroups - 1 ? kFirefliesEffect : kPollenEffect;
    items.push_back({kGardenLayer, kParticleItem, effect, 600, kGardenGround - 140});
}

// One tree on the first three levels of a group, two from the fourth; each
// group grows its own kind, and its last level the garden's own tree.
void AddTrees(int group, int level, std::vector<SceneItem>& items) {
    const std::vector<TreeKind>& kinds = GardenTreeKinds();
    const std::string first = kinds[group].name;
    if (level < 3) {
        items.push_back({kGardenLayer, kTreeItem, first, 400, kGardenGround});
        return;
    }
    int other = (group + level) % kGardenGroups;
    if (other == group) {
        other = (group + 1) % kGardenGroups;
    }
    const std::string second = level == kLevelsPerGroup - 1 ? kinds.back().name : kinds[other].name;
    items.push_back({kGardenLayer, kTreeItem, first, 260, kGardenGround});
    items.push_back({kGardenLayer, kTreeItem, second, 560, kGardenGround});
}

void AddFront(int level, std::vector<SceneItem>& items) {
    static const std::vector<std::string> tufts = {"grassss_01", "grassss_01b", "grassss_02",
                                                   "grassss_02b"};
    for (int tuft = 0; tuft < 4; ++tuft) {
        items.push_back({kFrontLayer, kImageItem, Pick(tufts, level + tuft),
                         112.0f + 192.0f * static_cast<float>(tuft), 575});
    }
}

// On every level, the places where the player's watering device, heating
// lamp and scarecrow stand (each device picture's middle), in the garden's
// front below the trees' crowns (a sapling's reaches down to 25 pixels above
// the ground): the watering device between the level label and the bed, the
// lamp and the scarecrow side by side right of the score bar and above the
// hero's face, each wholly in view. A place without its bought device stays
// empty.
void AddDevices(std::vector<SceneItem>& items) {
    items.push_back({kGardenLayer, kDeviceItem, "watering_device_lvl0", 215, 462});
    items.push_back({kGardenLayer, kDeviceItem, "heating_lamp_lvl0", 684, 441});
    items.push_back({kGardenLayer, kDeviceItem, "anti_bird_1", 760, 444});
}

// A level's item lies shifted by its layer's share of the camera, which
// stands at 800 x level: so its slice of the layer starts at 800 x shift x level.
std::string ShapeXml(const SceneItem& item, int level, int id, int priority) {
    const float sliceStart = static_cast<float>(kScreenWidth * level) * kLayerShift[item.layer];
    return "    <Shape str_id=\"" + item.name + "\" item_type=\"" + Num(item.type) +
           "\" layer_idx=\"" + Num(item.layer) + "\" id=\"" + Num(id) + "\" x=\"" +
           Num(sliceStart + item.x) + "\" y=\"" + Num(item.y) + "\" draw_priority=\"" +
           Num(priority) + "\"" +
           (item.scaleY == 1 ? "" : " scale_y=\"" + Num(item.scaleY) + "\"") + " />\n";
}

std::string GroupSceneXml(int group) {
    std::string xml =
        "<?xml version=\"1.0\" ?>\n<FormatInfo Format=\"TLevelHierarchy\" MajorVersion=\"1\" "
        "MinorVersion=\"0\" />\n<Shapes>\n";
    int id = 0;
    for (int level = 0; level < kLevelsPerGroup; ++level) {
        std::vector<SceneItem> items;
        AddSky(group, level, items);
        AddBackdrop(group, level, items);
        AddNearRow(group, level, items);
        AddBushes(group, level, items);
        AddGround(level, items);
        AddAir(group, items);
        AddDevices(items);
        // The holder of the player's garden bed.
        items.push_back({kGardenLayer, kDeviceItem, kBedHolderName, kBedHolderX, kBedHolderY});
        // The trees after the front's devices and bed: where a crown's fruit
        // falls onto them, it lies in front.
        AddTrees(group, level, items);
        AddFront(level, items);
        for (size_t i = 0; i < items.size(); ++i) {
            // Far layers draw first; within a layer, in the order added.
            const int priority = 100 * items[i].layer + static_cast<int>(i);
            xml += ShapeXml(items[i], level, id++, priority);
        }
    }
    return xml + "</Shapes>\n";
}

}  // namespace

bool MakeGardenScenes(OutputFolder& output, std::string& error) {
    for (int group = 0; group < kGardenGroups; ++group) {
        if (!output.Write("data/levels/" + GroupSceneName(group), GroupSceneXml(group))) {
            error = output.Error();
            return false;
        }
    }
    return true;
}

}  // namespace SampleData
