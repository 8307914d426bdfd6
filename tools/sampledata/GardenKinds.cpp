#include <cstdio>
#include <string>
#include <vector>

#include "Garden.h"
#include "XmlText.h"

namespace SampleData {

const float kLayerShift[kLayerCount] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};

namespace {

struct PestKind {
    const char* name;
    int type;  // 0 worm, 1 larva, 2 locust, 3 raven
    float health, moveSpeed, eatTime;
    std::vector<const char*> images;  // by slot from 0
};

// Slow, frail pests first; the raven is the toughest and fastest.
const std::vector<PestKind>& PestKinds() {
    static const std::vector<PestKind> kinds = {
        // Slots: 0 base (eating), 1 jump, 2 death, 4 crawl or walk, 5 flight,
        // 6 take-off, 7 landing. Crawlers move in px/s; the locust jumps in
        // 2 / speed s and the raven's flights and walks last 1 / speed times
        // their own length.
        {"worm", 0, 1, 14, 3, {"worm_eat", "", "pest_death", "", "worm_move"}},
        {"larva", 1, 2, 12, 3, {"larva_eat", "", "pest_death", "", "larva_move"}},
        {"locust", 2, 2, 2, 2.5f, {"locusts", "locust_jump", "pest_death"}},
        {"raven",
         3,
         3,
         1.5f,
         2,
         {"raven_thiefs", "", "pest_death", "", "raven_go", "raven_fly", "raven_ups",
          "raven_downs"}},
    };
    return kinds;
}

std::string PestsXml() {
    std::string xml = "<?xml version=\"1.0\" ?>\n<Pests>\n";
    for (const PestKind& pest : PestKinds()) {
        xml += "    <Pest" + Attr("name", pest.name) + Attr("type", Num(pest.type)) +
               Attr("health", Num(pest.health)) + Attr("move_speed", Num(pest.moveSpeed)) +
               Attr("eat_time", Num(pest.eatTime)) + ">\n        <Images>\n";
        for (size_t slot = 0; slot < pest.images.size(); ++slot) {
            if (*pest.images[slot] == '\0') {
                continue;  // the kind has no picture in this slot
            }
            xml += "            <Image" + Attr("id", Num(static_cast<double>(slot))) +
                   Attr("image_id", pest.images[slot]) + " />\n";
        }
        xml += "        </Images>\n    </Pest>\n";
    }
    return xml + "</Pests>\n";
}

// Leaves fade out over two seconds and grow on the trees at 0.8 of their size.
std::string FallingItemsXml() {
    std::string xml = "<?xml version=\"1.0\" ?>\n<FallingItems>\n";
    int id = 1;
    for (const FallingKind& kind : GardenFallingKinds()) {
        xml += "    <Item" + Attr("name", kind.name) + Attr("type", Num(kind.type)) +
               Attr("id", Num(id++)) + Attr("item_filename", FallingSceneFile(kind)) + " />\n";
    }
    return xml +
           "    <LeafsCfg>\n        <FadeTimeMax value=\"2\" />\n"
           "        <Scale value=\"0.8\" />\n    </LeafsCfg>\n</FallingItems>\n";
}

std::string LayersConfigXml() {
    std::string xml = "<?xml version=\"1.0\" ?>\n<LayersConfig" +
                      Attr("num_layers_max", Num(kLayerCount)) +
                      Attr("default_layer_idx", Num(kGardenLayer)) + ">\n";
    for (float shift : kLayerShift) {
        xml += "    <Layer" + Attr("shift_mult", Num(shift)) + " />\n";
    }
    return xml + "</LayersConfig>\n";
}

}  // namespace

std::string Num(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Each kind's limits hold every level's climate (wet 0.35..0.65, temp
// 0.4..0.7) with room to spare, so no tree withers from the weather alone.
const std::vector<TreeKind>& GardenTreeKinds() {
    static const std::vector<TreeKind> kinds = {
        {"Apple-tree", "apple_fr_0_0", 0.25f, 0.8f, 0.25f, 0.8f, 10},
        {"Cherry-tree", "Cherri_fr_0_0", 0.25f, 0.8f, 0.2f, 0.75f, 9},
        {"Pear-tree", "Pear_fr_0_0", 0.2f, 0.75f, 0.25f, 0.8f, 11},
        {"Orange-tree", "orange_fr_0_0", 0.25f, 0.75f, 0.3f, 0.85f, 8},
        {"Wine-tree", "wine_fr_0_0", 0.2f, 0.75f, 0.3f, 0.85f, 9},
        {"Fenwold-tree", "fenwold_fr_0_0", 0.3f, 0.75f, 0.3f, 0.8f, 12},
    };
    return kinds;
}

bool MakeGardenKinds(OutputFolder& output, std::string& error) {
    const bool written = output.Write("properties/pests.xml", PestsXml()) &&
                         output.Write("properties/falling_items.xml", FallingItemsXml()) &&
                         output.Write("properties/layers_config.xml", LayersConfigXml());
    if (!written) {
        error = output.Error();
    }
    return written;
}

}  // namespace SampleData
