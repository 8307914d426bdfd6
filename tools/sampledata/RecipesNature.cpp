// Garden pictures: fruit, leaves, buds, flowers, tree parts, bushes, grass,
// clouds and the particles.

#include <algorithm>
#include <cmath>

#include "Recipes.h"

namespace SampleData {

namespace {

// Fruit colours by kind; the ripeness option (0 green .. 2 ripe) blends from green.
Rgba FruitColour(const std::string& kind) {
    if (kind == "cherry")
        return Hex(0xC8102E);
    if (kind == "pear")
        return Hex(0xD9C63A);
    if (kind == "orange")
        return Hex(0xF28C1C);
    if (kind == "grape")
        return Hex(0x6B3A8C);
    if (kind == "golden")
        return Hex(0xF5C518);
    if (kind == "special")
        return Hex(0x3FA7D6);
    return Hex(0xD93A2B);  // apple
}

void DrawStalkAndLeaf(Canvas& c, float cx, float top, float r) {
    c.Fill(Capsule({cx, top + r * 0.1f}, {cx + r * 0.15f, top - r * 0.35f}, r * 0.07f, r * 0.05f),
           Hex(0x6B4423));
    const Shape leaf =
        LeafBlade({cx + r * 0.1f, top - r * 0.15f}, {cx + r * 0.75f, top - r * 0.45f}, r * 0.32f);
    c.Fill(leaf, Shaded(leaf, Hex(0x4CA33A), r * 0.15f, 0.2f));
    c.Fill(Capsule({cx + r * 0.12f, top - r * 0.16f}, {cx + r * 0.7f, top - r * 0.43f}, 0.4f, 0.3f),
           Hex(0x2F6E22, 0.7f));
}

// Every kind except cherry and grape falls through to the shared shadow, shaded fill and stalk at
// the end; those two draw their own stalks and return early. "special" and unknown kinds get the
// apple body.
void Fruit(Canvas& c, const RecipeArgs& a) {
    const std::string kind = a.Text("kind", "apple");
    const float w = c.Width(), h = c.Height();
    // "ripe=name" takes the ripeness from the name's last number (fr_0_2 is ripe).
    const float ripeValue =
        a.Text("ripe", "") == "name" ? static_cast<float>(a.NameNumber(2)) : a.Number("ripe", 2);
    // The option runs 0..2 and is halved and clamped to 0..1, so ripe=1 gives 0.5. That is where
    // the second blend begins at factor 0, so both branches meet at the same midway colour. The
    // default of 2 gives the full kind colour.
    const float ripe = std::clamp(ripeValue / 2.0f, 0.0f, 1.0f);
    // Unripe fruit is green and passes through yellow on its way to its colour.
    const Rgba colour = ripe < 0.5f ? Mix(Hex(0x8CC63F), Hex(0xE3C94A), ripe * 2)
                                    : Mix(Hex(0xE3C94A), FruitColour(kind), ripe * 2 - 1);
    // Size and centre come from the smaller canvas side, so a wide canvas still gets round fruit.
    // The centre sits a little below the middle to leave room for the stalk.
    const float r = std::min(w, h) * 0.36f;
    const float cx = w / 2, cy = h * 0.56f;
    Shape body;
    if (kind == "pear") {
        // The pear is a large lower circle and a smaller upper one. A capsule tapering between
        // their radii bridges them into one outline.
        body = Union(Circle(cx, cy + r * 0.3f, r * 0.85f), Circle(cx, cy - r * 0.45f, r * 0.5f));
        body = Union(body, Capsule({cx, cy - r * 0.45f}, {cx, cy + r * 0.3f}, r * 0.5f, r * 0.85f));
    } else if (kind == "cherry") {
        // The two cherries share one colour. Their stalks are filled first so the fruit covers the
        // stalk ends.
        const Shape a1 = Circle(cx - r * 0.45f, cy + r * 0.35f, r * 0.55f);
        const Shape a2 = Circle(cx + r * 0.5f, cy + r * 0.25f, r * 0.55f);
        c.Fill(Capsule({cx - r * 0.45f, cy}, {cx + r * 0.1f, cy - r * 1.1f}, r * 0.06f, r * 0.05f),
               Hex(0x5B7A2A));
        c.Fill(Capsule({cx + r * 0.5f, cy - 0.1f * r}, {cx + r * 0.1f, cy - r * 1.1f}, r * 0.06f,
                       r * 0.05f),
               Hex(0x5B7A2A));
        c.Fill(a1, Shaded(a1, colour, r * 0.5f, 0.7f));
        c.Fill(a2, Shaded(a2, colour, r * 0.5f, 0.7f));
        return;
    } else if (kind == "grape") {
        c.Fill(Capsule({cx, cy - r * 0.7f}, {cx + r * 0.2f, cy - r * 1.1f}, r * 0.06f, r * 0.05f),
               Hex(0x6B4423));
        // Rows hold 4, 3, 2 and 1 grapes, 10 in all, widest row on top. In row 0, i runs over
        // -1.5..1.5 half-radii around cx, which centres each row.
        for (int row = 0; row < 4; ++row) {
            const int count = 4 - row;
            for (int i = 0; i < count; ++i) {
                const float gx = cx + (i - (count - 1) / 2.0f) * r * 0.5f;
                const float gy = cy - r * 0.55f + row * r * 0.42f;
                const Shape g = Circle(gx, gy, r * 0.27f);
                c.Fill(g, Shaded(g, colour, r * 0.25f, 0.6f));
            }
        }
        return;
    } else if (kind == "orange") {
        body = Circle(cx, cy, r);
    } else {
        // Apple: two overlapping lobes with a dimple on top.
        body = Union(Circle(cx - r * 0.3f, cy, r * 0.8f), Circle(cx + r * 0.3f, cy, r * 0.8f));
        body = Union(body, Circle(cx, cy + r * 0.15f, r * 0.85f));
        body = Subtract(body, Circle(cx, cy - r * 0.95f, r * 0.2f));
    }
    c.Shadow(body, 1, 2, 2, 0.25f);
    // The painter is built per pixel so noise can vary the base colour before the shading from
    // Shaded is applied. Shaded's result is called directly with the same x, y, d.
    c.Fill(body, [&](float x, float y, float d) {
        Rgba base = colour;
        if (kind == "apple" || kind == "golden") {
            // Streaks and a yellow cheek on apples.
            const float streak = ValueNoise(x / 2.5f, y / 14, a.seed);
            base = Mix(base, Lighten(base, -0.2f), streak * 0.4f);
            // The cheek grows to the right of the centre. At x = cx + r on ripe fruit the blend is
            // (1 - 0.2) * 0.35 = 0.28, and it is zero left of cx + 0.2r.
            base = Mix(base, Hex(0xF2C14E), std::max(0.0f, (x - cx) / r - 0.2f) * 0.35f * ripe);
        }
        if (kind == "orange") {
            base = Lighten(base, (ValueNoise(x * 0.9f, y * 0.9f, a.seed) - 0.5f) * 0.12f);
        }
        return Shaded(body, base, r * 0.9f, 0.55f)(x, y, d);
    });
    // The top is placed 0.8r above the centre, close to the top of the apple and orange bodies, so
    // the stalk rises from the fruit.
    DrawStalkAndLeaf(c, cx, cy - r * 0.8f, r);
}

}  // namespace

// A leaf with midrib and veins; "tint" shifts its hue (autumn leaves).
void DrawLeaf(Canvas& c, Point base, Point tip, float width, Rgba colour, uint32_t seed) {
    // The shadow and blade go down first. The midrib and veins are filled afterwards so they sit
    // on top of the shading.
    const Shape blade = LeafBlade(base, tip, width);
    c.Shadow(blade, 1, 1.5f, 1.5f, 0.2f);
    c.Fill(blade, [&](float x, float y, float d) {
        const Rgba shade = Lighten(colour, (ValueNoise(x / 6, y / 6, seed) - 0.5f) * 0.15f);
        return Shaded(blade, shade, width * 0.35f, 0.15f)(x, y, d);
    });
    const float len = std::hypot(tip.x - base.x, tip.y - base.y);
    // These form the unit vector from base to tip. The veins are stepped along it and turned to
    // either side of it.
    const float ux = (tip.x - base.x) / len, uy = (tip.y - base.y) / len;
    const Rgba vein = Lighten(colour, 0.3f);
    c.Fill(Capsule(base, tip, std::max(0.5f, width * 0.035f), 0.3f), WithAlpha(vein, 0.8f));
    // Four pairs of side veins sit at 20%, 40%, 60% and 80% along the midrib. Their length shrinks
    // from 0.308 to 0.182 of the width toward the tip.
    for (int i = 1; i < 5; ++i) {
        const float t = i / 5.0f;
        const Point p{base.x + ux * len * t, base.y + uy * len * t};
        const float side = width * 0.35f * (1 - t * 0.6f);
        for (float s : {-1.0f, 1.0f}) {
            // The offset mixes half the forward direction with the perpendicular on side s, so
            // each vein slants toward the tip. Intersecting with the blade clips any vein that
            // would overhang the edge.
            const Point q{p.x + (ux * 0.5f - uy * s) * side, p.y + (uy * 0.5f + ux * s) * side};
            c.Fill(Intersect(blade, Capsule(p, q, 0.45f, 0.3f)), WithAlpha(vein, 0.55f));
        }
    }
}

namespace {

void Leaf(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    Rgba colour = a.Colour("colour", Hex(0x5DB53F));
    // Variants of one leaf drift from fresh green towards yellow.
    colour = ShiftHue(colour, -0.02f * (a.NameNumber(0) % 6));
    // The short stem runs from the left edge to the leaf's base, which sits at 0.18 of the width.
    c.Fill(Capsule({2, h * 0.6f}, {w * 0.2f, h * 0.55f}, 1.2f, 1.0f), Hex(0x5B7A2A));
    // The leaf grows from the stem to the right edge at a slight upward slant. Its width is 0.62
    // of the canvas height.
    DrawLeaf(c, {w * 0.18f, h * 0.55f}, {w - 2, h * 0.42f}, h * 0.62f, colour, a.seed);
}

// A leaf bud the player drops leaves on: it must catch the eye on a green
// hill at play scale, so its plump body is a light lime against the darker
// greens behind it, ringed by a dark outline, with a glossy highlight and two
// mid-green scales at its foot.
void Bud(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const Rgba colour = a.Colour("colour", Hex(0x9BE04A));
    const Rgba outline = Hex(0x1E4712);
    // The rim is at least one pixel wide. On a 20-pixel-wide bud it is 1.2.
    const float rim = std::max(1.0f, w * 0.06f);
    const Shape stalk = Capsule({w / 2, h - 1}, {w / 2, h * 0.7f}, w * 0.09f, w * 0.08f);
    // The tip is lowered by the rim so the grown outline still fits inside the top of the canvas.
    const Shape body = LeafBlade({w / 2, h * 0.86f}, {w / 2, h * 0.05f + rim}, w * 0.8f);
    const Shape left = LeafBlade({w * 0.48f, h * 0.9f}, {w * 0.2f, h * 0.5f}, w * 0.3f);
    const Shape right = LeafBlade({w * 0.52f, h * 0.9f}, {w * 0.8f, h * 0.5f}, w * 0.3f);
    // The outline is the whole bud grown by the rim. The parts are filled over it afterwards, so
    // only a ring of rim width stays visible.
    c.Fill(Grow(Union(Union(stalk, body), Union(left, right)), rim), outline);
    c.Fill(stalk, Hex(0x4E7A24));
    c.Fill(body, Shaded(body, colour, w * 0.3f, 0.6f));
    // A paler tip, where the folded leaf inside shows through.
    c.Fill(Intersect(body, Circle(w / 2, h * 0.05f, h * 0.3f)),
           WithAlpha(Lighten(colour, 0.35f), 0.6f));
    const Rgba scale = Hex(0x4FA02A);
    c.Fill(left, Shaded(left, scale, w * 0.1f));
    c.Fill(right, Shaded(right, scale, w * 0.1f));
    // This is the glossy highlight, drawn last so it lies over body and scales.
    c.Fill(Ellipse(w * 0.4f, h * 0.34f, w * 0.08f, h * 0.12f), Hex(0xFFFFFF, 0.65f));
}

void Flower(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const float cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.45f;
    const Rgba petal = a.Colour("colour", Hex(0xFFC7D9));
    const int petals = static_cast<int>(a.Number("petals", 5));
    // The seed picks one of 100 starting turns, so flowers with different seeds are rotated
    // differently. A "petals" value of 0 or less draws no petals.
    const float turn = (a.seed % 100) / 100.0f;
    for (int i = 0; i < petals; ++i) {
        const float ang = (turn + i / static_cast<float>(petals)) * 6.2831853f;
        const Shape p =
            LeafBlade({cx, cy}, {cx + std::cos(ang) * r, cy + std::sin(ang) * r}, r * 0.62f);
        c.Fill(p, [&](float x, float y, float d) {
            // k is the distance from the centre as a fraction of the petal length. The petal is
            // lighter near the heart and reaches the full colour at the tip.
            const float k = std::hypot(x - cx, y - cy) / r;
            return Shaded(p, Mix(Lighten(petal, 0.5f), petal, k), r * 0.2f, 0.2f)(x, y, d);
        });
    }
    const Shape heart = Circle(cx, cy, r * 0.22f);
    c.Fill(heart, Shaded(heart, Hex(0xF6C624), r * 0.15f, 0.3f));
    // Seven dots are set 0.9 radians apart, which is 6.3 radians in all, just over one full circle
    // around the heart.
    for (int i = 0; i < 7; ++i) {
        const float ang = i * 0.9f;
        c.Fill(Circle(cx + std::cos(ang) * r * 0.12f, cy + std::sin(ang) * r * 0.12f, r * 0.035f),
               Hex(0xB0730C));
    }
}

// Bark along a tapering limb from a to b; wood grain from noise.
void DrawLimb(Canvas& c, const std::vector<Point>& points, float r0, float r1, uint32_t seed,
              Rgba bark) {
    // The limb tapers from radius r0 at the first point to r1 at the last. The shadow is filled
    // before the bark so it shows around the limb.
    const Shape limb = Curve(points, r0, r1);
    c.Shadow(limb, 1.5f, 1.5f, 2, 0.2f);
    c.Fill(limb, [&](float x, float y, float d) {
        // The y axis is divided by 18 against 3 for x. This stretches the noise vertically into
        // long grain streaks.
        const float grain = Fbm(x / 3, y / 18, seed, 2);
        return Shaded(limb, Mix(bark, Lighten(bark, -0.35f), grain), r0 * 0.8f, 0.05f)(x, y, d);
    });
}

void Trunk(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    // Later growth stages (the number after the species) are thicker.
    const std::vector<int> numbers = a.NameNumbers();
    // The first number in the name is the stage, clamped to 0..13. Stage 13 gives a base width of
    // 0.18 + 13 * 0.018 = 0.414 of the canvas width.
    const float stage =
        std::clamp(numbers.empty() ? 0.0f : static_cast<float>(numbers[0]), 0.0f, 13.0f);
    const float base = w * (0.18f + stage * 0.018f);
    Dice dice(a.seed);
    // The trunk starts at the bottom centre. Three more points rise at thirds of the height, each
    // nudged sideways by the seeded dice. The top point sits 2 pixels below the upper edge.
    std::vector<Point> pts = {{w / 2, h - 1}};
    for (int i = 1; i <= 3; ++i) {
        pts.push_back(
            {w / 2 + dice.Range(-w * 0.08f, w * 0.08f), h - h * i / 3.0f + (i == 3 ? 2.0f : 0.0f)});
    }
    DrawLimb(c, pts, base, base * 0.55f, a.seed, a.Colour("colour", Hex(0x7A5230)));
}

void Branch(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    Dice dice(a.seed);
    // The limb runs from the left edge to the right and narrows to 30% of its thickness. The
    // midpoint and the end are jittered by the seeded dice.
    const float thick = h * 0.16f;
    DrawLimb(c,
             {{1, h / 2},
              {w * 0.5f, h / 2 + dice.Range(-h * 0.15f, h * 0.15f)},
              {w - 2, h / 2 + dice.Range(-h * 0.2f, h * 0.1f)}},
             thick, thick * 0.3f, a.seed, a.Colour("colour", Hex(0x7A5230)));
    // An odd last number in a branch name picks the leafy variant.
    if (a.NameNumber(0) % 2 == 1) {
        // Three leaves sprout at 0.35, 0.57 and 0.79 of the width and point up and to the right.
        // Each gets its own seed so the vein shading differs.
        for (int i = 0; i < 3; ++i) {
            const float x = w * (0.35f + 0.22f * i);
            DrawLeaf(c, {x, h / 2}, {x + w * 0.12f, h * 0.1f}, h * 0.35f, Hex(0x5DB53F),
                     a.seed + i);
        }
    }
}

void Bush(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    Dice dice(a.seed);
    const Rgba green = a.Colour("colour", Hex(0x4E9E35));
    // The sway completes one sine cycle over the strip's frames. The max(1, ...) keeps a single
    // picture with frames of 0 from dividing by zero.
    const float sway = std::sin(a.frame * 6.2831853f / std::max(1, a.frames)) * w * 0.02f;
    // Fourteen blobs go from low to high (t = 0..1), so later, higher blobs overlap earlier ones.
    // The lowest move with the full sway and the top ones not at all.
    for (int i = 0; i < 14; ++i) {
        const float t = i / 13.0f;
        const float cx = w * (0.2f + 0.6f * dice.Next()) + sway * (1 - t);
        const float cy = h * (0.75f - 0.45f * t) + dice.Range(-h * 0.05f, h * 0.05f);
        const float r = std::min(w, h) * dice.Range(0.15f, 0.24f);
        const Shape blob = Circle(cx, cy, r);
        c.Fill(blob, Shaded(blob, Lighten(green, dice.Range(-0.15f, 0.1f)), r * 0.8f, 0.15f));
    }
    // The flower positions come from the same dice stream after the blobs. Changing the blob loop
    // would move the flowers too.
    if (a.Text("flowers", "") == "1") {
        for (int i = 0; i < 6; ++i) {
            const float fx = w * dice.Range(0.25f, 0.75f), fy = h * dice.Range(0.25f, 0.7f);
            for (int p = 0; p < 5; ++p) {
                const float ang = p * 1.2566f;
                c.Fill(Circle(fx + std::cos(ang) * 3, fy + std::sin(ang) * 3, 2.4f), Hex(0xFFD8E6));
            }
            c.Fill(Circle(fx, fy, 1.6f), Hex(0xF6C624));
        }
    }
}

void Grass(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    Dice dice(a.seed);
    // There is one blade per three pixels of width, so density stays the same at any size.
    const int blades = static_cast<int>(w / 3);
    for (int i = 0; i < blades; ++i) {
        const float x = dice.Range(0, w);
        const float len = h * dice.Range(0.45f, 0.98f);
        const float lean = dice.Range(-0.25f, 0.25f) * len;
        const Rgba colour = Mix(Hex(0x3E8E2A), Hex(0x9BD14E), dice.Next());
        // Each blade bends along a three-point curve with its lean applied mostly at the tip. It
        // narrows from 1.6 to 0.3 and is shaded from light at the tip to dark at the root.
        c.Fill(Curve({{x, h}, {x + lean * 0.3f, h - len * 0.6f}, {x + lean, h - len}}, 1.6f, 0.3f),
               VerticalGradient(h - len, h, Lighten(colour, 0.15f), Lighten(colour, -0.3f)));
    }
}

}  // namespace

bool IsRainyFrame(const RecipeArgs& a) {
    // Only the second cel (frame 1) of a strip with weather=1 is the rainy one. All other frames
    // stay dry.
    return a.Text("weather") == "1" && a.frame == 1;
}

// Greys the picture as under rain clouds, keeping its outline.
void WashForRain(Canvas& c) {
    const Rgba rain = Hex(0x5E6873);
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            const Rgba pixel = c.Get(x, y);
            // Fully transparent pixels are left alone. Elsewhere the grey's alpha follows the
            // pixel's own, so soft edges stay soft and the picture's outline does not change.
            if (pixel.a > 0) {
                c.Blend(x, y, WithAlpha(rain, pixel.a), 0.5f);
            }
        }
    }
}

