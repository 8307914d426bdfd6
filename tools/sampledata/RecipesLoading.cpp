// The loading screen's two big pictures. The screen draws a blue sky over its
// upper half, sweeps "progress_bar" over it like a clock hand turning about the
// middle of the screen's horizon, and lays "load_background" on top: so the
// sweep picture is the same size as the sky (the upper 800 x 300), a golden
// morning sky with the crown of the fruit tree whose blossoms and fruit the
// screen grows, and the background is open above the horizon and paints the
// meadow, the trunk and the ground below it.

#include <algorithm>
#include <cmath>

#include "Recipes.h"

namespace SampleData {

namespace {

// Where the sweep turns: the middle of the horizon.
constexpr float kPivotX = 400, kPivotY = 300;
// One bark pattern for both halves of the trunk.
constexpr uint32_t kTrunkSeed = 0x7A3C51;

// The tree's crown: overlapping clumps around the places where the screen
// grows its five fruits, down to the top of the trunk at the horizon.
Shape CrownShape() {
    struct Clump {
        float x, y, r;
    };
    const Clump clumps[] = {{300, 200, 88}, {372, 128, 88}, {462, 112, 86}, {545, 158, 84},
                            {585, 236, 54}, {428, 200, 88}, {247, 244, 48}, {338, 250, 42},
                            {505, 250, 42}, {212, 200, 46}, {622, 188, 46}};
    Shape crown = Circle(clumps[0].x, clumps[0].y, clumps[0].r);
    for (const Clump& clump : clumps) {
        crown = Union(crown, Circle(clump.x, clump.y, clump.r));
    }
    return crown;
}

// The trunk from its roots on the meadow up into the crown. Both pictures draw
// it in screen coordinates, the sweep above the horizon and the background
// below, so the two halves meet without a seam.
void DrawTrunk(Canvas& c, uint32_t seed, float fromY, float toY) {
    const float ground = kPivotY + 170;
    const Shape stem = Polygon({{kPivotX - 14, 180},
                                {kPivotX + 16, 180},
                                {kPivotX + 20, kPivotY},
                                {kPivotX + 24, ground - 50},
                                {kPivotX + 34, ground + 2},
                                {kPivotX - 32, ground + 2},
                                {kPivotX - 24, ground - 50},
                                {kPivotX - 18, kPivotY}});
    // Roots spreading over the meadow and two boughs reaching into the crown.
    const Shape roots = Union(
        Union(
            Curve({{kPivotX - 16, ground - 40},
                   {kPivotX - 40, ground - 8},
                   {kPivotX - 78, ground + 2}},
                  11, 3),
            Curve(
                {{kPivotX + 16, ground - 40}, {kPivotX + 44, ground - 10}, {kPivotX + 84, ground}},
                11, 3)),
        Curve({{kPivotX, ground - 20}, {kPivotX + 8, ground - 2}, {kPivotX + 18, ground + 6}}, 9,
              3));
    const Shape boughs = Union(Capsule({kPivotX - 8, 262}, {kPivotX - 92, 214}, 9, 4),
                               Capsule({kPivotX + 10, 248}, {kPivotX + 96, 206}, 9, 4));
    const Shape trunk = Union(Union(stem, roots), boughs);
    const Shape band =
        Intersect(trunk, [=](float, float y) { return std::max(fromY - y, y - toY); });
    c.Fill(Grow(band, 1), [=](float x, float y, float) {
        const float bark = Fbm(x / 5, y / 40, seed, 3);
        const Rgba base = Mix(Hex(0x6B4423), Hex(0x9A6B3F), bark);
        return Shaded(trunk, base, 16, 0.08f)(x, y, trunk(x, y));
    });
}

void DrawCrown(Canvas& c, uint32_t seed) {
    const Shape crown = CrownShape();
    c.Shadow(crown, 3, 6, 10, 0.25f);
    c.Fill(crown, [&](float x, float y, float d) {
        // Clumps of light and shade, lit from the upper left.
        const float clump = Fbm(x / 38, y / 38, seed, 4);
        const float light = std::clamp(0.5f - (x - 420) / 900 - (y - 180) / 420, 0.0f, 1.0f);
        Rgba base = Mix(Hex(0x2E7D32), Hex(0x7CC846), light * 0.8f + clump * 0.35f);
        return Shaded(crown, base, 26, 0.12f)(x, y, d);
    });
    // Leaves all over the crown, darker ones first so the lit ones lie on top.
    Dice dice(seed ^ 0x5EAF);
    for (int layer = 0; layer < 2; ++layer) {
        for (int i = 0; i < 340; ++i) {
            const float x = dice.Range(150, 680), y = dice.Range(15, 305);
            const float angle = dice.Range(0, 2 * kPi), length = dice.Range(13, 22);
            if (crown(x, y) > -6) {
                continue;
            }
            const Point tip{x + std::cos(angle) * length, y + std::sin(angle) * length};
            const Shape leaf = Intersect(LeafBlade({x, y}, tip, length * 0.42f), crown);
            const float light = std::clamp(0.55f - (x - 420) / 700 - (y - 160) / 330, 0.0f, 1.0f);
            const Rgba colour = layer == 0 ? Mix(Hex(0x24692A), Hex(0x3E8E3A), dice.Next())
                                           : Mix(Hex(0x4FA43C), Hex(0xA6DC5E), light);
            c.Fill(leaf, WithAlpha(colour, layer == 0 ? 0.75f : 0.85f * dice.Range(0.6f, 1.0f)));
        }
    }
    // A glint of morning light along the upper rim.
    c.Fill(Intersect(crown, Grow(crown, -7)), [&](float x, float y, float d) {
        const float rim = std::clamp(1 + d / 7, 0.0f, 1.0f);
        const float upper = std::clamp((260 - y) / 200 - (x - 430) / 600, 0.0f, 1.0f);
        return WithAlpha(Hex(0xF6FFB0), 0.35f * rim * upper);
    });
}

// "progress_bar": the morning sky that the sweep lays over the blue one,
// rays fanning from the horizon, and the crown of the fruit tree.
void LoadingSweep(Canvas& c, const RecipeArgs& a) {
    c.Fill([](float, float) { return -1e3f; },
           [](float x, float y, float) {
               const float dx = x - kPivotX, dy = y - kPivotY;
               const float distance = std::sqrt(dx * dx + dy * dy);
               const float t = std::clamp(distance / 480, 0.0f, 1.0f);
               Rgba sky = Mix(Hex(0xFFE38A), Hex(0xFFB98C), std::pow(t, 0.9f));
               sky = Mix(sky, Hex(0xF7A6B8), std::clamp((t - 0.6f) * 1.6f, 0.0f, 0.6f));
               // Soft rays turning about the horizon's middle, as the sweep does.
               const float angle = std::atan2(dy, dx);
               const float ray = 0.5f + 0.5f * std::cos(angle * 22);
               return Lighten(sky, 0.16f * ray * (1 - t * 0.5f));
           });
    DrawSoftGlow(c, kPivotX, kPivotY, 260, Hex(0xFFF6C8, 0.85f));
    DrawPuffyCloud(c, 90, 70, 120, a.seed + 1, 0.8f);
    DrawPuffyCloud(c, 720, 95, 110, a.seed + 2, 0.8f);
    DrawTrunk(c, kTrunkSeed, 0, kPivotY);
    DrawCrown(c, a.seed);
}

// A small five-petalled meadow flower.
void DrawMeadowFlower(Canvas& c, float x, float y, float r, const Rgba& petal) {
    for (int i = 0; i < 5; ++i) {
        const float angle = i * 2 * kPi / 5;
        c.Fill(Circle(x + std::cos(angle) * r * 0.6f, y + std::sin(angle) * r * 0.6f, r * 0.5f),
               petal);
    }
    c.Fill(Circle(x, y, r * 0.35f), Hex(0xFFD23F));
}

// A wicker basket heaped with apples, standing at (x, ground).
void DrawFruitBasket(Canvas& c, float x, float ground) {
    const Shape shadow = Ellipse(x, ground + 2, 56, 9);
    c.Fill(shadow, Hex(0x1F4A16, 0.35f));
    const float appleR = 15;
    const float apples[][2] = {{-28, -44}, {0, -50}, {28, -44}, {-14, -62}, {14, -62}};
    for (const auto& p : apples) {
        const Shape apple = Circle(x + p[0], ground + p[1], appleR);
        c.Fill(apple, Shaded(apple, Hex(0xD93A2B), appleR * 0.9f, 0.55f));
    }
    const Shape basket =
        Polygon({{x - 48, ground - 42}, {x + 48, ground - 42}, {x + 38, ground}, {x - 38, ground}});
    c.Fill(basket, [&](float bx, float by, float d) {
        const float weave = 0.5f + 0.5f * std::sin(by * 0.9f) * std::sin(bx * 0.45f);
        return Shaded(basket, Mix(Hex(0xB07A3A), Hex(0xDDA85C), weave), 8, 0.1f)(bx, by, d);
    });
    const Shape rim = RoundBox(x - 52, ground - 48, 104, 10, 5);
    c.Fill(rim, Shaded(rim, Hex(0x9A652C), 5, 0.2f));
}

// "load_background": open above the horizon, where the sweep shows; below it
// distant hills in the haze, the meadow, the trunk of the fruit tree, flowers
// and a basket waiting for the harvest.
void LoadingGround(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const float horizon = kPivotY;
    const auto below = [](float top, const auto& curve) {
        return [=](float x, float y) { return top + curve(x) - y; };
    };
    c.Fill([=](float, float y) { return horizon - y; },
           VerticalGradient(horizon, horizon + 40, Hex(0xEEF0C8), Hex(0xB6D98F)));
    const Shape farHills = below(
        horizon + 16, [](float x) { return 9 * std::sin(x / 70) + 6 * std::sin(x / 23 + 1); });
    c.Fill(farHills, VerticalGradient(horizon + 5, horizon + 80, Hex(0x9FC98A), Hex(0x7DB35E)));
    const Shape midHills = below(horizon + 52, [](float x) { return 18 * std::sin(x / 120 + 2); });
    c.Fill(midHills, [&](float x, float y, float) {
        const float n = Fbm(x / 60, y / 30, a.seed + 3, 3);
        return Mix(Hex(0x6DB04A), Hex(0x8CC45A), n);
    });
    const Shape meadow =
        below(horizon + 125, [](float x) { return 14 * std::sin(x / 170 + 0.5f); });
    c.Fill(meadow, [&](float x, float y, float) {
        const float n = Fbm(x / 24, y / 12, a.seed + 4, 4);
        const float depth = std::clamp((y - horizon - 110) / 190, 0.0f, 1.0f);
        return Mix(Mix(Hex(0x6CBF45), Hex(0x4E9E34), depth), Hex(0x8FD25E), n * 0.45f);
    });

    // Little trees on the far hills and flowering bushes at the meadow's edge.
    for (const float x : {48.0f, 96.0f, 150.0f, 640.0f, 700.0f, 752.0f}) {
        const float y = horizon + 52 + 18 * std::sin(x / 120 + 2);
        const float r = 10 + std::fmod(x, 7.0f);
        c.Fill(Capsule({x, y + 4}, {x, y - r}, 2.5f, 2), Hex(0x6B4423));
        const Shape crown =
            Union(Circle(x, y - r * 1.6f, r), Circle(x + r * 0.6f, y - r * 1.2f, r * 0.7f));
        c.Fill(crown, Shaded(crown, Hex(0x4E9A3A), r * 0.6f, 0.15f));
    }
    for (const float x : {95.0f, 715.0f}) {
        const float y = horizon + 150;
        Shape bush = Circle(x, y - 18, 26);
        for (const float dx : {-28.0f, 26.0f}) {
            bush = Union(bush, Circle(x + dx, y - 8, 18));
        }
        c.Shadow(bush, 2, 4, 6, 0.25f);
        c.Fill(bush, [&](float bx, float by, float d) {
            const float n = Fbm(bx / 9, by / 9, a.seed + 6, 3);
            return Shaded(bush, Mix(Hex(0x2F7D2C), Hex(0x6CBF45), n), 14, 0.15f)(bx, by, d);
        });
        Dice blossoms(a.seed + static_cast<uint32_t>(x));
        for (int i = 0; i < 9; ++i) {
            const float bx = x + blossoms.Range(-40, 40), by = y + blossoms.Range(-40, 4);
            if (bush(bx, by) < -3) {
                DrawMeadowFlower(c, bx, by, 4.5f, Hex(0xFFB7CF));
            }
        }
    }

    // The trunk rises from its roots on the meadow into the crown.
    const float ground = horizon + 170;
    c.Fill(Ellipse(kPivotX + 8, ground + 4, 95, 14), Hex(0x1F4A16, 0.35f));
    DrawTrunk(c, kTrunkSeed, horizon, h);
    Dice dice(a.seed);
    DrawFruitBasket(c, 560, ground + 18);
    for (int i = 0; i < 90; ++i) {
        const float x = dice.Range(0, w), y = dice.Range(horizon + 150, h - 6);
        if (meadow(x, y) > 0) {
            continue;
        }
        const Rgba petals[] = {Hex(0xFFFFFF), Hex(0xFFB7CF), Hex(0xFFE066), Hex(0xC9A7F5)};
        DrawMeadowFlower(c, x, y, dice.Range(3, 3 + (y - horizon) / 45), petals[dice.Int(0, 3)]);
    }
    // Blades of grass along the front edge.
    for (int i = 0; i < 160; ++i) {
        const float x = dice.Range(-10, w + 10), base = h + 4;
        const float height = dice.Range(22, 46), lean = dice.Range(-10, 10);
        c.Fill(Capsule({x, base}, {x + lean, base - height}, 2.6f, 0.4f),
               Mix(Hex(0x3F8F2C), Hex(0x7ECB4E), dice.Next()));
    }
}

}  // namespace

void AddLoadingRecipes(RecipeBook& book) {
    book["loadsweep"] = LoadingSweep;
    book["loadground"] = LoadingGround;
}

}  // namespace SampleData
