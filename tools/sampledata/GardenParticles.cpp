#include <cstdint>
#include <string>
#include <vector>

#include "Garden.h"
#include "XmlText.h"

namespace SampleData {

namespace {

// One emitter's settings. Emitters step 100 times a second: lives are in
// steps, speeds in pixels per step, angles in degrees (90 points down), and
// a range min..max is drawn from its lower half. Colours are 0xAARRGGBB.
struct Emitter {
    int partpersec = 0;  // 0: the effect only bursts when asked
    int lifemin = 50, lifemax = 100;
    float rotangle = 0;
    int emitangle = 360, emitradius = 0;
    float speedmin = 0, speedmax = 0;
    float acccoefmin = 1, acccoefmax = 1;  // per-step velocity factors
    float sizestart = 1, sizeend = 1;
    float rotend = 0;
    uint32_t colorstart = 0xFFFFFFFF, colorend = 0x00FFFFFF;
};

struct Effect {
    const char* name;
    const char* image;  // a picture of the "Particles" group
    int blendMode;      // 0 normal, 1 additive
    Emitter emitter;
};

Emitter GlowEmitter(int perSecond, int radius, uint32_t colour) {
    Emitter e;
    e.partpersec = perSecond;
    e.emitradius = radius;
    e.lifemin = 40;
    e.lifemax = 120;
    e.speedmin = 0.2f;
    e.speedmax = 0.9f;
    e.acccoefmin = 0.98f;
    e.sizestart = 0.7f;
    e.sizeend = 0.1f;
    e.colorstart = colour;
    e.colorend = colour & 0x00FFFFFF;
    return e;
}

Emitter Rising(int perSecond, int radius, int spread, uint32_t from, uint32_t to) {
    Emitter e = GlowEmitter(perSecond, radius, from);
    e.rotangle = 270.0f - static_cast<float>(spread) / 2;
    e.emitangle = spread;
    e.colorend = to;
    e.sizestart = 0.5f;
    e.sizeend = 1.1f;
    e.lifemax = 180;
    return e;
}

Emitter Burst(uint32_t from, uint32_t to) {
    Emitter e = GlowEmitter(0, 6, from);
    e.speedmin = 1.0f;
    e.speedmax = 6.0f;
    e.acccoefmin = 0.94f;
    e.acccoefmax = 0.99f;
    e.colorend = to;
    e.rotend = 3.0f;
    return e;
}

Emitter Drift(int perSecond, int radius, uint32_t colour) {
    Emitter e = GlowEmitter(perSecond, radius, colour);
    e.lifemin = 200;
    e.lifemax = 500;
    e.speedmin = 0.05f;
    e.speedmax = 0.3f;
    e.acccoefmin = 1.0f;
    e.sizestart = 0.3f;
    e.sizeend = 0.5f;
    return e;
}

// The loading screen's new-record fireworks: big golden stars fading to pink,
// burst a few at a time all over the result picture.
Emitter Celebration() {
    Emitter e = Burst(0xFFFFF070, 0x00FF5090);
    e.lifemin = 60;
    e.lifemax = 130;
    e.speedmin = 1.5f;
    e.speedmax = 5.0f;
    e.sizestart = 1.3f;
    e.sizeend = 0.3f;
    return e;
}

// Templates 0, 1 and 2 come first: the play screen takes 1 (a falling
// fruit's sparkle) and 2 (the harvest burst) by position.
const std::vector<Effect>& Effects() {
    static const std::vector<Effect> effects = {
        {"hilite", "IMAGE_STAR", 1, GlowEmitter(20, 40, 0xFFFFF0B0)},
        {"FruitSparkle", "IMAGE_star1", 1, GlowEmitter(25, 10, 0xFFFFE080)},
        {"FruitGather", "IMAGE_star2", 1, Burst(0xFFFFD040, 0x00FF8020)},
        {"AntiPest", "IMAGE_antipest_particle", 1, Rising(30, 80, 60, 0xC0A0FFA0, 0x00A0FFA0)},
        {"AntiPest_clouds", "IMAGE_antipest1_part", 0, Drift(12, 120, 0x9080E0A0)},
        {"AntiPest_stars", "IMAGE_star1", 1, GlowEmitter(20, 100, 0xFFFFFFC0)},
        {"BonusLeaf", "IMAGE_bonus_spray_particle", 1, Rising(40, 20, 90, 0xFFB0FF60, 0x0060C040)},
        {"Bubbles", "IMAGE_bubble_particle", 0, Rising(15, 30, 40, 0xD0FFFFFF, 0x00FFFFFF)},
        {"Combo", "IMAGE_STAR", 1, Celebration()},
        {"Current_level", "IMAGE_PARTICLE", 1, GlowEmitter(30, 30, 0xFFFFFFA0)},
        {"Hearts", "IMAGE_HEART", 0, Rising(6, 20, 20, 0xFFFF6080, 0x00FF6080)},
        {"LeafTail", "IMAGE_leaf_inc_particle_1", 1, GlowEmitter(50, 4, 0xFFC0FF80)},
        {"ScoreBar", "IMAGE_PARTICLE", 1, Rising(40, 20, 30, 0xFFFFFFFF, 0x00FFE060)},
        {kPollenEffect, "IMAGE_PARTICLE", 1, Drift(8, 200, 0x80FFF8C0)},
        {kFirefliesEffect, "IMAGE_star2", 1, Drift(10, 220, 0xFFE8FF70)},
    };
    return effects;
}

std::string EmitterXml(const Emitter& e) {
    return "        <emitter" + Attr("partpersec", Num(e.partpersec)) +
           Attr("lifemin", Num(e.lifemin)) + Attr("lifemax", Num(e.lifemax)) +
           Attr("rotangle", Num(e.rotangle)) + Attr("emitangle", Num(e.emitangle)) +
           Attr("emitradius", Num(e.emitradius)) + Attr("speedmin", Num(e.speedmin)) +
           Attr("speedmax", Num(e.speedmax)) + Attr("acccoefmin", Num(e.acccoefmin)) +
           Attr("acccoefmax", Num(e.acccoefmax)) + Attr("sizestart", Num(e.sizestart)) +
           Attr("sizeend", Num(e.sizeend)) + Attr("rotend", Num(e.rotend)) +
           Attr("colorstart", std::to_string(e.colorstart)) +
           Attr("colorend", std::to_string(e.colorend)) + " />\n";
}

}  // namespace

bool MakeGardenParticles(OutputFolder& output, std::string& error) {
    std::string xml = "<?xml version=\"1.0\" ?>\n<root>\n";
    for (const Effect& effect : Effects()) {
        xml += "    <particle_system" + Attr("name", effect.name) + Attr("img", effect.image) +
               Attr("blend_mode", Num(effect.blendMode)) + ">\n" + EmitterXml(effect.emitter) +
               "    </particle_system>\n";
    }
    xml += "</root>\n";
    if (!output.Write("properties/particles.xml", xml)) {
        error = output.Error();
        return false;
    }
    return true;
}

}  // namespace SampleData
