// The keyframe files of the five bushes: flowers that nod and leaves that
// sway over each bush's picture (100 x 88), in pixels from its top-left
// corner and in update ticks of 0.01 s.

#include <string>
#include <vector>

#include "Garden.h"

namespace SampleData {

namespace {

constexpr int kBushCount = 5;
// The places below were laid out on a bush of 160 x 140; the bushes are five
// eighths of that size, small enough to stand where two levels' views meet.
constexpr float kBushScale = 0.625f;

// One moving part: its picture, where it hangs, how far it swings (radians)
// and in how many ticks, and where in the swing it starts.
struct BushPart {
    std::string image;
    float x, y;
    float swing;
    int period;
    int start;
};

// A loop of the period: rest, swing one way, back, swing the other way and
// back, the part dropping a pixel while it leans. Parts start at different
// quarters of their swing so that a bush never moves in step.
std::string AnimationXml(const BushPart& part) {
    const int quarter = part.period / 4;
    const int firstQuarter = (part.start / quarter) % 4;
    const float angles[4] = {0.0f, part.swing, 0.0f, -part.swing};
    std::string rot;
    std::string pos;
    for (int i = 0; i <= 4; ++i) {
        const float angle = angles[(firstQuarter + i) % 4];
        const std::string tick = Num(i * quarter);
        const std::string comma = i == 0 ? "" : ",";
        rot += comma + tick + "," + Num(angle);
        pos += comma + tick + "," + Num(part.x) + "," + Num(part.y + (angle == 0.0f ? 0 : 1));
    }
    return "<animation>\n  <pos>" + pos + "</pos>\n  <z>0,1</z>\n  <size>0,1,1</size>\n  <rot>" +
           rot + "</rot>\n  <img>0," + part.image + ",1,1</img>\n  <frames>0,0</frames>\n" +
           "  <delay>0,100</delay>\n</animation>\n";
}

std::string Two(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Flowers on the crown nod slowly and far; leaves at its rim sway quickly
// and little. Names follow the bush's pictures: bN_fl_* flowers and bN_li_*
// leaves (bush 4 has bN_list_* leaves and no flowers, bush 5 only leaves).
std::vector<BushPart> BushParts(int bush) {
    struct Counts {
        int flowers;
        int leaves;
        const char* leafName;
    };
    const Counts counts[kBushCount] = {
        {5, 6, "li"}, {3, 5, "li"}, {3, 7, "li"}, {0, 8, "list"}, {0, 16, "li"}};
    const Counts& c = counts[bush - 1];
    const std::string prefix = "b" + std::to_string(bush) + "_";
    std::vector<BushPart> parts;
    for (int i = 0; i < c.leaves; ++i) {
        // Around the crown's rim, left to right and back along the top.
        const float t = (i + 0.5f) / c.leaves;
        const float x = 6.0f + 112.0f * t;
        const float y =
            30.0f + 60.0f * (t < 0.5f ? 1.0f - 2.0f * t : 2.0f * t - 1.0f) * 0.6f + (i % 2) * 14.0f;
        parts.push_back({prefix + c.leafName + "_" + Two(i + 1), x * kBushScale, y * kBushScale,
                         0.12f + 0.02f * (i % 3), 120 + 20 * (i % 3), 37 * i});
    }
    for (int i = 0; i < c.flowers; ++i) {
        const float x = 24.0f + 100.0f * (i + 0.5f) / c.flowers;
        const float y = 14.0f + 18.0f * (i % 2);
        parts.push_back({prefix + "fl_" + Two(i + 1), x * kBushScale, y * kBushScale, 0.22f,
                         240 + 40 * (i % 2), 61 * i});
    }
    return parts;
}

}  // namespace

bool MakeGardenBushes(OutputFolder& output, std::string& error) {
    for (int bush = 1; bush <= kBushCount; ++bush) {
        std::string xml = "<?xml version=\"1.0\" ?>\n";
        for (const BushPart& part : BushParts(bush)) {
            xml += AnimationXml(part);
        }
        if (!output.Write("properties/bush" + std::to_string(bush) + ".xml", xml)) {
            error = output.Error();
            return false;
        }
    }
    return true;
}

}  // namespace SampleData
