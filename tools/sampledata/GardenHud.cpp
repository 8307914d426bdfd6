// The play screen's HUD data: the combo windows, the layout of the bottom
// bar, the clock's twelve faces and the small scenes of the words that pop
// up over the garden.

#include <string>
#include <vector>

#include "Garden.h"

namespace SampleData {

namespace {

// 3 harvests in 2 s, 5 in 4 s; pests 2 in 3 s, 3 in 5 s, 5 in 8 s.
const char* const kCombosXml =
    "<?xml version=\"1.0\" ?>\n<root>\n"
    "    <NumFruitsToHarvesting val=\"3\" />\n"
    "    <TimeToHarvesting val=\"2\" />\n"
    "    <NumFruitsToGoodHarvesting val=\"5\" />\n"
    "    <TimeToGoodHarvesting val=\"4\" />\n"
    "    <NumPestsToYes val=\"2\" />\n"
    "    <TimeToYes val=\"3\" />\n"
    "    <NumPestsToExcellent val=\"3\" />\n"
    "    <TimeToExcellent val=\"5\" />\n"
    "    <NumPestsToGreat val=\"5\" />\n"
    "    <TimeToGreat val=\"8\" />\n"
    "</root>\n";

struct HudPlace {
    const char* id;
    int x, y;
};

// The bottom bar, left to right: the level label above the menu button, the
// clock, the two tool buttons, the today bar above the money bar, and the
// wreath behind the hero's face in the bottom right corner, round the face. The today bar draws
// 5, 38 off its position. Sizes come from the pictures.
const HudPlace kHudPlaces[] = {
    {"level_label", 32, 480},         {"MenuButton", 6, 540},         {"TimeBar", 194, 524},
    {"AntiParasiteButton", 272, 526}, {"FertilizerButton", 344, 526}, {"TodayScoreBar", 415, 484},
    {"TotalScoreBar", 420, 561},      {"hud_hero_backgr", 720, 520},
};

// Each word with the sparkles that run along its border.
struct TextScene {
    const char* word;
    std::vector<const char*> sparkles;
};
const std::vector<TextScene>& TextScenes() {
    static const std::vector<TextScene> scenes = {
        {"harvesting", {"Combo", "FruitSparkle", "Combo"}},
        {"excellent", {"Combo", "hilite", "Combo"}},
        {"yes", {"Combo", "FruitSparkle"}},
        {"great", {"Combo", "hilite", "FruitSparkle"}},
        {"hurry_up", {"Combo", "Combo"}},
        {"level_complete", {"Combo", "hilite", "FruitSparkle"}},
        {"time_out", {"Combo", "FruitSparkle"}},
    };
    return scenes;
}

std::string HudXml() {
    std::string xml = "<?xml version=\"1.0\" ?>\n<HudItems>\n";
    for (const HudPlace& place : kHudPlaces) {
        xml += std::string("    <Item id=\"") + place.id + "\" x=\"" + Num(place.x) + "\" y=\"" +
               Num(place.y) + "\" />\n";
    }
    return xml + "</HudItems>\n";
}

}  // namespace

std::string HudImageXml(const std::string& name, const PictureRule& rule) {
    if (name != "time_circle") {
        return "";
    }
    // One still animation per face; the clock picks the face by the share
    // of the level's time gone.
    constexpr int kRunsOn = 0;
    std::string anims;
    for (int face = 0; face < rule.frames; ++face) {
        anims += AnimXml(face, kRunsOn, face, face);
    }
    return "    <Image image_id=\"" + name + "\" img_off_x=\"" + Num(rule.width / 2) +
           "\" img_off_y=\"" + Num(rule.height / 2) + "\">\n" + anims + "    </Image>\n";
}

bool MakeGardenHud(OutputFolder& output, std::string& error) {
    bool ok = output.Write("properties/combos.xml", kCombosXml) &&
              output.Write("properties/hud.xml", HudXml());
    for (const TextScene& scene : TextScenes()) {
        ok = ok && output.Write("data/levels/" + std::string(scene.word) + ".lvl",
                                SparkleSceneXml(scene.word, scene.sparkles));
    }
    if (!ok) {
        error = output.Error();
    }
    return ok;
}

}  // namespace SampleData
