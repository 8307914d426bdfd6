#include <string>

#include "Garden.h"

namespace SampleData {

namespace {

// Pictures the weather switches: cel 0 fair, cel 1 rainy.
bool IsWeatherArt(const std::string& name) {
    return name.find("oblako") != std::string::npos || name.find("cloud") != std::string::npos ||
           name.find("back_level_5_sky") != std::string::npos;
}

// Art that stands on the ground: its pivot is the middle of its foot, so the
// scenes place it by where it stands.
bool IsStandingArt(const std::string& name) {
    return StartsWith(name, "dom_") || StartsWith(name, "fan_bushes_move") ||
           StartsWith(name, "fan_fuontain_") || StartsWith(name, "back_level_1_building_") ||
           StartsWith(name, "garden_bed_") || StartsWith(name, "bench_") ||
           StartsWith(name, "fountain_") || StartsWith(name, "arbor_") ||
           StartsWith(name, "swing_") || StartsWith(name, "sculpture_") || name == "barbecue" ||
           (name.size() == 10 && name[0] == 'b' && name.compare(2, 6, "_bush_") == 0);
}

// The entry of one picture, or nothing when the catalogue's defaults (pivot
// in the middle of the first cel, the cel animation as it is) serve. An entry
// the file lists without a pivot would take the middle of the whole strip, so
// a strip of cels gets its cel's middle written out.
std::string ImageXml(const std::string& name, const PictureRule& rule) {
    const std::string treePart = TreeImageXml(name, rule);
    if (!treePart.empty()) {
        return treePart;
    }
    const std::string pestPart = PestImageXml(name, rule);
    if (!pestPart.empty()) {
        return pestPart;
    }
    const std::string hudPart = HudImageXml(name, rule);
    if (!hudPart.empty()) {
        return hudPart;
    }
    constexpr int kRunsOn = 0, kRepeats = 3;
    std::string anims;
    if (IsWeatherArt(name) && rule.frames == 2) {
        anims = AnimXml(0, kRunsOn, 0, 0) + AnimXml(1, kRunsOn, 1, 1);
    } else if (name == "nebo") {
        anims = AnimXml(0, kRunsOn, 0, 0);
    } else if (StartsWith(name, "fan_") && rule.frames > 1) {
        anims = AnimXml(0, kRepeats, 0, rule.frames - 1);
    } else if (StartsWith(name, "leaf_down_") && rule.frames > 1) {
        // Falling leaves flutter on; a caught one holds the cel at 0.9 s.
        anims = AnimXml(0, kRepeats, 0, rule.frames - 1);
    }
    std::string pivot;
    if (IsStandingArt(name)) {
        pivot = " img_off_x=\"" + Num(rule.width / 2) + "\" img_off_y=\"" + Num(rule.height) + "\"";
    } else if (!anims.empty() && rule.frames > 1) {
        pivot =
            " img_off_x=\"" + Num(rule.width / 2) + "\" img_off_y=\"" + Num(rule.height / 2) + "\"";
    }
    if (anims.empty() && pivot.empty()) {
        return "";
    }
    return "    <Image image_id=\"" + name + "\"" + pivot + ">\n" + anims + "    </Image>\n";
}

}  // namespace

std::string AnimXml(int id, int mode, int start, int end) {
    return "        <Anim id=\"" + Num(id) + "\" anim=\"" + Num(mode) + "\" start=\"" + Num(start) +
           "\" end=\"" + Num(end) + "\" />\n";
}

bool MakeGardenImages(OutputFolder& output, const CatalogNames& names, const PictureTable& pictures,
                      std::string& error) {
    std::string xml = "<?xml version=\"1.0\" ?>\n<Images>\n";
    for (const CatalogEntry& entry : names.Entries()) {
        const PictureRule* rule = entry.kind == "image" ? pictures.Match(entry.name) : nullptr;
        if (rule != nullptr) {
            xml += ImageXml(entry.name, *rule);
        }
    }
    xml += "</Images>\n";
    if (!output.Write("properties/images.xml", xml)) {
        error = output.Error();
        return false;
    }
    return true;
}

}  // namespace SampleData