namespace {

void Cloud(Canvas& c, const RecipeArgs& a) {
    // The cloud spans 90% of the canvas width, centred slightly below the middle. Its opacity
    // comes from the "alpha" option.
    DrawPuffyCloud(c, c.Width() / 2.0f, c.Height() * 0.55f, c.Width() * 0.9f, a.seed,
                   a.Number("alpha", 0.95f));
    if (IsRainyFrame(a)) {
        WashForRain(c);
    }
}

void HeartPicture(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const Shape heart = Heart(w / 2, h * 0.52f, std::min(w, h) * 0.92f);
    // An empty heart keeps the dark outline but is filled with a pale, half-transparent colour in
    // place of the shaded one.
    const bool empty = a.NameHas("empty");
    c.Shadow(heart, 0, 1, 1.5f, 0.25f);
    if (empty) {
        c.Fill(Grow(heart, 1), Hex(0x7A2A2A));
        c.Fill(heart, Rgba{0.95f, 0.88f, 0.86f, 0.5f});
    } else {
        c.Fill(Grow(heart, 1), Hex(0x7A1020));
        c.Fill(heart, Shaded(heart, a.Colour("colour", Hex(0xE8334A)), w * 0.3f, 0.6f));
    }
}

void StarPicture(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    // The glow is drawn first so the star covers its centre.
    if (a.Text("glow", "") == "1") {
        DrawSoftGlow(c, w / 2, h / 2, std::min(w, h) * 0.5f, Hex(0xFFF2A8, 0.7f));
    }
    // The outer radius is 0.44 and the inner 0.2 of the smaller side. The "points" option sets the
    // number of tips.
    const Shape star = Star(w / 2, h * 0.53f, std::min(w, h) * 0.44f, std::min(w, h) * 0.2f,
                            static_cast<int>(a.Number("points", 5)));
    c.Fill(Grow(star, 1), Hex(0xA86A00));
    c.Fill(star, Shaded(star, a.Colour("colour", Hex(0xFFD23A)), w * 0.2f, 0.6f));
}

void Glow(Canvas& c, const RecipeArgs& a) {
    DrawSoftGlow(c, c.Width() / 2.0f, c.Height() / 2.0f, std::min(c.Width(), c.Height()) / 2.0f,
                 a.Colour("colour", Hex(0xFFF8D0)));
}

void Sparkle(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const Rgba colour = a.Colour("colour", Hex(0xFFF6B0));
    DrawSoftGlow(c, w / 2, h / 2, std::min(w, h) * 0.45f, WithAlpha(colour, 0.6f));
    // The sparkle is a thin four-pointed star, with an inner radius of 0.07 against 0.48 outside.
    // It fades from white in the middle toward the translucent colour.
    const Shape star = Star(w / 2, h / 2, std::min(w, h) * 0.48f, std::min(w, h) * 0.07f, 4);
    c.Fill(star, RadialGradient(w / 2, h / 2, w * 0.45f, Hex(0xFFFFFF), WithAlpha(colour, 0.3f)));
}

void Bubble(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height(), r = std::min(w, h) * 0.45f;
    const Rgba tint = a.Colour("colour", Hex(0xA8E0FF));
    c.Fill(Circle(w / 2, h / 2, r), [&](float x, float y, float) {
        // Alpha grows with the cube of the distance from the centre, so the bubble is clear inside
        // and dense at its rim. It is 0.15 at the centre, about 0.225 at half radius and 0.75 at
        // the edge.
        const float k = std::hypot(x - w / 2, y - h / 2) / r;
        return WithAlpha(tint, 0.15f + 0.6f * k * k * k);
    });
    // This is the highlight, up and to the left of the centre.
    c.Fill(Ellipse(w / 2 - r * 0.35f, h / 2 - r * 0.4f, r * 0.25f, r * 0.15f), Rgba{1, 1, 1, 0.8f});
}

void Blob(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    Dice dice(a.seed);
    const Rgba colour = a.Colour("colour", Hex(0x6B4423));
    // A central circle is joined with four seeded circles near the middle. The same seed always
    // gives the same blob outline.
    Shape blob = Circle(w / 2, h / 2, std::min(w, h) * 0.3f);
    for (int i = 0; i < 4; ++i) {
        blob = Union(blob, Circle(w * dice.Range(0.3f, 0.7f), h * dice.Range(0.3f, 0.7f),
                                  std::min(w, h) * dice.Range(0.12f, 0.22f)));
    }
    const float alpha = a.Number("alpha", 1.0f);
    c.Fill(blob, [&](float x, float y, float d) {
        // The shaded colour is then given the "alpha" option, which defaults to 1.
        return WithAlpha(Shaded(blob, colour, w * 0.2f, 0.2f)(x, y, d), alpha);
    });
}

void Drop(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    // The drop is a circle for its belly and a triangle for its point. The triangle's base at 0.62
    // of the height lies inside the circle, so the two join without a gap.
    const Shape drop =
        Union(Circle(w / 2, h * 0.68f, w * 0.3f),
              Polygon({{w / 2, h * 0.05f}, {w * 0.22f, h * 0.62f}, {w * 0.78f, h * 0.62f}}));
    c.Fill(drop, [&](float x, float y, float d) {
        return WithAlpha(Shaded(drop, a.Colour("colour", Hex(0x7CC4F2)), w * 0.3f, 0.7f)(x, y, d),
                         0.85f);
    });
}

void LeafBundle(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    // The count is the name's second number, at least 1. At most four leaves are drawn however
    // large it is.
    const int count = std::max(1, a.NameNumber(1));
    const int shown = std::min(count, 4);
    for (int i = 0; i < shown; ++i) {
        // The leaves fan from -0.6 to 0.6 radians around upright. Three leaves lean at -0.6, 0 and
        // 0.6, and a single leaf stands straight.
        const float ang = -0.6f + 1.2f * (shown == 1 ? 0.5f : i / float(shown - 1));
        DrawLeaf(c, {w / 2, h * 0.85f},
                 {w / 2 + std::sin(ang) * h * 0.7f, h * 0.85f - std::cos(ang) * h * 0.7f}, w * 0.3f,
                 a.Colour("colour", Hex(0x5DB53F)), a.seed + i);
    }
    // Bundles of more than one show their count as a banner. For example, 7 draws four leaves and
    // "x7" over the lower 45% of the picture.
    if (count > 1) {
        Canvas label(w, static_cast<int>(h * 0.45f));
        DrawBannerText(label, "x" + std::to_string(count), Hex(0xFFFFFF), Hex(0xFFE07A), 0.8f);
        c.Draw(label, 0, static_cast<int>(h * 0.55f));
    }
}

}  // namespace

