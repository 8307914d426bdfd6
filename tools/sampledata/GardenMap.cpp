#include "GardenMap.h"

#include <cmath>
#include <string>

#include "Garden.h"
#include "XmlText.h"

// properties/map.xml: forty lands along a winding path through four valleys
// of ten, the bottom bar's buttons, the garden slots and the map's moving
// decorations. Each valley holds two rows of five lands walked column by
// column, down and up in turn, so the path zigzags; the valleys follow each
// other clockwise, each entered on the side nearest the one before.
namespace SampleData {

namespace {

constexpr int kLandsPerValley = 10;
constexpr int kColumnStep = 70;  // more than a plot's width: plots never overlap
constexpr int kRowStep = 100;    // more than a plot's height plus the path's swing
constexpr int kSwing = 18;

// A valley's corner, its walking direction, the step between its two rows
// and how far the path swings them. The upper right valley lies below the
// railway across the map's top right, so its rows are closer and straight.
struct Valley {
    int x, y;
    bool leftToRight;
    int rowStep;
    int swing;
};
constexpr Valley kValleys[4] = {{40, 40, true, kRowStep, kSwing},
                                {420, 104, true, 54, 0},
                                {420, 280, false, kRowStep, kSwing},
                                {40, 280, false, kRowStep, kSwing}};

std::string ButtonsXml() {
    struct Button {
        int id, x, y;
        const char* text;
    };
    const Button buttons[] = {{0, 130, 548, "IDS_PLAY"},
                              {1, 4, 2, "IDS_MENU"},
                              {2, 20, 488, "IDS_MAP_SHOP"},
                              {3, 150, 488, "IDS_CANCEL"},
                              {4, 758, 6, nullptr}};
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
    for (int k = 0; k < kMapLandCount; ++k) {
        const MapPlace p = MapLandPlace(k);
        lands += "    <land" + Attr("id", k + 1) + Attr("lvl_idx", k) + Attr("x", p.x) +
                 Attr("y", p.y) + Attr("ux", p.x) + Attr("uy", p.y) + " tpos=\"" +
                 std::to_string(p.x + kMapPlotWidth / 3) + "," +
                 std::to_string(p.y + kMapPlotHeight * 2 / 3) + ";" +
                 std::to_string(p.x + kMapPlotWidth * 2 / 3) + "," +
                 std::to_string(p.y + kMapPlotHeight * 3 / 4) + "\"/>\n";
        // The light is a rim 6 pixels wider than the plot on every side.
        lights += "    <light" + Attr("x", p.x - 6) + Attr("y", p.y - 6) + "/>\n";
    }
    return lands + "  </lands>\n" + lights + "  </lights>\n";
}

std::string SlotsXml() {
    // Along the gap between the upper and lower valleys.
    std::string xml = "  <up_pos>\n";
    for (int id = 0; id < kMapGardenSlots; ++id) {
        const MapPlace p = MapSlotPlace(id);
        xml += "    <pos" + Attr("id", id) + Attr("x", p.x) + Attr("y", p.y) + "/>\n";
    }
    return xml + "  </up_pos>\n";
}

std::string AnimationsXml() {
    // A balloon crossing the sky once every 1200 updates, and sparkles on
    // the two ponds below the lower valleys.
    return "  <animations>\n"
           "    <animation><pos>0,-60,120,1200,860,60</pos><z>0,0</z><size>0,1,1</size>"
           "<rot>0,0</rot><img>0,Map_Screen_balloon,1,1</img><frames>0,0</frames>"
           "<delay>0,1</delay></animation>\n"
           "    <lightspot img=\"Map_Screen_water\" v=\"160,470\"/>\n"
           "    <lightspot img=\"Map_Screen_water1\" v=\"440,474\"/>\n"
           "  </animations>\n";
}

}  // namespace

MapPlace MapLandPlace(int index) {
    const Valley& valley = kValleys[index / kLandsPerValley % 4];
    const int inValley = index % kLandsPerValley;
    const int step = inValley / 2;
    const int column = valley.leftToRight ? step : 4 - step;
    // Down then up in turn, so consecutive lands stay close.
    const int row = (inValley % 2) ^ (step % 2);
    const int swing = static_cast<int>(std::lround(valley.swing * std::sin(column * 1.2 + row)));
    return {valley.x + column * kColumnStep, valley.y + row * valley.rowStep + swing};
}

MapPlace MapSlotPlace(int id) {
    return {45 + id * 64, kMapGardenY};
}

int OpenedGardenSlot(int globalLevel) {
    // Every fourth level opens the next slot, all but the starter bed's.
    constexpr int kSlots[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11};
    if (globalLevel < 0 || globalLevel >= kMapLandCount || globalLevel % 4 != 3) {
        return -1;
    }
    return kSlots[globalLevel / 4];
}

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
