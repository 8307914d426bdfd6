#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Garden.h"
#include "GardenShops.h"
#include "XmlText.h"

// What stands in the levels at the bed holder: data/levels/<picture>.lvl,
// one small scene for each garden bed and for each map-shop item a player can
// set in a garden slot instead (a bench bought into the bed's slot stands in
// the levels in the bed's place). The item's own picture is the scene's root,
// shrunk where it is larger than a bed so it keeps to the bed's place; grass
// tufts at its two ends settle it into the lawn.
namespace SampleData {

namespace {

// The place a bed takes: its picture's size.
constexpr float kBedWidth = 160, kBedHeight = 100;

std::string SlotItemSceneXml(const std::string& picture, const PictureRule& rule, int tuftSeed) {
    const float width = static_cast<float>(rule.width), height = static_cast<float>(rule.height);
    const float scale = std::min({1.0f, kBedWidth / width, kBedHeight / height});
    std::string scaled;
    if (scale < 1.0f) {
        const std::string factor = Num(std::floor(scale * 1000.0f) / 1000.0f);
        scaled = Attr("scale_x", factor) + Attr("scale_y", factor);
    }
    std::string xml =
        "<?xml version=\"1.0\" ?>\n<FormatInfo Format=\"TLevelHierarchy\" MajorVersion=\"1\" "
        "MinorVersion=\"0\" />\n<Shapes>\n    <Shape" +
        Attr("str_id", picture) + " item_type=\"0\" layer_idx=\"3\" id=\"0\" x=\"0\"" + " y=\"0\"" +
        scaled + ">\n        <SubShapes>\n";
    // Tufts at the foot of the item's two ends (it stands on its foot).
    const float sides[] = {8.0f - width / 2, width / 2 - 8.0f};
    for (int i = 0; i < 2; ++i) {
        xml += "            <Shape" + Attr("str_id", "grass_" + Num(1 + (tuftSeed + i) % 3)) +
               " item_type=\"0\" layer_idx=\"3\"" + Attr("id", Num(i + 1)) +
               Attr("x", Num(sides[i])) + Attr("y", "0") + " draw_priority=\"1\" />\n";
    }
    return xml + "        </SubShapes>\n    </Shape>\n</Shapes>\n";
}

}  // namespace

std::string BedSceneName(int bed) {
    return "garden_bed_" + Num(bed);
}

bool MakeGardenBeds(const std::string& inputFolder, const PictureTable& pictures,
                    OutputFolder& output, std::string& error) {
    std::vector<std::string> names;
    for (int bed = 0; bed < kGardenBeds; ++bed) {
        names.push_back(BedSceneName(bed));
    }
    std::vector<std::string> slotItems;
    if (!ReadSlotItemNames(inputFolder, slotItems, error)) {
        return false;
    }
    for (const std::string& item : slotItems) {
        if (std::find(names.begin(), names.end(), item) == names.end()) {
            names.push_back(item);
        }
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const PictureRule* rule = pictures.Match(names[i]);
        if (rule == nullptr) {
            error = "no picture for the garden item " + names[i];
            return false;
        }
        if (!output.Write("data/levels/" + names[i] + ".lvl",
                          SlotItemSceneXml(names[i], *rule, static_cast<int>(i)))) {
            error = output.Error();
            return false;
        }
    }
    return true;
}

}  // namespace SampleData
