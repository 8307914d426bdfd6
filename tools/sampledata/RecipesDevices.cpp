// The climate devices and tools of the play screen and the shops, by kind
// ("kind=watering|lamp|bird|spray|manure") and level (the name's last
// number): what each picture shows says what the shop calls it. Watering:
// a watering can, a sprinkler, a rain maker; lamps: a heating lamp, a sun
// lamp, a greenhouse heater; a scarecrow. A strip's cels show the device at
// work: a watering device's eight idle, start, water and stop; a lamp's two
// off and on; a scarecrow's four idle and scaring. Names with "silh_" draw
// the dark silhouette of a device not yet bought.

#include <algorithm>
#include <cmath>

#include "Recipes.h"

namespace SampleData {

namespace {

// The device stands in a box of 4 : 5 centred in the picture, its foot on the
// box's bottom; Xof and Yof give a point of the box by fractions.
struct DeviceBox {
    float x, y, w, h;
    float Xof(float t) const { return x + w * t; }
    float Yof(float t) const { return y + h * t; }
    Point At(float tx, float ty) const { return {Xof(tx), Yof(ty)}; }
};

DeviceBox BoxIn(const Canvas& c) {
    const float h = std::min(static_cast<float>(c.Height()), c.Width() / 0.8f);
    const float w = h * 0.8f;
    return {(c.Width() - w) / 2, static_cast<float>(c.Height()) - h, w, h};
}

void Paint3d(Canvas& c, const Shape& s, Rgba colour, float bevel) {
    c.Fill(Grow(s, 0.7f), Lighten(colour, -0.5f));
    c.Fill(s, Shaded(s, colour, bevel, 0.45f));
}

void GroundShadow(Canvas& c, const DeviceBox& b, float width) {
    c.Shadow(Ellipse(b.Xof(0.5f), b.Yof(0.97f), b.w * width, b.h * 0.025f), 0, 0, 2.5f, 0.35f);
}

// Water in flight: a fan of drops from a point, thicker and longer while the
// device waters (stage 2) than while it starts or stops.
void Drops(Canvas& c, Point from, float dx, float dy, int stage, int frame, float size) {
    if (stage == 0) {
        return;
    }
    const int count = stage == 2 ? 9 : 4;
    const float reach = stage == 2 ? 1.0f : 0.5f;
    for (int i = 0; i < count; ++i) {
        const float t = (i + 0.5f + 0.5f * (frame % 2)) / count;
        const float spread = (i % 3 - 1) * 0.22f;
        const Point p{from.x + dx * t * reach + spread * dy * t, from.y + dy * t * reach};
        c.Fill(Ellipse(p.x, p.y, size * 0.55f, size), Hex(0x8FD3F7, 0.9f));
        c.Fill(Circle(p.x - size * 0.15f, p.y - size * 0.35f, size * 0.22f), Hex(0xFFFFFF, 0.9f));
    }
}

// Level 0: a green watering can on the ground, its spout up to the left with
// a rose that sprinkles.
void WateringCan(Canvas& c, const DeviceBox& b, int stage, int frame) {
    GroundShadow(c, b, 0.3f);
    const Rgba tin = Hex(0x3E9B5A);
    const Shape handle = Subtract(Ellipse(b.Xof(0.6f), b.Yof(0.6f), b.w * 0.2f, b.h * 0.2f),
                                  Ellipse(b.Xof(0.6f), b.Yof(0.6f), b.w * 0.13f, b.h * 0.14f));
    Paint3d(c, Intersect(handle, RoundBox(0, 0, c.Width(), b.Yof(0.62f), 0)), Lighten(tin, -0.1f),
            2);
    const Shape spout = Capsule(b.At(0.38f, 0.84f), b.At(0.1f, 0.56f), b.w * 0.06f, b.w * 0.035f);
    Paint3d(c, spout, Lighten(tin, -0.05f), 2);
    const Shape body = RoundBox(b.Xof(0.36f), b.Yof(0.6f), b.w * 0.5f, b.h * 0.37f, b.w * 0.08f);
    Paint3d(c, body, tin, b.w * 0.12f);
    // A brighter rim round the top and a band round the belly.
    c.Fill(Ellipse(b.Xof(0.61f), b.Yof(0.605f), b.w * 0.25f, b.h * 0.03f), Lighten(tin, 0.35f));
    c.Fill(Intersect(body, RoundBox(b.Xof(0.36f), b.Yof(0.78f), b.w * 0.5f, b.h * 0.05f, 1)),
           Lighten(tin, -0.25f));
    const Shape rose = Ellipse(b.Xof(0.09f), b.Yof(0.54f), b.w * 0.07f, b.h * 0.05f);
    Paint3d(c, rose, Hex(0xC9A227), 2);
    for (int i = 0; i < 3; ++i) {
        c.Fill(Circle(b.Xof(0.07f + 0.02f * i), b.Yof(0.54f), b.w * 0.008f + 0.3f), Hex(0x5A4A10));
    }
    Drops(c, b.At(0.06f, 0.57f), -b.w * 0.02f, b.h * 0.38f, stage, frame, b.w * 0.025f + 0.5f);
}

// Level 1: a sprinkler on a short post with a spinning arm that throws water
// to both sides.
void Sprinkler(Canvas& c, const DeviceBox& b, int stage, int frame) {
    GroundShadow(c, b, 0.28f);
    Paint3d(c, Ellipse(b.Xof(0.5f), b.Yof(0.93f), b.w * 0.24f, b.h * 0.05f), Hex(0x6E7F8A), 2);
    Paint3d(c, RoundBox(b.Xof(0.46f), b.Yof(0.5f), b.w * 0.08f, b.h * 0.43f, 2), Hex(0x8A9AA6),
            b.w * 0.04f);
    const float swing = (frame % 2 == 0 ? 1 : -1) * (stage == 0 ? 0.0f : 0.05f);
    const Shape arm =
        Capsule(b.At(0.2f, 0.48f + swing), b.At(0.8f, 0.48f - swing), b.w * 0.035f, b.w * 0.035f);
    Paint3d(c, arm, Hex(0xC9A227), 2);
    Paint3d(c, Circle(b.Xof(0.5f), b.Yof(0.48f), b.w * 0.07f), Hex(0xE0B83A), 3);
    for (float side : {-1.0f, 1.0f}) {
        const Point nozzle = b.At(0.5f + side * 0.3f, 0.48f - side * swing);
        Paint3d(c, Circle(nozzle.x, nozzle.y, b.w * 0.04f), Hex(0x3E9BD6), 2);
        Drops(c, nozzle, side * b.w * 0.2f, b.h * 0.38f, stage, frame, b.w * 0.022f + 0.5f);
    }
}

// Level 2: a little rain cloud on a tall post that rains on the garden.
void RainMaker(Canvas& c, const DeviceBox& b, int stage, int frame) {
    GroundShadow(c, b, 0.22f);
    Paint3d(c, RoundBox(b.Xof(0.47f), b.Yof(0.4f), b.w * 0.06f, b.h * 0.56f, 1.5f), Hex(0x8A6440),
            b.w * 0.03f);
    Paint3d(c, Ellipse(b.Xof(0.5f), b.Yof(0.95f), b.w * 0.16f, b.h * 0.03f), Hex(0x6B4A2E), 1.5f);
    if (stage > 0) {
        // Rain streaks from the cloud's underside.
        for (int i = 0; i < (stage == 2 ? 7 : 3); ++i) {
            const float x = b.Xof(0.22f + 0.09f * i + 0.03f * (frame % 2));
            const float top = b.Yof(0.36f + 0.05f * ((i + frame) % 3));
            c.Fill(Capsule({x, top}, {x - b.w * 0.04f, top + b.h * (stage == 2 ? 0.3f : 0.14f)},
                           b.w * 0.012f + 0.4f, b.w * 0.008f + 0.3f),
                   Hex(0x8FD3F7, 0.9f));
        }
    }
    DrawPuffyCloud(c, b.Xof(0.5f), b.Yof(0.26f), b.w * 0.9f, 17, 1.0f);
    if (stage > 0) {
        // A raining cloud is a darker grey-blue underneath.
        c.Fill(Intersect(Ellipse(b.Xof(0.5f), b.Yof(0.3f), b.w * 0.42f, b.h * 0.08f),
                         RoundBox(0, b.Yof(0.28f), c.Width(), b.h, 0)),
               Hex(0x9AAFC4, 0.6f));
    }
}

// A pot-bellied iron stove on four legs: a brass-rimmed belly with a round
// grated door, a pipe with a cap; lit, the coals glow through the grate and
// warm air shimmers over the cap. Unlit, the grate still shows dim embers so
// the stove reads as a stove, not as a dark box.
void GreenhouseHeater(Canvas& c, const DeviceBox& b, bool on) {
    const Rgba iron = Hex(0x8C3B2A), brass = Hex(0xD9A441), pipe = Hex(0x6A6A70);
    for (float side : {-1.0f, 1.0f}) {
        Paint3d(c,
                Capsule(b.At(0.5f + side * 0.16f, 0.84f), b.At(0.5f + side * 0.22f, 0.96f),
                        b.w * 0.035f, b.w * 0.03f),
                Hex(0x3A3A3A), 1.5f);
    }
    Paint3d(c, RoundBox(b.Xof(0.56f), b.Yof(0.12f), b.w * 0.11f, b.h * 0.36f, 1.5f), pipe,
            b.w * 0.04f);
    Paint3d(c, RoundBox(b.Xof(0.52f), b.Yof(0.08f), b.w * 0.19f, b.h * 0.05f, 2), Hex(0x4A4A50),
            1.5f);
    if (on) {
        DrawSoftGlow(c, b.Xof(0.5f), b.Yof(0.66f), b.w * 0.5f, Hex(0xFF9A3C, 0.55f));
        for (int i = 0; i < 3; ++i) {
            const float x = b.Xof(0.56f + 0.07f * i);
            c.Fill(Capsule({x, b.Yof(0.06f)}, {x + b.w * 0.04f, b.Yof(-0.04f)}, 1.2f, 0.5f),
                   Hex(0xFFFFFF, 0.45f));
        }
    }
    const Shape belly = Ellipse(b.Xof(0.5f), b.Yof(0.64f), b.w * 0.3f, b.h * 0.22f);
    Paint3d(c, belly, iron, b.w * 0.12f);
    for (float y : {0.47f, 0.81f}) {
        Paint3d(c, RoundBox(b.Xof(0.26f), b.Yof(y), b.w * 0.48f, b.h * 0.045f, 2), brass, 1.5f);
    }
    const Shape door = Circle(b.Xof(0.5f), b.Yof(0.64f), b.w * 0.15f);
    Paint3d(c, Grow(door, b.w * 0.03f), brass, 1.5f);
    c.Fill(
        door,
        on ? RadialGradient(b.Xof(0.5f), b.Yof(0.67f), b.w * 0.16f, Hex(0xFFF3B0), Hex(0xE8602A))
           : RadialGradient(b.Xof(0.5f), b.Yof(0.69f), b.w * 0.16f, Hex(0x8A3A20), Hex(0x2E1C16)));
    for (int i = -1; i <= 1; ++i) {
        const float x = b.Xof(0.5f + i * 0.07f);
        c.Fill(Intersect(door, RoundBox(x - 0.8f, b.Yof(0.5f), 1.6f, b.h * 0.3f, 0.8f)),
               Hex(0x2A2A2A));
    }
}

// Lamps: a heating lamp (a pole with a red hood), a sun lamp (a yellow globe
// in a ring) and a greenhouse heater (a pot-bellied stove, below); each
// glows in its second cel.
void Lamp(Canvas& c, const DeviceBox& b, int level, bool on) {
    GroundShadow(c, b, 0.26f);
    if (level >= 2) {
        GreenhouseHeater(c, b, on);
        return;
    }
    Paint3d(c, Ellipse(b.Xof(0.5f), b.Yof(0.93f), b.w * 0.22f, b.h * 0.05f), Hex(0x4A4A4A), 2);
    Paint3d(c, RoundBox(b.Xof(0.47f), b.Yof(0.3f), b.w * 0.06f, b.h * 0.64f, 1.5f), Hex(0x5A5A5A),
            b.w * 0.03f);
    if (level == 1) {
        if (on) {
            DrawSoftGlow(c, b.Xof(0.5f), b.Yof(0.24f), b.w * 0.5f, Hex(0xFFE066, 0.85f));
        }
        const Shape ring = Subtract(Circle(b.Xof(0.5f), b.Yof(0.24f), b.w * 0.24f),
                                    Circle(b.Xof(0.5f), b.Yof(0.24f), b.w * 0.19f));
        Paint3d(c, ring, Hex(0xC9A227), 2);
        const Shape globe = Circle(b.Xof(0.5f), b.Yof(0.24f), b.w * 0.17f);
        c.Fill(globe, Shaded(globe, on ? Hex(0xFFE066) : Hex(0xD8D2B0), b.w * 0.1f, 0.6f));
        return;
    }
    if (on) {
        DrawSoftGlow(c, b.Xof(0.5f), b.Yof(0.34f), b.w * 0.5f, Hex(0xFFB347, 0.85f));
        c.Fill(Ellipse(b.Xof(0.5f), b.Yof(0.31f), b.w * 0.2f, b.h * 0.03f), Hex(0xFFE6A0));
    }
    const Shape hood =
        Polygon({b.At(0.2f, 0.3f), b.At(0.8f, 0.3f), b.At(0.64f, 0.14f), b.At(0.36f, 0.14f)});
    Paint3d(c, hood, Hex(0xC0392B), b.w * 0.06f);
    Paint3d(c, Circle(b.Xof(0.5f), b.Yof(0.12f), b.w * 0.05f), Hex(0x5A5A5A), 1.5f);
}

// A scarecrow: straw hat, sack face, a checked shirt on a cross of poles and
// straw at the cuffs; scaring, its arms fly up and down. The second level
// wears a red scarf.
void Scarecrow(Canvas& c, const DeviceBox& b, int level, bool scaring, int frame) {
    GroundShadow(c, b, 0.18f);
    const Rgba wood = Hex(0x8A6440);
    Paint3d(c, RoundBox(b.Xof(0.47f), b.Yof(0.3f), b.w * 0.06f, b.h * 0.67f, 1.5f), wood,
            b.w * 0.03f);
    const float lift = scaring ? (frame % 2 == 0 ? -0.12f : 0.06f) : 0.0f;
    const Rgba shirt = Hex(0x3E7FC4);
    for (float side : {-1.0f, 1.0f}) {
        const Point hand = b.At(0.5f + side * 0.42f, 0.42f + lift);
        Paint3d(c, Capsule(b.At(0.5f, 0.42f), hand, b.w * 0.07f, b.w * 0.055f), shirt, 2);
        for (int s = -1; s <= 1; ++s) {
            c.Fill(
                Capsule(hand, {hand.x + side * b.w * 0.07f, hand.y + s * b.h * 0.035f}, 0.9f, 0.5f),
                Hex(0xE8C547));
        }
    }
    const Shape body =
        Polygon({b.At(0.36f, 0.38f), b.At(0.64f, 0.38f), b.At(0.68f, 0.7f), b.At(0.32f, 0.7f)});
    c.Fill(body, [&](float x, float y, float d) {
        const bool check = (static_cast<int>((x - b.x) / (b.w * 0.07f)) +
                            static_cast<int>((y - b.y) / (b.w * 0.07f))) %
                               2 ==
                           0;
        return Shaded(body, check ? shirt : Hex(0xD9534F), b.w * 0.08f, 0.3f)(x, y, d);
    });
    const Shape head = Circle(b.Xof(0.5f), b.Yof(0.28f), b.w * 0.13f);
    Paint3d(c, head, Hex(0xD8B98A), b.w * 0.08f);
    for (float side : {-1.0f, 1.0f}) {
        c.Fill(Circle(b.Xof(0.5f + side * 0.05f), b.Yof(0.27f), b.w * 0.02f + 0.4f), Hex(0x2A2A2A));
    }
    c.Fill(Capsule(b.At(0.45f, 0.32f), b.At(0.55f, 0.32f), 0.6f, 0.6f), Hex(0x6B3A1A));
    const Shape brim = Ellipse(b.Xof(0.5f), b.Yof(0.19f), b.w * 0.24f, b.h * 0.035f);
    const Shape crown = RoundBox(b.Xof(0.39f), b.Yof(0.09f), b.w * 0.22f, b.h * 0.1f, 3);
    Paint3d(c, Union(brim, crown), Hex(0xE8C547), b.w * 0.05f);
    c.Fill(Intersect(crown, RoundBox(0, b.Yof(0.15f), c.Width(), b.h * 0.025f, 0)), Hex(0xC0392B));
    if (level > 1) {
        Paint3d(c, Capsule(b.At(0.4f, 0.39f), b.At(0.6f, 0.39f), b.w * 0.04f, b.w * 0.04f),
                Hex(0xD9534F), 1.5f);
        Paint3d(c, Capsule(b.At(0.56f, 0.4f), b.At(0.62f, 0.5f), b.w * 0.03f, b.w * 0.02f),
                Hex(0xD9534F), 1.5f);
    }
}

void Spray(Canvas& c, const DeviceBox& b, int level) {
    Paint3d(c, RoundBox(b.Xof(0.3f), b.Yof(0.38f), b.w * 0.4f, b.h * 0.58f, 5),
            level > 1 ? Hex(0x8E5BB5) : Hex(0x4CA33A), b.w * 0.12f);
    Paint3d(c, RoundBox(b.Xof(0.4f), b.Yof(0.2f), b.w * 0.2f, b.h * 0.2f, 2), Hex(0x6F7F8A), 2);
    DrawSoftGlow(c, b.Xof(0.72f), b.Yof(0.2f), b.w * 0.22f, Hex(0xCFF5C0, 0.8f));
}

// Fertilizer: an open burlap sack, full to its rolled rim with brown
// granules, a few spilt at its foot, tied at the neck and printed with a green
// label that carries a sprout. The stronger one's label has a gold rim and a
// gold star.
void Manure(Canvas& c, const DeviceBox& b, int level) {
    GroundShadow(c, b, 0.34f);
    const Rgba burlap = Hex(0xC99A5B);
    const Shape sack = Union(
        RoundBox(b.Xof(0.16f), b.Yof(0.42f), b.w * 0.68f, b.h * 0.55f, b.w * 0.14f),
        Polygon({b.At(0.22f, 0.5f), b.At(0.78f, 0.5f), b.At(0.7f, 0.26f), b.At(0.3f, 0.26f)}));
    c.Fill(Grow(sack, 0.7f), Lighten(burlap, -0.55f));
    // The weave: a faint grid of threads over the shaded cloth.
    const float thread = std::max(2.0f, b.w * 0.045f);
    c.Fill(sack, [&](float x, float y, float d) {
        const float weave =
            std::fabs(std::sin(x * 3.14159f / thread)) * std::fabs(std::sin(y * 3.14159f / thread));
        return Shaded(sack, Lighten(burlap, (weave - 0.5f) * 0.12f), b.w * 0.12f, 0.3f)(x, y, d);
    });
    // The open mouth, heaped with granules, behind a rolled rim.
    const Shape mouth = Ellipse(b.Xof(0.5f), b.Yof(0.26f), b.w * 0.24f, b.h * 0.07f);
    c.Fill(mouth, Hex(0x4A2C14));
    Dice dice(0x5EED5u + static_cast<uint32_t>(level));
    const float grain = std::max(0.9f, b.w * 0.035f);
    for (int i = 0; i < 22; ++i) {
        const float gx = b.Xof(0.5f) + dice.Range(-0.2f, 0.2f) * b.w;
        const float gy = b.Yof(0.25f) + dice.Range(-0.05f, 0.03f) * b.h;
        const Rgba tint = i % 5 == 0 ? Hex(0x6FAE3A) : Hex(0x7A4B22);
        c.Fill(Intersect(Grow(mouth, grain), Circle(gx, gy, grain)),
               Shaded(Circle(gx, gy, grain), tint, grain, 0.6f));
    }
    const Shape rim = Subtract(Ellipse(b.Xof(0.5f), b.Yof(0.27f), b.w * 0.28f, b.h * 0.09f),
                               Ellipse(b.Xof(0.5f), b.Yof(0.255f), b.w * 0.22f, b.h * 0.055f));
    Paint3d(c, Intersect(rim, RoundBox(0, b.Yof(0.25f), c.Width(), b.h, 0)), Lighten(burlap, 0.1f),
            b.w * 0.04f);
    // The cord round the neck.
    Paint3d(c, Capsule(b.At(0.27f, 0.37f), b.At(0.73f, 0.37f), b.w * 0.025f, b.w * 0.025f),
            Hex(0x6B4423), 1);
    // The label with its sprout.
    const bool strong = level > 1;
    const Shape label = RoundBox(b.Xof(0.28f), b.Yof(0.5f), b.w * 0.44f, b.h * 0.34f, b.w * 0.05f);
    c.Fill(Grow(label, std::max(1.0f, b.w * 0.025f)), strong ? Hex(0xF2C21B) : Hex(0xF4F0DC));
    c.Fill(label, Shaded(label, Hex(0x3F9A34), b.w * 0.06f, 0.4f));
    const Point foot = b.At(0.5f, 0.79f);
    const float stem = std::max(0.7f, b.w * 0.022f);
    c.Fill(Capsule(foot, b.At(0.5f, 0.6f), stem, stem * 0.8f), Hex(0xE9F7D2));
    c.Fill(LeafBlade(b.At(0.5f, 0.66f), b.At(0.36f, 0.57f), b.w * 0.11f), Hex(0xE9F7D2));
    c.Fill(LeafBlade(b.At(0.5f, 0.63f), b.At(0.65f, 0.54f), b.w * 0.11f), Hex(0xE9F7D2));
    if (strong) {
        Paint3d(c, Star(b.Xof(0.76f), b.Yof(0.5f), b.w * 0.11f, b.w * 0.05f, 5), Hex(0xF2C21B),
                b.w * 0.03f);
    }
    // Granules spilt on the ground in front.
    for (int i = 0; i < 9; ++i) {
        const float gx = b.Xof(0.64f + dice.Range(0.0f, 0.26f));
        const float gy = b.Yof(0.95f + dice.Range(-0.015f, 0.02f));
        const Shape g = Circle(gx, gy, grain);
        c.Fill(g, Shaded(g, i % 4 == 0 ? Hex(0x6FAE3A) : Hex(0x7A4B22), grain, 0.6f));
    }
}

void Device(Canvas& c, const RecipeArgs& a) {
    const int level = a.NameNumber(0);
    const std::string kind = a.Text("kind", "watering");
    const DeviceBox box = BoxIn(c);
    Canvas art(c.Width(), c.Height());
    // A watering strip's cels two by two: idle, start, water, stop; a single
    // picture shows the device watering.
    const int stage = a.frames > 1 ? a.frame / 2 : 2;
    if (kind == "watering") {
        const int waterStage = stage == 3 ? 1 : stage;
        if (level >= 2) {
            RainMaker(art, box, waterStage, a.frame);
        } else if (level == 1) {
            Sprinkler(art, box, waterStage, a.frame);
        } else {
            WateringCan(art, box, waterStage, a.frame);
        }
    } else if (kind == "lamp") {
        Lamp(art, box, level, a.frames == 1 || a.frame == 1);
    } else if (kind == "bird") {
        Scarecrow(art, box, level, a.frames > 1 && a.frame >= 2, a.frame);
    } else if (kind == "spray") {
        Spray(art, box, level);
    } else {
        Manure(art, box, level);
    }
    if (a.NameHas("silh_")) {
        for (int y = 0; y < art.Height(); ++y) {
            for (int x = 0; x < art.Width(); ++x) {
                c.Blend(x, y, Rgba{0.18f, 0.2f, 0.25f, 1}, art.Get(x, y).a * 0.85f);
            }
        }
        return;
    }
    c.Draw(art, 0, 0);
}

}  // namespace

void AddDeviceRecipes(RecipeBook& book) {
    book["device"] = Device;
}

}  // namespace SampleData
