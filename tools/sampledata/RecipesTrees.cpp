// The growing trees' pictures: trunks by age, branches and leaves with a
// healthy and a withered cel, flowers that open cel by cel and the fruit of
// each kind. The kind is the name's first word ("apple_lf_0_2" -> apple).

#include <algorithm>
#include <cmath>

#include "Recipes.h"

namespace SampleData {

namespace {

struct KindColours {
    const char* prefix;
    uint32_t bark, leaf, blossom;
    std::vector<uint32_t> fruit;  // by the picture's last number
};

const KindColours& ColoursOf(const std::string& name) {
    static const std::vector<KindColours> kinds = {
        {"apple", 0x7A5230, 0x5DB53F, 0xFFC9D8, {0xD2262B, 0x8CC63F, 0xA51C24}},
        {"Cherri", 0x6E3B2A, 0x4E9E35, 0xFFFFFF, {0x9B0F1F, 0xC8102E, 0x5A0A1A}},
        {"Pear", 0x76695A, 0x6AA84F, 0xFFF8EC, {0xC8CC3E, 0xE0C83A, 0xA6C23C}},
        {"orange", 0x8A6440, 0x2F8A2A, 0xFFFDF2, {0xF28C1C, 0xF6A321}},
        {"wine", 0x5A3F2A, 0x3F8F2E, 0xDDEBA8, {0x6B3A8C, 0x4A2F7A, 0x8C2F5A}},
        {"fenwold", 0x8C7E6A, 0x4FB08A, 0xFFE68A, {0xF5C518}},
        {"special", 0x7A5230, 0x5DB53F, 0xA8D8FF, {0x3FA7D6}},
    };
    const std::string prefix = name.substr(0, name.find('_'));
    for (const KindColours& kind : kinds) {
        if (prefix == kind.prefix) {
            return kind;
        }
    }
    return kinds.front();
}

bool IsWithered(const RecipeArgs& a) {
    return a.frame == 1;
}

// Bark: lengthwise grain and furrows over a round shading; dry wood is grey
// and pale.
Paint BarkPaint(const Shape& limb, Rgba bark, float radius, uint32_t seed, bool vertical) {
    return [=](float x, float y, float d) {
        const float u = vertical ? x : y, v = vertical ? y : x;
        const float grain = Fbm(u / 2.5f, v / 16, seed, 3);
        const float furrow = std::pow(std::fabs(std::sin(u * 1.7f + grain * 4.0f)), 6.0f);
        Rgba base = Mix(bark, Lighten(bark, -0.3f), grain * 0.8f);
        base = Mix(base, Lighten(bark, -0.55f), furrow * 0.35f);
        return Shaded(limb, base, radius, 0.08f)(x, y, d);
    };
}

Rgba DryWood(Rgba bark) {
    return Mix(Lighten(bark, 0.25f), Hex(0xA8A08E), 0.7f);
}

void TreeTrunk(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const Rgba bark = Hex(ColoursOf(a.name).bark);
    const float base = w * 0.34f, top = w * 0.2f;
    Dice dice(a.seed);
    const float sway = w * 0.06f;
    const std::vector<Point> spine = {{w / 2, h - 1},
                                      {w / 2 + dice.Range(-sway, sway), h * 0.55f},
                                      {w / 2 + dice.Range(-sway, sway) * 0.5f, 2}};
    Shape trunk = Curve(spine, base, top);
    // Root flare: the foot spreads where it meets the ground.
    trunk = Union(trunk, Ellipse(w / 2, h - 2, w * 0.48f, h * 0.035f + 2));
    c.Shadow(trunk, 1.5f, 1, 2, 0.25f);
    c.Fill(trunk, BarkPaint(trunk, bark, base * 0.9f, a.seed, true));
    // A knot or two where old twigs were.
    for (int i = 0; i < 2; ++i) {
        const float ky = h * dice.Range(0.3f, 0.7f), kx = w / 2 + dice.Range(-base, base) * 0.4f;
        c.Fill(Ellipse(kx, ky, base * 0.22f, base * 0.32f), WithAlpha(Lighten(bark, -0.5f), 0.7f));
    }
}

void TreeBranch(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const KindColours& kind = ColoursOf(a.name);
    const Rgba bark = IsWithered(a) ? DryWood(Hex(kind.bark)) : Hex(kind.bark);
    // The two shapes of a size differ in their bend; both start at the
    // middle of the left edge, where the branch joins its parent.
    const float bend = (a.NameNumber(0) % 2 == 0 ? -0.14f : 0.12f) * h;
    const float thick = h * 0.36f;
    const std::vector<Point> spine = {{1, h / 2}, {w * 0.55f, h / 2 + bend}, {w - 2, h / 2}};
    Shape limb = Curve(spine, thick, thick * 0.3f);
    // A short side twig near the tip.
    limb = Union(limb, Capsule({w * 0.7f, h / 2 + bend * 0.7f},
                               {w * 0.84f, h / 2 + bend * 0.7f - (bend < 0 ? -1 : 1) * h * 0.3f},
                               thick * 0.28f, thick * 0.12f));
    c.Shadow(limb, 1, 1.5f, 1.5f, 0.22f);
    c.Fill(limb, BarkPaint(limb, bark, thick * 0.9f, a.seed, false));
    if (IsWithered(a)) {
        // Dry wood cracks along its length.
        Dice dice(a.seed);
        for (int i = 0; i < 4; ++i) {
            const float x0 = w * dice.Range(0.1f, 0.8f);
            const Point p{x0, h / 2 + dice.Range(-thick, thick) * 0.4f};
            c.Fill(
                Intersect(limb, Capsule(p, {p.x + w * 0.12f, p.y + dice.Range(-1, 1)}, 0.5f, 0.3f)),
                WithAlpha(Hex(0x3A3128), 0.6f));
        }
    }
}

void TreeLeaf(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const Rgba green =
        ShiftHue(a.Colour("colour", Hex(ColoursOf(a.name).leaf)), -0.015f * (a.NameNumber(0) % 4));
    const Point stalk{w * 0.16f, h / 2};
    c.Fill(Capsule({1, h / 2}, stalk, 1.1f, 0.9f), IsWithered(a) ? Hex(0x7A5A2A) : Hex(0x5B7A2A));
    if (!IsWithered(a)) {
        DrawLeaf(c, stalk, {w - 2, h * 0.45f}, h * 0.68f, green, a.seed);
        // The bonus leaves: a golden one glints, a money one carries a coin.
        if (a.name == "golden_leaf") {
            c.Fill(Star(w * 0.62f, h * 0.4f, h * 0.3f, h * 0.06f, 4), Rgba{1, 1, 1, 0.9f});
        } else if (a.name == "money_leaf") {
            const Shape coin = Circle(w * 0.58f, h * 0.48f, h * 0.24f);
            c.Fill(Grow(coin, 0.8f), Hex(0x9A6A00));
            c.Fill(coin, Shaded(coin, Hex(0xF6C624), h * 0.15f, 0.6f));
        }
        return;
    }
    // Withered: turned a clear autumn yellow (the hints call it yellow), a
    // little curled (shorter, drooping), with a few rust spots and a
    // sun-browned rim, so it stands out among the green leaves.
    const Rgba dry = Mix(Hex(0xF7D23E), Hex(0xEDB62E), (a.seed % 7) / 10.0f);
    DrawLeaf(c, stalk, {w * 0.9f, h * 0.62f}, h * 0.58f, dry, a.seed);
    const Shape blade = LeafBlade(stalk, {w * 0.9f, h * 0.62f}, h * 0.58f);
    Dice dice(a.seed);
    for (int i = 0; i < 3; ++i) {
        const Shape spot = Circle(w * dice.Range(0.35f, 0.8f), h * dice.Range(0.4f, 0.65f),
                                  h * dice.Range(0.04f, 0.07f));
        c.Fill(Intersect(blade, spot), WithAlpha(Hex(0xB8642A), 0.7f));
    }
    c.Fill(Subtract(blade, Grow(blade, -1.2f)), WithAlpha(Hex(0xB07A22), 0.6f));
}

// Flower cels: 0 closed bud, 1 opening, 2 open, 3 petals falling, 4 the calyx
// left when the fruit sets.
void TreeFlower(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const float cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.46f;
    const Rgba petal = Hex(ColoursOf(a.name).blossom);
    const Rgba sepal = Hex(0x5E9A34);
    const int stage = a.frame;
    // Sepals behind everything: a small green star.
    for (int i = 0; i < 5; ++i) {
        const float ang = (i / 5.0f + 0.1f) * 6.2831853f;
        const float len = r * (stage == 0 ? 0.55f : 0.45f);
        c.Fill(LeafBlade({cx, cy}, {cx + std::cos(ang) * len, cy + std::sin(ang) * len}, r * 0.22f),
               sepal);
    }
    if (stage == 0) {
        const Shape bud = Ellipse(cx, cy, r * 0.3f, r * 0.36f);
        c.Fill(bud, Shaded(bud, Mix(petal, Hex(0xE87A9A), 0.35f), r * 0.2f, 0.4f));
        return;
    }
    if (stage == 4) {
        const Shape ovary = Circle(cx, cy, r * 0.2f);
        c.Fill(ovary, Shaded(ovary, Hex(0x8CB83A), r * 0.15f, 0.4f));
        return;
    }
    const float open = stage == 1 ? 0.55f : 1.0f;
    const int petals = stage == 3 ? 3 : 5;
    const float fade = stage == 3 ? 0.75f : 1.0f;
    for (int i = 0; i < petals; ++i) {
        const float ang = (i / 5.0f - 0.25f) * 6.2831853f + (stage == 3 ? 0.3f * i : 0.0f);
        const Point tip{cx + std::cos(ang) * r * open, cy + std::sin(ang) * r * open};
        const Shape p = LeafBlade({cx, cy}, tip, r * 0.7f * open);
        c.Fill(p, [&](float x, float y, float d) {
            const float k = std::hypot(x - cx, y - cy) / r;
            const Rgba tint =
                Mix(Mix(petal, Hex(0xF4A6C0), 0.35f), petal, std::min(1.0f, k * 1.6f));
            return WithAlpha(Shaded(p, tint, r * 0.15f, 0.25f)(x, y, d), fade);
        });
    }
    const Shape heart = Circle(cx, cy, r * 0.18f);
    c.Fill(heart, Shaded(heart, Hex(0xF6C624), r * 0.12f, 0.3f));
    if (stage == 2) {
        for (int i = 0; i < 8; ++i) {
            const float ang = i * 0.785f;
            c.Fill(
                Circle(cx + std::cos(ang) * r * 0.26f, cy + std::sin(ang) * r * 0.26f, r * 0.045f),
                Hex(0xB0730C));
        }
    }
}

// A stalk from the top middle, where the fruit hangs from its branch.
void Stalk(Canvas& c, Point from, Point to, float r) {
    c.Fill(Capsule(from, to, r, r * 0.8f), Hex(0x6B4A23));
}

Shape FruitBody(const std::string& prefix, float cx, float cy, float r) {
    if (prefix == "Pear") {
        Shape body =
            Union(Circle(cx, cy + r * 0.35f, r * 0.8f), Circle(cx, cy - r * 0.45f, r * 0.45f));
        return Union(body,
                     Capsule({cx, cy - r * 0.45f}, {cx, cy + r * 0.35f}, r * 0.45f, r * 0.8f));
    }
    if (prefix == "orange") {
        return Circle(cx, cy, r * 0.92f);
    }
    if (prefix == "fenwold" || prefix == "special") {
        // A plump fruit with three soft ridges.
        Shape body = Circle(cx, cy, r * 0.85f);
        for (int i = 0; i < 3; ++i) {
            const float ang = i * 2.0944f - 1.5708f;
            body = Union(body, Circle(cx + std::cos(ang) * r * 0.25f,
                                      cy + std::sin(ang) * r * 0.2f + r * 0.08f, r * 0.7f));
        }
        return body;
    }
    // An apple: round, a little wider at the shoulders, dimpled at the stalk.
    Shape body = Union(Circle(cx - r * 0.18f, cy - r * 0.05f, r * 0.82f),
                       Circle(cx + r * 0.18f, cy - r * 0.05f, r * 0.82f));
    body = Union(body, Circle(cx, cy + r * 0.08f, r * 0.86f));
    return Subtract(body, Circle(cx, cy - r * 0.95f, r * 0.16f));
}

// A soft, pale brown bruise of an overripe fruit, which shows on dark skins
// too.
const Rgba kBruise{0.62f, 0.45f, 0.24f, 0.8f};

void Cherries(Canvas& c, float w, float h, Rgba colour, bool overripe) {
    const float r = w * 0.2f;
    const Point left{w * 0.32f, h * 0.7f}, right{w * 0.68f, h * 0.66f};
    Stalk(c, {w / 2, 1}, {left.x, left.y - r * 0.8f}, 1.0f);
    Stalk(c, {w / 2, 1}, {right.x, right.y - r * 0.8f}, 1.0f);
    for (const Point& p : {left, right}) {
        const Shape cherry = Subtract(Circle(p.x, p.y, r), Circle(p.x, p.y - r * 1.05f, r * 0.18f));
        c.Shadow(cherry, 0.5f, 1.5f, 1.5f, 0.25f);
        c.Fill(cherry, Shaded(cherry, colour, r * 0.7f, 0.8f));
        if (overripe) {
            c.Fill(Intersect(cherry, Circle(p.x + r * 0.25f, p.y + r * 0.35f, r * 0.5f)), kBruise);
        }
    }
}

void Grapes(Canvas& c, float w, float h, Rgba colour, uint32_t seed, bool overripe) {
    Stalk(c, {w / 2, 1}, {w / 2, h * 0.2f}, 1.2f);
    Dice dice(seed);
    const float r = w * 0.12f;
    for (int row = 0; row < 5; ++row) {
        const int count = row < 2 ? 4 - row % 2 : 5 - row;
        for (int i = 0; i < count; ++i) {
            const float gx = w / 2 + (i - (count - 1) / 2.0f) * r * 1.7f + dice.Range(-1, 1);
            const float gy = h * 0.27f + row * r * 1.45f;
            const Shape g = Circle(gx, gy, r);
            const Rgba tint = Lighten(colour, dice.Range(-0.12f, 0.08f));
            c.Fill(g, Shaded(g, tint, r * 0.9f, 0.7f));
            // The bloom: a dusty sheen on a grape.
            c.Fill(Circle(gx - r * 0.3f, gy - r * 0.35f, r * 0.25f), Rgba{1, 1, 1, 0.25f});
            // Every other grape of an overripe bunch is bruised.
            if (overripe && (row + i) % 2 == 1) {
                c.Fill(Intersect(g, Circle(gx + r * 0.3f, gy + r * 0.3f, r * 0.6f)), kBruise);
            }
        }
    }
}

// An overripe fruit's skin: dull, darker and browner than the ripe one.
Rgba OverripeSkin(Rgba ripe) {
    return Lighten(Mix(ripe, Hex(0x6B4226), 0.5f), -0.3f);
}

// The marks of an overripe fruit over its body: a bruise low on the side and
// a few dark wrinkles across the skin.
void OverripeMarks(Canvas& c, const Shape& body, float cx, float cy, float r) {
    const Shape bruise =
        Intersect(body, Ellipse(cx + r * 0.25f, cy + r * 0.3f, r * 0.5f, r * 0.38f));
    c.Fill(bruise, kBruise);
    for (int i = 0; i < 3; ++i) {
        const float y = cy - r * 0.35f + static_cast<float>(i) * r * 0.32f;
        const Shape wrinkle = Curve(
            {{cx - r * 0.55f, y}, {cx - r * 0.15f, y - r * 0.12f}, {cx + r * 0.25f, y + r * 0.04f}},
            0.5f, 0.35f);
        c.Fill(Intersect(body, wrinkle), Rgba{0.2f, 0.1f, 0.05f, 0.55f});
    }
}

// Cel 0 the ripe fruit, cel 1 the same fruit overripe, just before it falls.
void TreeFruit(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const KindColours& kind = ColoursOf(a.name);
    const std::string prefix = kind.prefix;
    const bool overripe = a.frame == 1;
    const Rgba ripe = Hex(kind.fruit[a.NameNumber(0) % kind.fruit.size()]);
    const Rgba colour = overripe ? OverripeSkin(ripe) : ripe;
    if (prefix == "Cherri" || prefix == "wine") {
        if (prefix == "Cherri") {
            Cherries(c, w, h, colour, overripe);
        } else {
            Grapes(c, w, h, colour, a.seed, overripe);
        }
        return;
    }
    const bool magic = prefix == "fenwold" || prefix == "special";
    const float r = std::min(w, h * 0.8f) * 0.42f;
    const float cx = w / 2, cy = h - r - 2;
    if (magic) {
        DrawSoftGlow(c, cx, cy, r * 1.25f, WithAlpha(Lighten(colour, 0.4f), 0.5f));
    }
    Stalk(c, {cx, 1}, {cx + r * 0.1f, cy - r * 0.75f}, 1.3f);
    const Shape body = FruitBody(prefix, cx, cy, r);
    c.Shadow(body, 0.5f, 1.5f, 2, 0.25f);
    c.Fill(body, [&](float x, float y, float d) {
        Rgba base = colour;
        if (prefix == "apple") {
            // Streaks, and a yellow cheek on the side the sun reaches.
            base = Mix(base, Lighten(base, -0.2f), ValueNoise(x / 2.5f, y / 12, a.seed) * 0.4f);
            base = Mix(base, Hex(0xF2C14E), std::max(0.0f, (x - cx) / r - 0.2f) * 0.4f);
        } else if (prefix == "orange") {
            base = Lighten(base, (ValueNoise(x * 0.9f, y * 0.9f, a.seed) - 0.5f) * 0.14f);
        } else if (prefix == "Pear") {
            base = Mix(base, Hex(0xB98A3A), ValueNoise(x / 1.5f, y / 1.5f, a.seed) * 0.25f);
        } else if (magic) {
            // A slow swirl of light over the skin.
            const float swirl = std::sin((x - cx) * 0.35f + (y - cy) * 0.2f) * 0.5f + 0.5f;
            base = Mix(base, Lighten(base, 0.35f), swirl * 0.35f);
        }
        return Shaded(body, base, r * 0.9f, 0.6f)(x, y, d);
    });
    if (overripe) {
        OverripeMarks(c, body, cx, cy, r);
    }
    // A leaf on the stalk, wilted on an overripe fruit.
    const Rgba leaf = overripe ? Mix(Hex(kind.leaf), Hex(0x8A6A2E), 0.6f) : Hex(kind.leaf);
    DrawLeaf(c, {cx + 1, cy - r * 0.75f}, {cx + r * 0.85f, cy - r * 1.05f}, r * 0.38f, leaf,
             a.seed);
    if (magic) {
        const Shape star = Star(cx - r * 0.35f, cy - r * 0.3f, r * 0.3f, r * 0.08f, 4);
        c.Fill(star, Rgba{1, 1, 1, 0.85f});
    }
}

}  // namespace

void AddTreeRecipes(RecipeBook& book) {
    book["treetrunk"] = TreeTrunk;
    book["treebranch"] = TreeBranch;
    book["treeleaf"] = TreeLeaf;
    book["treeflower"] = TreeFlower;
    book["treefruit"] = TreeFruit;
}

}  // namespace SampleData
