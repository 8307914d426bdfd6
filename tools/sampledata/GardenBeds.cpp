#include <string>

#include "Garden.h"
#include "XmlText.h"

// The garden beds that stand in the levels: data/levels/garden_bed_0.lvl ..
// garden_bed_3.lvl, one small scene per bed the player can own. The bed's
// own picture (soil rows with their plants) is the scene's root; grass tufts
// at its two ends settle it into the lawn.
namespace SampleData {

namespace {

std::string BedSceneXml(int bed) {
    std::string xml =
        "<?xml version=\"1.0\" ?>\n<FormatInfo Format=\"TLevelHierarchy\" MajorVersion=\"1\" "
        "MinorVersion=\"0\" />\n<Shapes>\n    <Shape" +
        Attr("str_id", BedSceneName(bed)) + " item_type=\"0\" layer_idx=\"3\" id=\"0\" x=\"0\"" +
        " y=\"0\">\n        <SubShapes>\n";
    // Tufts at the foot of the bed's two ends (the bed stands on its foot),
    // a different pair for each bed.
    const float sides[] = {-72.0f, 72.0f};
    for (int i = 0; i < 2; ++i) {
        xml += "            <Shape" + Attr("str_id", "grass_" + Num(1 + (bed + i) % 3)) +
               " item_type=\"0\" layer_idx=\"3\"" + Attr("id", Num(i + 1)) +
               Attr("x", Num(sides[i])) + Attr("y", "0") + " draw_priority=\"1\" />\n";
    }
    return xml + "        </SubShapes>\n    </Shape>\n</Shapes>\n";
}

}  // namespace

std::string BedSceneName(int bed) {
    return "garden_bed_" + Num(bed);
}

bool MakeGardenBeds(OutputFolder& output, std::string& error) {
    for (int bed = 0; bed < kGardenBeds; ++bed) {
        if (!output.Write("data/levels/" + BedSceneName(bed) + ".lvl", BedSceneXml(bed))) {
            error = output.Error();
            return false;
        }
    }
    return true;
}

}  // namespace SampleData
