// The falling item kinds and the small scene of each: the picture the item
// shows and the sparkles that run around its outline.

#include <string>
#include <vector>

#include "Garden.h"
#include "XmlText.h"

namespace SampleData {

namespace {

}  // namespace

// The scene's root shows the look; each sparkle is a particle item under it,
// drawn just above the picture.
std::string SparkleSceneXml(const std::string& look, const std::vector<const char*>& sparkles) {
    std::string xml =
        "<?xml version=\"1.0\" ?>\n<FormatInfo Format=\"TLevelHierarchy\" MajorVersion=\"1\" "
        "MinorVersion=\"0\" />\n<Shapes>\n    <Shape" +
        Attr("str_id", look) + " item_type=\"0\" layer_idx=\"3\" id=\"0\" x=\"0\" y=\"0\"";
    if (sparkles.empty()) {
        return xml + " />\n</Shapes>\n";
    }
    xml += ">\n        <SubShapes>\n";
    int id = 1;
    for (const char* sparkle : sparkles) {
        xml += "            <Shape" + Attr("str_id", sparkle) + " item_type=\"5\" layer_idx=\"3\"" +
               Attr("id", Num(id)) + Attr("x", Num(8 * (id % 2 == 0 ? id : -id))) +
               " y=\"0\" draw_priority=\"1\" />\n";
        ++id;
    }
    return xml + "        </SubShapes>\n    </Shape>\n</Shapes>\n";
}

// Plain leaves first, one look per fruit tree; the sprays show the bundle of
// their count; the bonus is the single leaf bundle.
const std::vector<FallingKind>& GardenFallingKinds() {
    static const std::vector<FallingKind> kinds = {
        {"leaf", 0, "leaf_down_apple", {}},
        {"spray_2", 1, "leaf_inc3", {"LeafTail", "LeafTail"}},
        {"spray_4", 2, "leaf_inc5", {"LeafTail", "LeafTail", "hilite"}},
        {"spray_6", 3, "leaf_inc7", {"LeafTail", "LeafTail", "hilite", "hilite"}},
        {"golden_leaf", 4, "leaf_down_golden", {"FruitSparkle", "hilite", "FruitSparkle"}},
        {"money_leaf", 5, "leaf_down_money", {"hilite", "FruitSparkle", "BonusLeaf"}},
        {"bonus", 6, "leaf_inc", {"BonusLeaf", "BonusLeaf"}},
        {"leaf_cherry", 0, "leaf_down_cherry", {}},
        {"leaf_pear", 0, "leaf_down_pear", {}},
        {"leaf_orange", 0, "leaf_down_orange", {}},
        {"leaf_wine", 0, "leaf_down_wine", {}},
    };
    return kinds;
}

std::string FallingSceneFile(const FallingKind& kind) {
    return std::string("fall_") + kind.name + ".lvl";
}

bool MakeGardenFallingScenes(OutputFolder& output, std::string& error) {
    for (const FallingKind& kind : GardenFallingKinds()) {
        if (!output.Write("data/levels/" + FallingSceneFile(kind),
                          SparkleSceneXml(kind.look, kind.sparkles))) {
            error = output.Error();
            return false;
        }
    }
    return true;
}

}  // namespace SampleData
