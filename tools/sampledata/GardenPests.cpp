#include <string>

#include "Garden.h"

namespace SampleData {

namespace {

constexpr int kRunsOn = 0, kOnce = 1, kRepeats = 3;

std::string Entry(const std::string& name, float pivotX, float pivotY, const std::string& anims) {
    return "    <Image image_id=\"" + name + "\" img_off_x=\"" + Num(pivotX) + "\" img_off_y=\"" +
           Num(pivotY) + "\">\n" + anims + "    </Image>\n";
}

}  // namespace

std::string PestImageXml(const std::string& name, const PictureRule& rule) {
    const int last = rule.frames - 1;
    const float midX = rule.width / 2.0f;
    const float midY = rule.height / 2.0f;
    // The crawlers, the locust and the raven: every strip plays whole, the
    // moves and the eating repeat, jumps, take-offs, landings and deaths
    // play once.
    if (name == "worm_eat" || name == "worm_move" || name == "larva_eat" || name == "larva_move" ||
        name == "locusts" || name == "raven_thiefs" || name == "raven_go" || name == "raven_fly") {
        return Entry(name, midX, midY, AnimXml(0, kRepeats, 0, last));
    }
    if (name == "locust_jump" || name == "raven_ups" || name == "raven_downs" ||
        name == "pest_death" || name == "raven_death") {
        return Entry(name, midX, midY, AnimXml(0, kOnce, 0, last));
    }
    // The devices stand on their foot. A watering device's eight cels run
    // idle, start, water and stop; a lamp's two are off and on; a
    // scarecrow's four are idle and scaring.
    if (StartsWith(name, "watering_device_lvl") && rule.frames == 8) {
        return Entry(name, midX, static_cast<float>(rule.height),
                     AnimXml(0, kRepeats, 0, 1) + AnimXml(1, kOnce, 2, 3) +
                         AnimXml(2, kRepeats, 4, 5) + AnimXml(3, kOnce, 6, 7));
    }
    if (StartsWith(name, "heating_lamp_lvl") && rule.frames == 2) {
        return Entry(name, midX, static_cast<float>(rule.height),
                     AnimXml(0, kRunsOn, 0, 0) + AnimXml(1, kRunsOn, 1, 1));
    }
    if (StartsWith(name, "anti_bird_") && rule.frames == 4) {
        return Entry(name, midX, static_cast<float>(rule.height),
                     AnimXml(0, kRepeats, 0, 1) + AnimXml(1, kOnce, 2, 3));
    }
    // A glass drop shows its one cel as the animation its fall follows.
    if (name == "rain_glass") {
        return Entry(name, midX, midY, AnimXml(0, kRunsOn, 0, 0));
    }
    return "";
}

}  // namespace SampleData
