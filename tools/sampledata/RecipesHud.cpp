// The play screen's HUD: the wooden bottom bar with a porthole for the
// hero's face, the level clock (glass, bezel and twelve faces), the two
// tool buttons with their refilling icons and the two score bars.

#include <algorithm>
#include <cmath>
#include <string>

#include "Recipes.h"

namespace SampleData {

namespace {

// Where the hero's porthole sits in the bar (the face is placed by the
// game at the bar's bottom right corner, its face clear of the screen's
// edges).
constexpr float kPortholeX = 761, kPortholeY = 42, kPortholeR = 32;

Rgba WoodAt(float x, float y, uint32_t seed) {
    return Mix(Hex(0xA8733A), Hex(0x7A4B22), Fbm(x / 60, y / 5, seed, 3));
}

// The bottom bar: a wooden plank with a brass-rimmed porthole at the right
// through which the hero looks.
void HudBar(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const Shape porthole = Circle(kPortholeX, kPortholeY, kPortholeR);
    const Shape plank = Subtract(RoundBox(0, 6, w, h - 6, 10), porthole);
    c.Shadow(plank, 0, -2, 4, 0.35f);
    c.Fill(Grow(plank, 1), Hex(0x3D2411));
    c.Fill(plank, [&](float x, float y, float d) {
        return Shaded(plank, WoodAt(x, y, a.seed), 6, 0.15f)(x, y, d);
    });
    // A lighter inlaid strip along the top edge.
    c.Fill(Subtract(RoundBox(6, 10, w - 12, 3, 1.5f), Grow(porthole, 8)), Hex(0xD9A566, 0.8f));
    const Shape rim = Subtract(Grow(porthole, 7), porthole);
    c.Fill(Grow(rim, 1), Hex(0x5A3A12));
    c.Fill(rim, Shaded(rim, Hex(0xE0B040), 3.5f, 0.5f));
    for (int i = 0; i < 8; ++i) {
        const float t = i * kPi / 4;
        const float rx = kPortholeX + std::cos(t) * (kPortholeR + 3.5f);
        const float ry = kPortholeY + std::sin(t) * (kPortholeR + 3.5f);
        c.Fill(Circle(rx, ry, 1.6f), Hex(0x7A5A20));
    }
}

// The clock's glass (cream dial behind the face), its brass bezel in front,
// and the white disc that blinks over it when time runs short.
void ClockGlass(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height(), cx = w / 2, cy = h / 2;
    const float r = std::min(w, h) / 2 - 3;
    const std::string part = a.Text("part", "bezel");
    if (part == "back") {
        c.Shadow(Circle(cx, cy, r), 0, 2, 3, 0.4f);
        c.Fill(Circle(cx, cy, r - 2), RadialGradient(cx - r * 0.3f, cy - r * 0.3f, r * 1.4f,
                                                     Hex(0xFFFBEA), Hex(0xE8D9A8)));
    } else if (part == "blink") {
        c.Fill(Circle(cx, cy, r + 1), Hex(0xFFFFFF));
    } else {
        const Shape ring = Subtract(Circle(cx, cy, r), Circle(cx, cy, r - 6));
        c.Fill(Grow(ring, 1), Hex(0x5A3A12));
        c.Fill(ring, Shaded(ring, Hex(0xE0B040), 3, 0.55f));
        // A glint across the glass.
        c.Fill(Intersect(Circle(cx, cy, r - 7),
                         Ellipse(cx - r * 0.25f, cy - r * 0.45f, r * 0.5f, r * 0.18f)),
               Rgba{1, 1, 1, 0.35f});
        c.Fill(Circle(cx, cy - r + 1, 3), Shaded(Circle(cx, cy - r + 1, 3), Hex(0xE0B040), 2));
    }
}

// Face `frame` of twelve: the time gone shown as a sector that grows
// clockwise from twelve o'clock, green turning to red, with the hand at its
// edge.
void ClockFace(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height(), cx = w / 2, cy = h / 2;
    const float r = std::min(w, h) / 2 - 4;
    const float gone = a.frames > 1 ? static_cast<float>(a.frame) / (a.frames - 1) : 0.0f;
    const float end = gone * 2 * kPi;
    const Rgba sector = Mix(Hex(0x7CCB3A), Hex(0xE8334A), gone);
    if (gone > 0) {
        c.Fill(Circle(cx, cy, r), [&](float x, float y, float) {
            // Angle from twelve o'clock, clockwise on the screen.
            float t = std::atan2(x - cx, cy - y);
            if (t < 0)
                t += 2 * kPi;
            return t <= end + 1e-4f ? WithAlpha(sector, 0.55f) : Rgba{0, 0, 0, 0};
        });
    }
    for (int i = 0; i < 12; ++i) {
        const float t = i * kPi / 6;
        const float len = i % 3 == 0 ? 5.0f : 3.0f;
        const Point outer{cx + std::sin(t) * r, cy - std::cos(t) * r};
        const Point inner{cx + std::sin(t) * (r - len), cy - std::cos(t) * (r - len)};
        c.Fill(Capsule(inner, outer, 1.1f, 1.1f), Hex(0x5A3A12));
    }
    const Point tip{cx + std::sin(end) * (r - 4), cy - std::cos(end) * (r - 4)};
    c.Fill(Capsule({cx, cy}, tip, 2.2f, 1.2f), Hex(0x2A1A10));
    c.Fill(Circle(cx, cy, 3.5f), Shaded(Circle(cx, cy, 3.5f), Hex(0xC0392B), 2));
}

// The tool's symbol: a sack of fertilizer or a spray can, the upgraded one
// with a gold band.
void DrawToolIcon(Canvas& c, const std::string& tool, bool upgraded, float x, float y, float w,
                  float h) {
    if (tool == "manure") {
        const Shape sack =
            Union(RoundBox(x + w * 0.1f, y + h * 0.3f, w * 0.8f, h * 0.68f, w * 0.2f),
                  Polygon({{x + w * 0.25f, y + h * 0.34f},
                           {x + w * 0.75f, y + h * 0.34f},
                           {x + w * 0.62f, y + h * 0.12f},
                           {x + w * 0.38f, y + h * 0.12f}}));
        c.Shadow(sack, 1, 1.5f, 2, 0.4f);
        c.Fill(Grow(sack, 1), Hex(0x4A2C12));
        c.Fill(sack, Shaded(sack, upgraded ? Hex(0xC9A060) : Hex(0xB08850), w * 0.15f, 0.3f));
        c.Fill(RoundBox(x + w * 0.3f, y + h * 0.06f, w * 0.4f, h * 0.1f, 2), Hex(0x7A5A30));
        // A sprout printed on the sack.
        c.Fill(Capsule({x + w * 0.5f, y + h * 0.86f}, {x + w * 0.5f, y + h * 0.56f}, 1.4f, 1),
               Hex(0x3D8A2A));
        c.Fill(LeafBlade({x + w * 0.5f, y + h * 0.64f}, {x + w * 0.28f, y + h * 0.5f}, w * 0.14f),
               Hex(0x5DB53F));
        c.Fill(LeafBlade({x + w * 0.5f, y + h * 0.6f}, {x + w * 0.74f, y + h * 0.46f}, w * 0.14f),
               Hex(0x5DB53F));
        if (upgraded) {
            c.Fill(RoundBox(x + w * 0.1f, y + h * 0.4f, w * 0.8f, h * 0.08f, 1), Hex(0xF2C21B));
        }
    } else {
        const Shape can = RoundBox(x + w * 0.2f, y + h * 0.28f, w * 0.6f, h * 0.7f, w * 0.12f);
        const Shape cap = RoundBox(x + w * 0.34f, y + h * 0.12f, w * 0.32f, h * 0.18f, 2);
        const Shape nozzle = RoundBox(x + w * 0.44f, y + h * 0.02f, w * 0.26f, h * 0.1f, 1.5f);
        c.Shadow(Union(can, cap), 1, 1.5f, 2, 0.4f);
        c.Fill(Grow(Union(Union(can, cap), nozzle), 1), Hex(0x1E2A3A));
        c.Fill(can, Shaded(can, upgraded ? Hex(0xF4F0FF) : Hex(0xE8EEF4), w * 0.2f, 0.5f));
        c.Fill(cap, Shaded(cap, Hex(0xD93A2B), 2));
        c.Fill(nozzle, Hex(0x5A6470));
        // A bug crossed out on the label.
        const float bx = x + w * 0.5f, by = y + h * 0.64f;
        c.Fill(Ellipse(bx, by, w * 0.12f, h * 0.1f), Hex(0x3A2A1A));
        c.Fill(
            Capsule({bx - w * 0.2f, by - h * 0.15f}, {bx + w * 0.2f, by + h * 0.15f}, 1.5f, 1.5f),
            Hex(0xD93A2B));
        if (upgraded) {
            c.Fill(RoundBox(x + w * 0.2f, y + h * 0.36f, w * 0.6f, h * 0.06f, 1), Hex(0xF2C21B));
        }
        // The mist it sprays.
        for (int i = 0; i < 3; ++i) {
            c.Fill(Circle(x + w * (0.82f + 0.06f * i), y + h * (0.04f + 0.05f * i), 1.6f),
                   Hex(0xB8F0FF, 0.9f));
        }
    }
}

// Where the icon stands on its button, as the HUD draws it during the
// cool-down (the upgraded spray sits one pixel further left).
void IconPlace(const std::string& tool, bool upgraded, float& x, float& y, float& w, float& h) {
    if (tool == "manure") {
        x = 14, y = 25, w = 40, h = 38;
    } else {
        x = upgraded ? 13.0f : 14.0f, y = 18, w = 40, h = 46;
    }
}

// A tool button: a round green disc with the tool on it; glowing under the
// pointer, pressed in, or (reload) an empty dark disc the icon refills.
void ToolButton(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height(), cx = w / 2, cy = h / 2;
    const float r = std::min(w, h) / 2 - 3;
    const std::string tool = a.Text("tool", "manure");
    const bool upgraded = a.name.back() == '2';
    const bool glow = a.NameHas("_glow"), press = a.NameHas("_press"),
               reload = a.NameHas("_reload");
    const float sink = press ? 1.0f : 0.0f;
    const Shape disc = Circle(cx, cy + sink, r);
    if (glow) {
        DrawSoftGlow(c, cx, cy, r * 1.2f, Hex(0xFFF3A0, 0.9f));
    } else {
        c.Shadow(disc, 0, 2, 3, 0.4f);
    }
    const Rgba rim = upgraded ? Hex(0xF2C21B) : Hex(0xC9D6C0);
    c.Fill(Grow(disc, 2.5f), Lighten(rim, -0.55f));
    c.Fill(Grow(disc, 1.5f), Shaded(Grow(disc, 1.5f), rim, 2, 0.5f));
    Rgba base = tool == "manure" ? Hex(0x6FAE3A) : Hex(0x4F9FD9);
    if (reload) {
        base = Mix(base, Hex(0x3A3A3A), 0.7f);
    } else if (glow) {
        base = Lighten(base, 0.2f);
    } else if (press) {
        base = Lighten(base, -0.15f);
    }
    c.Fill(disc, Shaded(disc, base, r * 0.6f, reload ? 0.15f : 0.45f));
    if (!reload) {
        float x, y, iw, ih;
        IconPlace(tool, upgraded, x, y, iw, ih);
        DrawToolIcon(c, tool, upgraded, x, y + sink, iw, ih);
    }
}

// The icon alone, the size of its place on the button.
void ToolIcon(Canvas& c, const RecipeArgs& a) {
    const bool upgraded = a.name.back() == '2';
    DrawToolIcon(c, a.Text("tool", "manure"), upgraded, 0, 0, c.Width(), c.Height());
}

// A score bar: a round badge (a basket of fruit for today's score, a coin for
// the money) and a groove the game writes the amount over; the glowing
// variant is the same bar with the groove filled with light green.
void ScoreBarArt(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const std::string kind = a.Text("kind", "today");
    const Shape groove = RoundBox(20, 5, w - 23, h - 10, (h - 10) / 2);
    c.Shadow(groove, 0, 1.5f, 2, 0.35f);
    c.Fill(Grow(groove, 1.5f), Hex(0x4A2C12));
    c.Fill(groove, VerticalGradient(5, h - 5, Hex(0xFFF6DC), Hex(0xEBD9AA)));
    if (kind == "glow") {
        // The full bar: the game shows it from the left as far as the score
        // has come.
        const Shape level = Grow(groove, -2);
        c.Fill(level, Shaded(level, Hex(0xA6E05A), (h - 14) * 0.5f, 0.5f));
    }
    const float bx = 28, by = h / 2, br = h / 2 - 1;
    const Shape badge = Circle(bx, by, br);
    c.Fill(Grow(badge, 1.5f), Hex(0x4A2C12));
    if (kind == "total") {
        c.Fill(badge, Shaded(badge, Hex(0xF6C624), br * 0.5f, 0.5f));
        c.Fill(Circle(bx, by, br * 0.6f), Hex(0xE0A010, 0.7f));
        c.Fill(RoundBox(bx - 1.5f, by - br * 0.45f, 3, br * 0.9f, 1), Hex(0xFFF3B0));
        return;
    }
    c.Fill(badge, Shaded(badge, kind == "glow" ? Hex(0x8FD04A) : Hex(0x6FAE3A), br * 0.5f, 0.4f));
    for (int i = 0; i < 3; ++i) {
        const Shape fruit = Circle(bx + (i - 1) * br * 0.38f, by - br * 0.12f, br * 0.3f);
        c.Fill(fruit, Shaded(fruit, i == 1 ? Hex(0xF29A1E) : Hex(0xD93A2B), 2));
    }
    c.Fill(Polygon({{bx - br * 0.7f, by + br * 0.05f},
                    {bx + br * 0.7f, by + br * 0.05f},
                    {bx + br * 0.45f, by + br * 0.6f},
                    {bx - br * 0.45f, by + br * 0.6f}}),
           Hex(0xC08A4A));
}

// The round backdrop behind a portrait on the map and in the play screen:
// a patch of sky over a meadow framed by a wreath of leaves with a few
// blossoms, as if the face looked out of a garden arbour.
void Bower(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const float cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 3;
    c.Shadow(Circle(cx, cy, r), 0, 2, 4, 0.3f);
    const Shape window = Circle(cx, cy, r * 0.88f);
    c.Fill(window, [=](float x, float y, float d) {
        const float hill = cy + r * 0.2f + std::sin(x / w * 6.2831853f) * r * 0.08f;
        const Rgba sky = Mix(Hex(0x7EC3F0), Hex(0xE4F5FC), (y - cy + r) / (r * 1.3f));
        const Rgba meadow = Mix(Hex(0x9CD074), Hex(0x4F9A3C), std::min(1.0f, (y - hill) / r));
        return Shaded(window, y < hill ? sky : meadow, r * 0.25f, 0.1f)(x, y, d);
    });
    Dice dice(a.seed);
    // Two rings of leaves round the rim, turned alternately along it.
    for (int ring = 0; ring < 2; ++ring) {
        const int count = ring == 0 ? 34 : 26;
        for (int i = 0; i < count; ++i) {
            const float ang = (i + 0.5f * ring) / count * 6.2831853f + dice.Range(-0.06f, 0.06f);
            const float along =
                r * (ring == 0 ? dice.Range(0.9f, 0.97f) : dice.Range(0.78f, 0.86f));
            const Point base{cx + std::cos(ang) * along, cy + std::sin(ang) * along};
            const float turn = ang + (i % 2 == 0 ? 1.2f : -1.2f) + dice.Range(-0.3f, 0.3f);
            const float length = r * dice.Range(0.17f, 0.24f);
            const Point tip{base.x + std::cos(turn) * length, base.y + std::sin(turn) * length};
            const Rgba green = ShiftHue(Lighten(Hex(0x4E9E35), ring == 0 ? -0.1f : 0.08f),
                                        dice.Range(-0.03f, 0.04f));
            DrawLeaf(c, base, tip, length * 0.45f, green, a.seed + 7 * i + ring);
        }
    }
    // Blossoms on the wreath, none at its foot where the portrait's ring sits.
    const uint32_t petals[3] = {0xFFC7D9, 0xFFF6DC, 0xF7D23E};
    for (int i = 0; i < 7; ++i) {
        const float ang = 3.3f + i * 0.52f + dice.Range(-0.1f, 0.1f);
        const float fx = cx + std::cos(ang) * r * 0.9f, fy = cy + std::sin(ang) * r * 0.9f;
        const float pr = r * 0.06f;
        for (int p = 0; p < 5; ++p) {
            const float pa = p * 1.2566f + i;
            const Shape petal = Circle(fx + std::cos(pa) * pr, fy + std::sin(pa) * pr, pr * 0.85f);
            c.Fill(petal, Shaded(petal, Hex(petals[i % 3]), pr, 0.2f));
        }
        c.Fill(Circle(fx, fy, pr * 0.6f), Hex(i % 3 == 2 ? 0xE8802A : 0xF6C624));
    }
}

}  // namespace

void AddHudRecipes(RecipeBook& book) {
    book["bower"] = Bower;
    book["hudbar"] = HudBar;
    book["clockglass"] = ClockGlass;
    book["clockface"] = ClockFace;
    book["toolbutton"] = ToolButton;
    book["toolicon"] = ToolIcon;
    book["scorebar"] = ScoreBarArt;
}

}  // namespace SampleData