void DrawPuffyCloud(Canvas& c, float cx, float cy, float width, uint32_t seed, float alpha) {
    Dice dice(seed);
    const float h = width * 0.42f, x0 = cx - width / 2;
    // The flat base is a rounded box along cy. Five seeded circles at 0.2..0.8 of the width sit on
    // it with their bottoms near its middle, so the puffs rise above the base.
    Shape cloud = RoundBox(x0 + width * 0.05f, cy, width * 0.9f, h * 0.32f, h * 0.16f);
    for (int i = 0; i < 5; ++i) {
        const float px = x0 + width * (0.2f + 0.15f * i), r = h * dice.Range(0.22f, 0.38f);
        cloud = Union(cloud, Circle(px, cy + h * 0.1f - r * 0.55f, r));
    }
    const float top = cy - h * 0.5f;
    // The shape is grown by a pixel and captured by value. The painter darkens toward the bottom
    // with the square of the depth below the top.
    c.Fill(Grow(cloud, 1), [=](float, float y, float d) {
        const float shade = std::clamp((y - top) / (h * 0.9f), 0.0f, 1.0f);
        const Rgba base = Mix(Hex(0xFFFFFF), Hex(0xC9DBEE), shade * shade);
        // The -d term grows with depth inside the shape. Alpha ramps from 30% at the edge to full
        // at 0.12h inside, which softens the rim.
        return WithAlpha(base, alpha * std::clamp(-d / (h * 0.12f), 0.3f, 1.0f));
    });
}

void AddNatureRecipes(RecipeBook& book) {
    // Each picture kind is registered under its recipe name. Assigning replaces any earlier recipe
    // with the same key.
    book["fruit"] = Fruit;
    book["leaf"] = Leaf;
    book["bud"] = Bud;
    book["flower"] = Flower;
    book["trunk"] = Trunk;
    book["branch"] = Branch;
    book["bush"] = Bush;
    book["grass"] = Grass;
    book["cloud"] = Cloud;
    book["heart"] = HeartPicture;
    book["star"] = StarPicture;
    book["glow"] = Glow;
    book["sparkle"] = Sparkle;
    book["bubble"] = Bubble;
    book["blob"] = Blob;
    book["drop"] = Drop;
    book["leafbundle"] = LeafBundle;
}

}  // namespace SampleData
