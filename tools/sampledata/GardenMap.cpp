#include <cmath>
#include <string>

#include "Garden.h"

// properties/map.xml: forty lands along a winding path through four valleys
// of ten, the bottom bar's buttons, the garden slots and the map's moving
// decorations. Each valley lays its lands in two rows, the second walked
// back, so the path snakes; the valleys follow each other clockwise.
namespace SampleData {

namespace {

constexpr int kLandCount = 40;
constexpr int kLandsPerValley = 10;
constexpr int kPlotWidth = 64;
constexpr int kPlotHeight = 48;
constexpr int kColumnStep = 70;  // more than a plot's width: plots never overlap
constexpr int kRowStep = 100;    // more than a plot's height plus the path's swing
constexpr int kSwing = 18;
// The starter bed and the slots levels open; their ids count up from 0.
constexpr int kGardenSlots = 8;

struct Origin {
    int x, y;
};
constexpr Origin kValleys[4] = {{40, 40}, {420, 40}, {420, 280}, {40, 280}};

std::string Attr(const char* name, int value) {
    return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

struct LandPlace {
    int x, y;
};

LandPlace PlaceOf(int index) {
    const Origin& valley = kValleys[index / kLandsPerValley];
    const int inValley = index % kLandsPerValley;
    const int row = inValley / 5;
    const int column = row == 0 ? inValley % 5 : 4 - inValley % 5;
    const int swing = static_cast<int>(std::lround(kSwing * std::sin(column * 1.2 + row)));
    return {valley.x + column * kColumnStep, valley.y + row * kRowStep + swing};
}

std::string ButtonsXml() {
    struct Button {
        int id, x, y;
        const char* text;
    };
    const Button buttons[] = {{0, 130, 548, "IDS_PLAY"},
                              {1, 10, 8, "IDS_MENU"},
                              {2, 20, 488, "IDS_MAP_SHOP"},
                              {3, 150, 488, "IDS_CANCEL"},
                              {4, 768, 6, nullptr}};
    std::string xml;
    for (const Button& b : buttons) {
        xml += "  <button" + Attr("id", b.id) + Attr("x", b.x) + Attr("y", b.y);
        if (b.text != nullptr) {
            xml += std::string(" text=\"") + b.text + "\"";
        }
        xml += "/>\n";
    }
    return xml;
}

std::string LandsXml() {
    std::string lands = "  <lands>\n", lights = "  <lights>\n";
    for (int k = 0; k < kLandCount; ++k) {
        const LandPlace p = PlaceOf(k);
        lands += "    <land" + Attr("id", k + 1) + Attr("lvl_idx", k) + Attr("x", p.x) +
                 Attr("y", p.y) + Attr("ux", p.x) + Attr("uy", p.y) + " tpos=\"" +
                 std::to_string(p.x + kPlotWidth / 3) + "," +
                 std::to_string(p.y + kPlotHeight * 2 / 3) + ";" +
                 std::to_string(p.x + kPlotWidth * 2 / 3) + "," +
                 std::to_string(p.y + kPlotHeight * 3 / 4) + "\"/>\n";
        // The light is a rim 6 pixels wider than the plot on every side.
        lights += "    <light" + Attr("x", p.x - 6) + Attr("y", p.y - 6) + "/>\n";
    }
    return lands + "  </lands>\n" + lights + "  </lights>\n";
}

std::string SlotsXml() {
    // Along the gap between the upper and lower valleys.
    std::string xml = "  <up_pos>\n";
    for (int id = 0; id < kGardenSlots; ++id) {
        xml += "    <pos" + Attr("id", id) + Attr("x", 60 + id * 95) + Attr("y", 245) + "/>\n";
    }
    return xml + "  </up_pos>\n";
}

std::string AnimationsXml() {
    // A balloon crossing the sky once every 1200 updates, and sparkles on
    // the river of two valleys.
    return "  <animations>\n"
           "    <animation><pos>0,-60,120,1200,860,60</pos><z>0,0</z><size>0,1,1</size>"
           "<rot>0,0</rot><img>0,Map_Screen_balloon,1,1</img><frames>0,0</frames>"
           "<delay>0,1</delay></animation>\n"
           "    <lightspot img=\"Map_Screen_water\" v=\"210,232,330,228\"/>\n"
           "    <lightspot img=\"Map_Screen_water1\" v=\"600,470,700,462\"/>\n"
           "  </animations>\n";
}

}  // namespace

bool MakeGardenMap(OutputFolder& output, std::string& error) {
    const std::string xml = "<root luc=\"-1\">\n" + ButtonsXml() + LandsXml() + SlotsXml() +
                            AnimationsXml() + "</root>\n";
    if (!output.Write("properties/map.xml", xml)) {
        error = output.Error();
        return false;
    }
    return true;
}

}  // namespace SampleData
