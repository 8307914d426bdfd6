// Pictures of the tree item and the falling items: the climate gauges, the
// manure glow that tiles sideways, leaves that flutter as they fall and the
// golden and money leaves.

#include <algorithm>
#include <cmath>

#include "Recipes.h"

namespace SampleData {

namespace {


const Rgba kGlass = Hex(0xDDEEFF, 0.35f);
const Rgba kGlassRim = Hex(0x4A5A6A);

// A glass tube of the gauge from y0 to y1, centred, with a rim and a light
// streak down its left side.
void DrawGlassTube(Canvas& c, const Shape& tube) {
    const float w = c.Width();
    c.Fill(Grow(tube, 1.2f), WithAlpha(kGlassRim, 0.9f));
    c.Fill(tube, kGlass);
    c.Fill(Intersect(tube, RoundBox(w * 0.3f, -4, w * 0.1f, c.Height() + 8.0f, w * 0.05f)),
           Hex(0xFFFFFF, 0.55f));
}

// part=top: the rounded cap with a brass ring; part=middle: a piece of
// empty tube; part=scale: the tube filled with coloured liquid over its whole
// height and the bulb at its foot, so that its lower part shows a level;
// part=mark: the line that marks a limit across the tube.
void Gauge(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const std::string part = a.Text("part", "middle");
    const float left = w * 0.22f, tubeWidth = w * 0.56f;
    if (part == "top") {
        const Shape tube = RoundBox(left, 6, tubeWidth, h + tubeWidth, tubeWidth / 2);
        DrawGlassTube(c, tube);
        const Shape ring = RoundBox(left - 2, 1, tubeWidth + 4, 5, 2);
        c.Fill(ring, Shaded(ring, Hex(0xC9A227), 2, 0.6f));
    } else if (part == "middle") {
        DrawGlassTube(c, RoundBox(left, -4, tubeWidth, h + 8, 1));
    } else if (part == "scale") {
        const Rgba liquid = a.Colour("colour", Hex(0xE8334A));
        const float bulbRadius = w * 0.45f;
        const Shape tube = Union(RoundBox(left, -4, tubeWidth, h, 1),
                                 Circle(w / 2, h - bulbRadius - 1, bulbRadius));
        DrawGlassTube(c, tube);
        const Shape column = Union(RoundBox(left + 3, -4, tubeWidth - 6, h, 1),
                                   Circle(w / 2, h - bulbRadius - 1, bulbRadius - 3));
        c.Fill(column, [&](float x, float y, float d) {
            const Rgba deep = Mix(Lighten(liquid, 0.25f), Lighten(liquid, -0.2f), y / h);
            return Shaded(column, deep, tubeWidth * 0.4f, 0.5f)(x, y, d);
        });
        // Ticks every tenth of the scale on the right of the tube.
        for (int tick = 1; tick < 10; ++tick) {
            const float y = (h - 2 * bulbRadius) * tick / 10.0f;
            c.Fill(RoundBox(left + tubeWidth - 4, y, 3, 1.2f, 0.5f), Hex(0xFFFFFF, 0.8f));
        }
    } else {
        const Shape line = RoundBox(0.5f, 0.5f, w - 1, h - 1, (h - 1) / 2);
        c.Fill(Grow(line, 0.6f), Hex(0x2B1B0E));
        c.Fill(line, Hex(0xFFF2B0));
    }
}

// A band of warm light that repeats exactly every picture width: waves whose
// periods divide the width, brightest at the foot where the glow meets the
// ground.
void GlowBand(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const Rgba warm = a.Colour("colour", Hex(0xFFC24A));
    const Shape whole = RoundBox(-8, -8, w + 16, h + 16, 0);
    c.Fill(whole, [&](float x, float y, float) {
        const float u = x / w;
        const float waves = 0.55f + 0.2f * std::sin(kTurn * (2 * u + y / h * 0.5f)) +
                            0.15f * std::sin(kTurn * (5 * u - y / h)) +
                            0.1f * std::sin(kTurn * (9 * u + 0.3f));
        const float rise = std::clamp((y / h - 0.55f) / 0.45f, 0.0f, 1.0f);
        const float bright = std::clamp(waves * rise * rise * 1.3f, 0.0f, 1.0f);
        return Rgba{warm.r * bright, warm.g * bright, warm.b * bright, 1.0f};
    });
    // Sparkles on a grid that repeats with the picture.
    for (int i = 0; i < 6; ++i) {
        const float x = w * (i + 0.5f) / 6.0f;
        const float y = h * (0.78f + 0.15f * std::sin(i * 2.1f));
        DrawSoftGlow(c, x, y, h * 0.06f, Hex(0xFFF6C8, 0.9f));
    }
}

// A leaf tumbling about its midrib as it falls: over the strip's cels it
// turns its face away, shows its lighter underside and comes back, swaying a
// little. The last cel shows it flat, face up: the look of a caught leaf.
// kind=gold gilds it and adds a glint, kind=money puts a coin on it.
void FlutterLeaf(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const float phase = kTurn * (a.frame + 1) / static_cast<float>(std::max(1, a.frames));
    const float facing = std::cos(phase);
    const float sway = 0.05f * std::sin(phase);
    const float cx = w / 2, cy = h / 2;
    const auto turn = [&](Point p) {
        const float s = std::sin(sway * kTurn), co = std::cos(sway * kTurn);
        return Point{cx + (p.x - cx) * co - (p.y - cy) * s, cy + (p.x - cx) * s + (p.y - cy) * co};
    };
    const Point base = turn({w * 0.16f, h * 0.56f}), tip = turn({w * 0.94f, h * 0.44f});
    const float width = h * 0.66f * std::max(0.14f, std::fabs(facing));
    const std::string kind = a.Text("kind");
    Rgba colour = a.Colour("colour", Hex(0x5DB53F));
    if (facing < 0) {
        colour = Lighten(colour, 0.25f);
    }
    const Shape blade = LeafBlade(base, tip, width);
    c.Fill(Capsule(turn({2, h * 0.6f}), base, 1.2f, 1.0f), Hex(0x5B7A2A));
    c.Shadow(blade, 1, 1.5f, 1.5f, 0.2f);
    c.Fill(blade, [&](float x, float y, float d) {
        Rgba shade = Lighten(colour, (ValueNoise(x / 6, y / 6, a.seed) - 0.5f) * 0.15f);
        if (kind == "gold") {
            shade = Mix(shade, Hex(0xFFF3A0), std::clamp(0.6f - (y / h), 0.0f, 0.6f));
        }
        return Shaded(blade, shade, width * 0.35f, kind == "gold" ? 0.6f : 0.15f)(x, y, d);
    });
    c.Fill(Intersect(blade, Capsule(base, tip, 0.7f, 0.3f)),
           WithAlpha(Lighten(colour, 0.3f), 0.8f));
    if (facing < 0.5f) {
        return;  // the marks show only while the face is turned up
    }
    const Point middle{(base.x + tip.x) / 2, (base.y + tip.y) / 2};
    if (kind == "gold") {
        c.Fill(Star(middle.x + w * 0.12f, middle.y - h * 0.12f, h * 0.2f, h * 0.06f, 4),
               Hex(0xFFFFFF, 0.9f));
    } else if (kind == "money") {
        const float r = h * 0.22f * facing;
        const Shape coin = Circle(middle.x, middle.y, r);
        c.Fill(Grow(coin, 0.8f), Hex(0x8A6A10));
        c.Fill(coin, Shaded(coin, Hex(0xF2C230), r * 0.5f, 0.6f));
        c.Fill(
            Capsule({middle.x, middle.y - r * 0.55f}, {middle.x, middle.y + r * 0.55f}, 0.7f, 0.7f),
            Hex(0x8A6A10));
    }
}

}  // namespace

void AddGaugeRecipes(RecipeBook& book) {
    book["gauge"] = Gauge;
    book["glowband"] = GlowBand;
    book["flutterleaf"] = FlutterLeaf;
}

}  // namespace SampleData
