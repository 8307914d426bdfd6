// The main menu's garden: the gardener resting on his crate, his dog, the
// swaying grass and the soft parchment behind the menu's windows.

#include <algorithm>
#include <cmath>

#include "Recipes.h"

namespace SampleData {

namespace {


// The hero's round face (the shared face recipe) centred at (cx, cy).
void DrawHead(Canvas& c, const std::string& who, const std::string& mood, float cx, float cy,
              int size, int frame, const Recipe& face) {
    Canvas head(size, size);
    RecipeArgs args;
    args.name = who + "_" + mood;
    args.options["who"] = who;
    args.frame = frame;
    args.frames = 2;
    args.seed = HashName(args.name);
    face(head, args);
    c.Draw(head, static_cast<int>(cx - size / 2.0f), static_cast<int>(cy - size / 2.0f));
}

// The gardener sits on a crate, straw hat on; "drink" raises a mug to his
// lips and lowers it again over the strip.
void MenuHero(Canvas& c, const RecipeArgs& a, const Recipe& face) {
    const float w = c.Width(), h = c.Height();
    const bool drinking = a.Text("kind", "sit") == "drink";
    const float t = a.Phase();
    const float lift = drinking ? std::sin(t * kTurn / 2) : 0.0f;
    const float breath = drinking ? 0.0f : std::sin(t * kTurn) * 1.5f;
    // The crate.
    const Shape crate = RoundBox(w * 0.2f, h * 0.72f, w * 0.6f, h * 0.26f, 3);
    c.Shadow(crate, 0, 3, 4, 0.3f);
    c.Fill(crate, Shaded(crate, Hex(0xB07A3E), 4, 0.15f));
    for (int i = 1; i < 3; ++i) {
        c.Fill(RoundBox(w * 0.2f, h * (0.72f + 0.086f * i), w * 0.6f, 1.5f, 0.5f), Hex(0x6B4423));
    }
    // Legs bent over the crate's edge, boots on the grass.
    for (float s : {-1.0f, 1.0f}) {
        const float hip = w * 0.5f + s * w * 0.1f;
        const Shape thigh = Capsule({hip, h * 0.66f}, {hip + w * 0.16f, h * 0.7f}, 9, 8);
        const Shape shin = Capsule({hip + w * 0.16f, h * 0.7f}, {hip + w * 0.17f, h * 0.9f}, 8, 7);
        c.Fill(Union(thigh, shin), Shaded(Union(thigh, shin), Hex(0x3D5A8C), 5, 0.15f));
        const Shape boot = Ellipse(hip + w * 0.21f, h * 0.93f, 12, 6);
        c.Fill(boot, Shaded(boot, Hex(0x4A2C12), 4, 0.3f));
    }
    // Body: a green shirt under blue overalls.
    const float bodyTop = h * 0.36f - breath;
    const Shape body = RoundBox(w * 0.3f, bodyTop, w * 0.4f, h * 0.34f + breath, 12);
    c.Fill(body, Shaded(body, Hex(0x5DA43A), 8, 0.2f));
    const Shape bib = RoundBox(w * 0.36f, bodyTop + h * 0.08f, w * 0.28f, h * 0.26f, 6);
    c.Fill(bib, Shaded(bib, Hex(0x3D5A8C), 5, 0.15f));
    for (float s : {-1.0f, 1.0f}) {
        c.Fill(Circle(w * 0.5f + s * w * 0.09f, bodyTop + h * 0.1f, 2.5f), Hex(0xF6D63A));
    }
    // The left arm rests on the knee; the right one holds the mug.
    c.Fill(Capsule({w * 0.33f, bodyTop + 12}, {w * 0.36f, h * 0.66f}, 7, 6), Hex(0x5DA43A));
    c.Fill(Circle(w * 0.37f, h * 0.67f, 6), Hex(0xF5C9A0));
    const Point shoulder{w * 0.67f, bodyTop + 12};
    const Point hand{w * (0.74f - 0.1f * lift), h * (0.62f - 0.3f * lift)};
    c.Fill(Capsule(shoulder, {w * 0.76f, h * (0.55f - 0.05f * lift)}, 7, 6), Hex(0x5DA43A));
    c.Fill(Capsule({w * 0.76f, h * (0.55f - 0.05f * lift)}, hand, 6, 5), Hex(0x5DA43A));
    const Shape mug = RoundBox(hand.x - 6, hand.y - 14, 13, 15, 2);
    c.Fill(mug, Shaded(mug, Hex(0xE8E2D6), 3, 0.3f));
    c.Fill(Circle(hand.x, hand.y, 5), Hex(0xF5C9A0));
    // Head and straw hat, tipped back a little while he drinks.
    const float headX = w * 0.5f - lift * 3, headY = bodyTop - h * 0.12f - lift * 2;
    DrawHead(c, "hero", drinking && lift > 0.5f ? "drink" : "smile", headX, headY,
             static_cast<int>(w * 0.52f), a.frame % 2, face);
    const Shape brim = Ellipse(headX, headY - h * 0.1f, w * 0.3f, h * 0.03f);
    const Shape crown = RoundBox(headX - w * 0.14f, headY - h * 0.19f, w * 0.28f, h * 0.1f, 8);
    c.Fill(brim, Shaded(brim, Hex(0xE6C26A), 3, 0.3f));
    c.Fill(crown, Shaded(crown, Hex(0xE6C26A), 5, 0.3f));
    c.Fill(RoundBox(headX - w * 0.14f, headY - h * 0.12f, w * 0.28f, 4, 1), Hex(0xC4472F));
}

// The dog sits on the grass; "state" wags its tail, "head" tilts its head.
void MenuDog(Canvas& c, const RecipeArgs& a, const Recipe& face) {
    const float w = c.Width(), h = c.Height();
    const bool tilting = a.Text("kind", "state") == "head";
    const float t = a.Phase();
    const float wag = tilting ? 0.0f : std::sin(t * kTurn);
    const float tilt = tilting ? std::sin(t * kTurn / 2) : 0.0f;
    c.Fill(Ellipse(w * 0.5f, h * 0.95f, w * 0.36f, h * 0.05f), Rgba{0, 0, 0, 0.18f});
    // Tail behind the body.
    const Point root{w * 0.72f, h * 0.82f};
    const Point tip{root.x + w * 0.18f, root.y - h * (0.18f + 0.12f * wag)};
    c.Fill(Capsule(root, tip, 6, 3), Hex(0x7A4B22));
    const Shape body = Ellipse(w * 0.55f, h * 0.72f, w * 0.24f, h * 0.24f);
    c.Fill(body, Shaded(body, Hex(0xC98B4F), 10, 0.15f));
    const Shape chest = Ellipse(w * 0.45f, h * 0.74f, w * 0.1f, h * 0.16f);
    c.Fill(chest, Hex(0xE8C39A));
    for (float x : {0.4f, 0.52f}) {
        const Shape paw = Capsule({w * x, h * 0.75f}, {w * x, h * 0.92f}, 5, 5);
        c.Fill(paw, Shaded(paw, Hex(0xC98B4F), 3, 0.15f));
        c.Fill(Ellipse(w * x, h * 0.93f, 7, 4), Hex(0xE8C39A));
    }
    // A red collar and the head, tilting to one side.
    c.Fill(RoundBox(w * 0.33f, h * 0.5f, w * 0.26f, 5, 2), Hex(0xC4472F));
    DrawHead(c, "dog", "state", w * 0.45f + tilt * 4, h * 0.32f - tilt * 2,
             static_cast<int>(h * 0.58f), 0, face);
}

// Grass blades that sway from cel to cel around their roots.
void MenuGrass(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    Dice dice(a.seed);
    const int blades = static_cast<int>(w / 3);
    const float sway = std::sin(a.Phase() * kTurn);
    for (int i = 0; i < blades; ++i) {
        const float x = dice.Range(0, w);
        const float len = h * dice.Range(0.45f, 0.98f);
        const float lean = (dice.Range(-0.2f, 0.2f) + 0.12f * sway) * len;
        const Rgba colour = Mix(Hex(0x3E8E2A), Hex(0x9BD14E), dice.Next());
        c.Fill(Curve({{x, h}, {x + lean * 0.3f, h - len * 0.6f}, {x + lean, h - len}}, 1.6f, 0.3f),
               VerticalGradient(h - len, h, Lighten(colour, 0.15f), Lighten(colour, -0.3f)));
    }
    for (int f = 0; f < static_cast<int>(w / 40); ++f) {
        const float fx = dice.Range(4, w - 4), fy = dice.Range(h * 0.3f, h * 0.7f);
        const uint32_t colours[3] = {0xFFF6DC, 0xF6D63A, 0xF28DB2};
        c.Fill(Circle(fx + sway * 2, fy, 2.5f), Hex(colours[f % 3]));
    }
}

// A sheet of old paper with a soft, torn edge that fades out: it lies behind
// the menu's windows, and its see-through rim belongs to it as well.
void MenuBackdrop(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const float margin = 18;
    c.Fill(
        [&](float x, float y) {
            const float edge = std::min(std::min(x, w - x), std::min(y, h - y));
            const float torn = Fbm(x / 25, y / 25, a.seed, 3) * 14;
            return margin + torn - edge;
        },
        [&](float x, float y, float d) {
            // A calm, nearly opaque page, so the windows on it read clearly.
            const float n = Fbm(x / 90, y / 90, a.seed + 3);
            const Rgba paper = Mix(Hex(0xFBF1D2), Hex(0xEAD7A8), n * 0.6f);
            // Opaque inside, fading out over the last 24 pixels of the rim.
            return WithAlpha(paper, std::clamp(-d / 24, 0.0f, 1.0f) * 0.97f);
        });
}

}  // namespace

void AddMenuRecipes(RecipeBook& book) {
    const Recipe face = book.at("face");
    book["menuhero"] = [face](Canvas& c, const RecipeArgs& a) { MenuHero(c, a, face); };
    book["menudog"] = [face](Canvas& c, const RecipeArgs& a) { MenuDog(c, a, face); };
    book["menugrass"] = MenuGrass;
    book["menubackdrop"] = MenuBackdrop;
}

}  // namespace SampleData
