// Scenery: skies, landscapes, buildings, water and garden items.

#include <algorithm>
#include <cmath>

#include "Recipes.h"

namespace SampleData {

namespace {

void Sky(Canvas& c, const RecipeArgs& a) {
    const float h = c.Height();
    // The distance function is -1000 everywhere, so the whole canvas lies inside. It is filled
    // with the top-to-bottom sky gradient.
    c.Fill(
        [](float, float) { return -1e3f; },
        VerticalGradient(0, h, a.Colour("top", Hex(0x4FA3E0)), a.Colour("bottom", Hex(0xCDEBFA))));
    Dice dice(a.seed);
    for (int i = 0; i < static_cast<int>(a.Number("clouds", 3)); ++i) {
        const float cx = dice.Range(0, c.Width()), cy = dice.Range(h * 0.1f, h * 0.4f);
        // The dice place and size each cloud. Each cloud also gets its own seed, a.seed + i, so
        // their puffs differ.
        DrawPuffyCloud(c, cx, cy, c.Width() * dice.Range(0.12f, 0.22f), a.seed + i, 0.9f);
    }
    if (IsRainyFrame(a)) {
        WashForRain(c);
    }
}

// These are declared ahead because Landscape calls LandscapeLayers and LandscapeLayers calls
// House, both defined further down.
void LandscapeLayers(Canvas& c, const RecipeArgs& a, bool village);
void House(Canvas& c, const RecipeArgs& a);

// Rolling hills in layers, optional river and trees; the season (by name
// number) turns the greens.
void Landscape(Canvas& c, const RecipeArgs& a) {
    // "theme=level" varies the map's level pictures by their number in tens:
    // meadows, river valleys, village hills and evening light.
    RecipeArgs args = a;
    // Level numbers 1..10 give band 0, 11..20 band 1 (river), 21..30 band 2 (village) and 31..40
    // band 3 (evening sky). 41 starts over at band 0. A number of 0 also gives band 0.
    const int band = a.Text("theme", "") == "level" ? ((a.NameNumber(1) - 1) / 10) % 4 : 0;
    // Options are set on the copy, so the caller's arguments stay unchanged. The evening colours
    // reach Sky through the copy's "top" and "bottom".
    if (band == 1) {
        args.options["river"] = "1";
    } else if (band == 3) {
        args.options["top"] = "5a7fc8";
        args.options["bottom"] = "f7c08a";
    }
    LandscapeLayers(c, args, band == 2);
}

void LandscapeLayers(Canvas& c, const RecipeArgs& a, bool village) {
    const float w = c.Width(), h = c.Height();
    const int n = a.NameNumber(1);
    // Levels cycle through spring, summer, late summer and autumn greens.
    const float seasons[4] = {0.01f, 0.03f, -0.035f, -0.075f};
    // Pictures numbered 0 (or without a number) count as the last season.
    const float season = seasons[((n - 1) % 4 + 4) % 4];
    if (a.Text("sky", "1") == "1") {
        Sky(c, a);
        // The sun glow and disc are drawn only with the sky, in the upper right.
        DrawSoftGlow(c, w * 0.82f, h * 0.16f, h * 0.12f, Hex(0xFFF3B0, 0.9f));
        c.Fill(Circle(w * 0.82f, h * 0.16f, h * 0.05f), Hex(0xFFF6C8));
    }
    Dice dice(a.seed);
    const float top = a.Number("horizon", 0.45f);
    // A tiling picture (tile=1) continues at its left edge where it ends at
    // its right: whole waves of hills, noise blended across the width, trees
    // and flowers drawn again a width over where they cross an edge.
    const bool tile = a.Text("tile", "") == "1";
    const auto noise = [=](float x, float y, uint32_t seed) {
        if (!tile) {
            return Fbm(x / 30, y / 30, seed, 3);
        }
        // With tiling, the noise fades from its own value at the left to the value one width
        // earlier at the right. At x = w the second term reads the same point as x = 0, so both
        // edges match.
        const float t = x / w;
        return (1 - t) * Fbm(x / 30, y / 30, seed, 3) + t * Fbm((x - w) / 30, y / 30, seed, 3);
    };
    const std::vector<float> copies = tile ? std::vector<float>{-w, 0, w} : std::vector<float>{0};
    // The hills' waves: whole ones exactly across a tiling picture.
    const float turn = tile ? 6.2831853f : 6.28f;
    for (int layer = 0; layer < 3; ++layer) {
        // Each of the three layers lies 0.14 of the height lower, with smaller waves and a darker
        // green. They are drawn back to front so nearer hills cover farther ones.
        const float baseY = h * (top + layer * 0.14f);
        const float drawn = dice.Range(1.5f, 3.0f);
        const float amp = h * (0.06f - layer * 0.01f), freq = tile ? std::round(drawn) : drawn,
                    phase = dice.Range(0, 6);
        const Rgba green = ShiftHue(Mix(Hex(0x8CC66A), Hex(0x3F8F2E), layer / 2.0f), season);
        // The distance is the wave height minus y. It is negative below the wave line, so the fill
        // covers everything under the crest.
        c.Fill([=](float x,
                   float y) { return (baseY + amp * std::sin(x / w * freq * turn + phase)) - y; },
               [=](float x, float y, float) {
                   return Lighten(green, (noise(x, y, a.seed + layer) - 0.5f) * 0.18f);
               });
        if (layer == 0 && village) {
            for (int v = 0; v < 3; ++v) {
                const float hw = w * 0.09f,
                            hx = w * (0.2f + 0.28f * v) + dice.Range(-w * 0.05f, w * 0.05f);
                // The houses sit on the front layer's crest at about 0.2, 0.48 and 0.76 of the
                // width. Each is drawn into its own small canvas and placed so its lower part
                // sinks into the hill.
                const float hy = baseY + amp * std::sin(hx / w * freq * 6.28f + phase);
                Canvas house(static_cast<int>(hw), static_cast<int>(hw * 0.85f));
                RecipeArgs houseArgs;
                // Only name and seed are passed, so each house gets House's default colour and a
                // single building. It varies only by seed.
                houseArgs.name = a.name;
                houseArgs.seed = a.seed + v;
                House(house, houseArgs);
                c.Draw(house, static_cast<int>(hx - hw / 2), static_cast<int>(hy - hw * 0.75f));
            }
        }
        // Round trees along the ridge of the middle layer.
        if (layer == 1 && a.Text("trees", "1") == "1") {
            for (int t = 0; t < 6; ++t) {
                // Trees stand on the middle layer's crest, with trunk base at ty and crown 1.3
                // radii above it.
                const float treeX = dice.Range(0, w),
                            ty = baseY + amp * std::sin(treeX / w * freq * turn + phase);
                const float tr = h * dice.Range(0.035f, 0.06f);
                std::vector<Point> fruit;
                // Every other tree (t = 0, 2, 4) carries four fruit. Their offsets are rolled once
                // before the copy loop, so each copy is identical and the dice sequence does not
                // depend on tiling.
                if (t % 2 == 0) {
                    for (int f = 0; f < 4; ++f) {
                        fruit.push_back({dice.Range(-tr, tr) * 0.7f, dice.Range(-tr, tr) * 0.6f});
                    }
                }
                // With tiling, each tree is also drawn a width to the left and right, so one
                // crossing an edge reappears at the other.
                for (const float copy : copies) {
                    const float tx = treeX + copy;
                    c.Fill(RoundBox(tx - tr * 0.12f, ty - tr, tr * 0.24f, tr * 1.2f, 1),
                           Hex(0x6B4423));
                    const Shape crown = Circle(tx, ty - tr * 1.3f, tr);
                    c.Fill(crown,
                           Shaded(crown, ShiftHue(Hex(0x3F8F2E), season * 1.5f), tr * 0.8f, 0.1f));
                    for (const Point& f : fruit) {
                        c.Fill(Circle(tx + f.x, ty - tr * 1.3f + f.y, tr * 0.12f), Hex(0xE8334A));
                    }
                }
            }
        }
    }
    // Meadow flowers in the front layer.
    for (int f = 0; f < static_cast<int>(w * h / 4000); ++f) {
        const float fx = dice.Range(0, w), fy = dice.Range(h * 0.8f, h);
        const uint32_t colours[3] = {0xFFF6DC, 0xF6D63A, 0xF28DB2};
        for (const float copy : copies) {
            c.Fill(Circle(fx + copy, fy, std::max(1.0f, h * 0.006f)), Hex(colours[f % 3]));
        }
    }
    if (a.Text("river", "") == "1") {
        // A tiling river bends the same way every width, so it leaves the
        // right edge as it enters at the left.
        const Shape river = tile ? Curve({{-w * 0.7f, h * 0.8f},
                                          {-w * 0.4f, h * 0.92f},
                                          {w * 0.3f, h * 0.8f},
                                          {w * 0.6f, h * 0.92f},
                                          {w * 1.3f, h * 0.8f},
                                          {w * 1.6f, h * 0.92f}},
                                         h * 0.045f, h * 0.045f)
                                 : Curve({{-10, h * 0.95f},
                                          {w * 0.3f, h * 0.8f},
                                          {w * 0.6f, h * 0.88f},
                                          {w + 10, h * 0.7f}},
                                         h * 0.06f, h * 0.03f);
        c.Fill(river, [&](float x, float y, float) {
            return Mix(Hex(0x5DB6E8), Hex(0xBFE8FA), ValueNoise(x / 10, y / 3, a.seed) * 0.6f);
        });
    }
    if (a.Text("light", "") == "1") {
        // A warm, translucent layer is laid over the whole finished scene.
        c.Fill([](float, float) { return -1e3f; }, Rgba{1.0f, 0.95f, 0.7f, 0.25f});
    }
}

// A strip of scenery with a transparent sky: hills, a river bank or trees.
void Backdrop(Canvas& c, const RecipeArgs& b) {
    // The copy turns the sky off and lowers the default horizon to 0.3 unless one is given.
    // Everything else, including the level bands, still goes through Landscape.
    RecipeArgs a = b;
    a.options["sky"] = "0";
    a.options["horizon"] = b.Text("horizon", "0.3");
    Landscape(c, a);
}

void House(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    Dice dice(a.seed);
    const Rgba wall = a.Colour("colour", ShiftHue(Hex(0xF2D9A6), dice.Range(-0.05f, 0.05f)));
    const Rgba roof = ShiftHue(Hex(0xC4472F), dice.Range(-0.08f, 0.08f));
    // The width is split into "count" equal slots with a 10% margin on each side. For w = 100 and
    // count 2, houses start at 5 and 55 and are 40 wide.
    const int count = static_cast<int>(a.Number("count", 1));
    for (int i = 0; i < count; ++i) {
        const float bw = w / count, x0 = i * bw + bw * 0.1f, ww = bw * 0.8f;
        // Each house rolls its own roof height. The wall starts 0.3 of the canvas height below the
        // roof's peak.
        const float roofTop = h * dice.Range(0.05f, 0.25f), wallTop = roofTop + h * 0.3f;
        const Shape body = RoundBox(x0, wallTop, ww, h - wallTop - 1, 1);
        c.Shadow(body, 2, 2, 2, 0.2f);
        c.Fill(body, VerticalGradient(wallTop, h, wall, Lighten(wall, -0.2f)));
        // The roof overhangs the wall by 8% of its width on each side. It starts a pixel below the
        // wall's top so no gap shows.
        const Shape r = Polygon({{x0 - ww * 0.08f, wallTop + 1},
                                 {x0 + ww / 2, roofTop},
                                 {x0 + ww * 1.08f, wallTop + 1}});
        c.Fill(r, Shaded(r, roof, 4, 0.1f));
        for (int wy = 0; wy < 2; ++wy) {
            for (int wx = 0; wx < 2; ++wx) {
                const float ox = x0 + ww * (0.18f + 0.42f * wx),
                            oy = wallTop + (h - wallTop) * (0.12f + 0.4f * wy);
                // The 2 by 2 windows each get a one-pixel white frame from the grown shape under
                // them.
                const Shape win = RoundBox(ox, oy, ww * 0.22f, (h - wallTop) * 0.25f, 1);
                c.Fill(Grow(win, 1), Hex(0xFFFFFF));
                c.Fill(win, VerticalGradient(oy, oy + 10, Hex(0x8FCBEA), Hex(0x3D7FB0)));
            }
        }
    }
}

// A little garden pond (bank=1): a bank of earth and stones round the water.
void PondBank(Canvas& c, const Shape& pond, float rx, float ry, float w, float h, uint32_t seed) {
    // The earth ring is the pond grown by 3.5 pixels, drawn before the water. The water then
    // covers its middle and leaves only the bank.
    c.Shadow(pond, 0, 1, 3, 0.3f);
    c.Fill(Grow(pond, 3.5f), Hex(0x8A6A44));
    Dice dice(seed);
    // Twenty-two stones are spaced evenly around an ellipse 2 pixels outside the water's radii.
    // Their size and shade come from the seed.
    for (int i = 0; i < 22; ++i) {
        const float ang = i / 22.0f * 6.2831853f;
        const Shape stone =
            Ellipse(w / 2 + std::cos(ang) * (rx + 2), h / 2 + std::sin(ang) * (ry + 2),
                    dice.Range(3, 5.5f), dice.Range(2.2f, 3.5f));
        c.Fill(stone, Shaded(stone, Lighten(Hex(0xB8B0A0), dice.Range(-0.15f, 0.1f)), 2, 0.3f));
    }
}

// Reeds with a bulrush at either end of a banked pond, in front of the water.
void PondReeds(Canvas& c, float rx, float w, float h) {
    // There is one clump at each end, 0.85 of the pond's half-width from the centre.
    for (const float side : {-1.0f, 1.0f}) {
        const float reedX = w / 2 + side * rx * 0.85f;
        for (int r = 0; r < 4; ++r) {
            // The four reeds per clump sit 2.5 pixels apart. Their tips fan out and lean further
            // toward the outside by 2 pixels on each side.
            const float lean = (r - 1.5f) * 2.5f + side * 2;
            c.Fill(LeafBlade({reedX + (r - 1.5f) * 2.5f, h * 0.62f},
                             {reedX + lean, h * 0.08f + r * 3}, 3),
                   ShiftHue(Hex(0x4F8A2E), 0.02f * r));
        }
        // The bulrush head is a short capsule near the top of the clump.
        c.Fill(Capsule({reedX + 1, h * 0.26f}, {reedX + 1, h * 0.1f}, 1.6f, 1.6f), Hex(0x7A4A26));
    }
}

void Water(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    // t runs from 0 toward 1 over the frames. Frame = frames would shift the waves by a full 2π,
    // so the strip loops. The max(1, ...) guards frames of 0.
    const float t = a.frame / static_cast<float>(std::max(1, a.frames));
    const bool bank = a.Text("bank", "") == "1";
    // A banked pond leaves room for its stones inside the picture.
    const float rx = w * (bank ? 0.41f : 0.46f), ry = h * (bank ? 0.32f : 0.4f);
    // Without a pond or bank the water fills the whole canvas through the always-inside shape.
    const Shape pond = a.Text("pond", "") == "1" || bank
                           ? Ellipse(w / 2, h / 2, rx, ry)
                           : Shape([](float, float) { return -1e3f; });
    // The bank goes under the water and the reeds over it. This order puts the stones behind the
    // water's edge and the reeds in front.
    if (bank) {
        PondBank(c, pond, rx, ry, w, h, a.seed);
    }
    c.Fill(pond, [&](float x, float y, float) {
        const float wave = std::sin((x / w * 8 + t) * 6.2831853f + y / 6) * 0.5f + 0.5f;
        return WithAlpha(Mix(Hex(0x3E9BD6), Hex(0xA6DDF7),
                             wave * 0.5f + ValueNoise(x / 9, y / 4, a.seed) * 0.3f),
                         a.Number("alpha", 0.92f));
    });
    if (bank) {
        PondReeds(c, rx, w, h);
    }
}

void Tile(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const Rgba base = a.Colour("colour", Hex(0xB58A55));
    // The whole canvas is filled with the base colour, lightened or darkened by up to 17.5%
    // through noise.
    c.Fill([](float, float) { return -1e3f; },
           [&](float x, float y, float) {
               return Lighten(base, (Fbm(x / 12, y / 12, a.seed) - 0.5f) * 0.35f);
           });
    if (a.Text("stones", "") == "1") {
        // Whole stones only: tiles laid side by side would show a stone cut
        // at every join.
        Dice dice(a.seed);
        const float rx = w * 0.08f, ry = h * 0.06f;
        for (int i = 0; i < 8; ++i) {
            // The stone centres stay rx + 2 and ry + 2 from the edges. No stone is cut by a side
            // of the tile.
            const Shape s = Ellipse(dice.Range(rx + 2, w - rx - 2), dice.Range(ry + 2, h - ry - 2),
                                    rx, ry);
            c.Fill(s, Shaded(s, Hex(0xC9C2B4), 3, 0.2f));
        }
    }
}

// The kind of garden item a name speaks of ("shop_bridge_sets_1" -> bridge).
std::string KindFromName(const std::string& name) {
    static const char* const kKinds[][2] = {{"garden_bed", "garden_bed"},
                                            {"bridge", "bridge"},
                                            {"arbor", "arbor"},
                                            {"avenue", "avenue"},
                                            {"barbecue", "barbecue"},
                                            {"bench", "bench"},
                                            {"swing", "swing"},
                                            {"fountain", "fountain"},
                                            {"sculpture", "sculpture"},
                                            {"lantern", "lantern"},
                                            {"car", "car"},
                                            {"house", "house"},
                                            {"home", "house"}};
    // The first listed word found anywhere in the name wins, so the table order settles names with
    // several words. "home" also gives a house, and a name with none of the words falls back to
    // house.
    for (const auto& kind : kKinds) {
        if (name.find(kind[0]) != std::string::npos) {
            return kind[1];
        }
    }
    return "house";
}

// Garden furniture and buildings bought in the shop, by the name's words.
void GardenItem(Canvas& c, const RecipeArgs& given) {
    // A silhouette has the shape of the shop picture: drawn from its seed.
    RecipeArgs a = given;
    // A name such as "silh_bench_2" takes its seed from "shop_bench_2". The silhouette then makes
    // the same random choices as the shop picture it stands for.
    const size_t twin = a.name.find("silh_");
    if (twin != std::string::npos) {
        a.seed = HashName("shop_" + a.name.substr(twin + 5));
    }
    const float w = c.Width(), h = c.Height();
    const bool silhouette = a.NameHas("silh_");
    // The second number in the name picks the variant. It turns the accent hue by 0.09 per step
    // and sets the number of plants in a garden bed.
    const int variant = a.NameNumber(1);
    const Rgba accent = ShiftHue(a.Colour("colour", Hex(0xC0653A)), 0.09f * variant);
    // Each item is drawn first into its own canvas so it can be composited at the end either as it
    // is or as a dark silhouette.
    Canvas art(c.Width(), c.Height());
    const auto wood = [&](const Shape& s) { art.Fill(s, Shaded(s, Hex(0x9C6B3C), 3, 0.1f)); };
    const auto paint = [&](const Shape& s, Rgba col) { art.Fill(s, Shaded(s, col, 4, 0.3f)); };
    // "KIND" marks an absent option. The kind then comes from the words in the name.
    std::string kind = a.Text("kind", "KIND");
    if (kind == "KIND") {
        kind = KindFromName(a.name);
    }
    if (kind == "bench") {
        wood(RoundBox(w * 0.1f, h * 0.5f, w * 0.8f, h * 0.08f, 2));
        wood(RoundBox(w * 0.1f, h * 0.3f, w * 0.8f, h * 0.07f, 2));
        for (float x : {0.15f, 0.8f})
            paint(RoundBox(w * x, h * 0.3f, w * 0.05f, h * 0.6f, 1), Hex(0x4A4A4A));
    } else if (kind == "swing") {
        paint(Capsule({w * 0.15f, h * 0.95f}, {w * 0.3f, h * 0.1f}, 2.5f, 2), accent);
        paint(Capsule({w * 0.85f, h * 0.95f}, {w * 0.7f, h * 0.1f}, 2.5f, 2), accent);
        paint(RoundBox(w * 0.25f, h * 0.08f, w * 0.5f, h * 0.05f, 2), accent);
        art.Fill(Capsule({w * 0.42f, h * 0.12f}, {w * 0.42f, h * 0.65f}, 0.8f, 0.8f),
                 Hex(0x5A4630));
        art.Fill(Capsule({w * 0.58f, h * 0.12f}, {w * 0.58f, h * 0.65f}, 0.8f, 0.8f),
                 Hex(0x5A4630));
        wood(RoundBox(w * 0.38f, h * 0.64f, w * 0.24f, h * 0.05f, 1));
    } else if (kind == "fountain") {
        paint(Ellipse(w / 2, h * 0.8f, w * 0.42f, h * 0.12f), Hex(0xBDB6A8));
        art.Fill(Ellipse(w / 2, h * 0.78f, w * 0.36f, h * 0.08f), Hex(0x6EC3F0));
        paint(RoundBox(w * 0.45f, h * 0.35f, w * 0.1f, h * 0.45f, 2), Hex(0xCFC8BA));
        paint(Ellipse(w / 2, h * 0.35f, w * 0.2f, h * 0.06f), Hex(0xBDB6A8));
        // In a strip the jets rise and fall once over the cels.
        const float rise = 0.04f * std::sin(a.frame * 6.2831853f / std::max(1, a.frames));
        for (float s : {-1.0f, 1.0f}) {
            art.Fill(Curve({{w / 2, h * 0.3f},
                            {w / 2 + s * w * 0.2f, h * (0.05f + rise)},
                            {w / 2 + s * w * 0.3f, h * 0.7f}},
                           1.6f, 0.8f),
                     Hex(0xBFE8FA, 0.9f));
        }
    } else if (kind == "lantern") {
        paint(RoundBox(w * 0.46f, h * 0.3f, w * 0.08f, h * 0.68f, 1), Hex(0x3D3D3D));
        DrawSoftGlow(art, w / 2, h * 0.22f, w * 0.35f, Hex(0xFFE89A, 0.8f));
        paint(RoundBox(w * 0.36f, h * 0.1f, w * 0.28f, h * 0.22f, 3), Hex(0xFFE27A));
        paint(Polygon({{w * 0.32f, h * 0.11f}, {w / 2, h * 0.02f}, {w * 0.68f, h * 0.11f}}),
              Hex(0x3D3D3D));
    } else if (kind == "garden_bed") {
        wood(RoundBox(w * 0.08f, h * 0.55f, w * 0.84f, h * 0.35f, 3));
        art.Fill(RoundBox(w * 0.12f, h * 0.5f, w * 0.76f, h * 0.15f, 4), Hex(0x5D3A1A));
        // A bed with variant v holds v + 1 plants spread over the middle 60%. For variant 2 they
        // stand at 0.3, 0.5 and 0.7 of the width.
        for (int i = 0; i < variant + 1; ++i) {
            const float x = w * (0.2f + 0.6f * (i + 0.5f) / (variant + 1));
            art.Fill(LeafBlade({x, h * 0.55f}, {x - w * 0.08f, h * 0.25f}, w * 0.08f),
                     Hex(0x4CA33A));
            art.Fill(LeafBlade({x, h * 0.55f}, {x + w * 0.08f, h * 0.25f}, w * 0.08f),
                     Hex(0x5DB53F));
            paint(Circle(x, h * 0.3f, w * 0.04f), accent);
        }
    } else if (kind == "car") {
        paint(RoundBox(w * 0.08f, h * 0.45f, w * 0.84f, h * 0.28f, h * 0.1f), accent);
        paint(RoundBox(w * 0.25f, h * 0.25f, w * 0.45f, h * 0.28f, h * 0.1f), accent);
        art.Fill(RoundBox(w * 0.3f, h * 0.3f, w * 0.16f, h * 0.15f, 2), Hex(0xBDE3F5));
        art.Fill(RoundBox(w * 0.5f, h * 0.3f, w * 0.16f, h * 0.15f, 2), Hex(0xBDE3F5));
        for (float x : {0.27f, 0.73f}) {
            paint(Circle(w * x, h * 0.74f, h * 0.12f), Hex(0x2A2A2A));
            art.Fill(Circle(w * x, h * 0.74f, h * 0.05f), Hex(0xCCCCCC));
        }
    } else if (kind == "bridge") {
        // The arch is a rounded box with an ellipse cut from its lower middle. The railing posts
        // and top rail follow above it.
        const Shape arch = Subtract(RoundBox(w * 0.05f, h * 0.35f, w * 0.9f, h * 0.4f, h * 0.1f),
                                    Ellipse(w / 2, h * 0.8f, w * 0.32f, h * 0.3f));
        wood(arch);
        for (int i = 0; i < 7; ++i)
            paint(RoundBox(w * (0.08f + 0.13f * i), h * 0.18f, w * 0.03f, h * 0.2f, 1),
                  Hex(0x7A5230));
        wood(RoundBox(w * 0.06f, h * 0.17f, w * 0.88f, h * 0.05f, 1));
    } else if (kind == "arbor" || kind == "avenue") {
        for (float x : {0.12f, 0.82f})
            wood(RoundBox(w * x, h * 0.3f, w * 0.06f, h * 0.68f, 1));
        // The arch over the posts is an ellipse ring, the outer one minus a slightly smaller,
        // lower inner one.
        wood(Subtract(Ellipse(w / 2, h * 0.35f, w * 0.42f, h * 0.3f),
                      Ellipse(w / 2, h * 0.4f, w * 0.36f, h * 0.28f)));
        Dice dice(a.seed);
        for (int i = 0; i < 18; ++i) {
            // Angles of 3.3 to 6.1 radians have a negative sine, so the leaves sit along the upper
            // half of the arch.
            const float ang = dice.Range(3.3f, 6.1f);
            const float lx = w / 2 + std::cos(ang) * w * 0.4f,
                        ly = h * 0.36f + std::sin(ang) * h * 0.3f;
            const Shape l = Circle(lx, ly, w * 0.05f);
            art.Fill(l, Shaded(l, ShiftHue(Hex(0x4E9E35), dice.Range(-0.03f, 0.03f)), 3));
            if (kind == "arbor" && i % 3 == 0)
                art.Fill(Circle(lx, ly, w * 0.02f), Hex(0xF28DB2));
        }
    } else if (kind == "barbecue") {
        // Cutting a box off the top of the circle leaves only its lower half as the bowl.
        paint(Subtract(Circle(w / 2, h * 0.4f, w * 0.3f), RoundBox(0, 0, w, h * 0.4f, 0)),
              Hex(0x2E2E2E));
        for (float x : {0.3f, 0.7f})
            paint(Capsule({w / 2, h * 0.6f}, {w * x, h * 0.95f}, 1.5f, 1.5f), Hex(0x3A3A3A));
        for (int i = 0; i < 3; ++i)
            DrawSoftGlow(art, w * (0.38f + 0.12f * i), h * 0.3f, w * 0.12f, Hex(0xAAAAAA, 0.5f));
    } else if (kind == "sculpture") {
        paint(RoundBox(w * 0.3f, h * 0.7f, w * 0.4f, h * 0.28f, 2), Hex(0xBDB6A8));
        const Shape figure =
            Union(Circle(w / 2, h * 0.2f, w * 0.09f),
                  Union(Ellipse(w / 2, h * 0.45f, w * 0.13f, h * 0.22f),
                        Capsule({w * 0.4f, h * 0.35f}, {w * 0.28f, h * 0.15f}, 2.5f, 2)));
        paint(figure, Mix(Hex(0xE6E1D6), accent, 0.15f));
    } else {  // house
        RecipeArgs inner = a;
        // The house gets the adjusted copy of the arguments, including any seed taken from the
        // shop name.
        House(art, inner);
    }
    if (silhouette) {
        // The shop shows what is not bought yet as a dark shape.
        for (int y = 0; y < art.Height(); ++y) {
            for (int x = 0; x < art.Width(); ++x) {
                const Rgba p = art.Get(x, y);
                if (p.a > 0)
                    c.Blend(x, y, Rgba{0.18f, 0.2f, 0.25f, 1}, p.a * 0.85f);
            }
        }
        return;
    }
    c.Draw(art, 0, 0);
}

void Fence(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const float step = a.Number("step", 18);
    // Posts start 4 pixels in and repeat every "step" pixels. Each is half a step wide with a
    // pointed top at a quarter step.
    for (float x = 4; x < w; x += step) {
        const Shape post = Polygon({{x, h},
                                    {x, h * 0.2f},
                                    {x + step * 0.25f, h * 0.05f},
                                    {x + step * 0.5f, h * 0.2f},
                                    {x + step * 0.5f, h}});
        c.Fill(post, Shaded(post, a.Colour("colour", Hex(0xF4EEDC)), 3, 0.1f));
    }
    // The two rails are drawn after the posts, so they cross in front of them.
    for (float y : {0.35f, 0.7f}) {
        const Shape rail = RoundBox(0, h * y, w, h * 0.08f, 1);
        c.Fill(rail, Shaded(rail, Hex(0xE6DCC2), 2));
    }
}

void Trellis(Canvas& c, const RecipeArgs&) {
    const float w = c.Width(), h = c.Height();
    // Starting at -h lets lines that begin left of the canvas still cross it. Two sets of
    // diagonals 16 pixels apart, one in each direction, make the lattice.
    for (float t = -h; t < w; t += 16) {
        c.Fill(Capsule({t, h}, {t + h, 0}, 1.5f, 1.5f), Hex(0x9C6B3C));
        c.Fill(Capsule({t, 0}, {t + h, h}, 1.5f, 1.5f), Hex(0x8A5A2E));
    }
}

}  // namespace

void AddSceneRecipes(RecipeBook& book) {
    // Each scene kind is registered under its recipe name. An earlier entry with the same key is
    // replaced.
    book["sky"] = Sky;
    book["landscape"] = Landscape;
    book["backdrop"] = Backdrop;
    book["house"] = House;
    book["water"] = Water;
    book["tile"] = Tile;
    book["gardenitem"] = GardenItem;
    book["fence"] = Fence;
    book["trellis"] = Trellis;
}

}  // namespace SampleData
