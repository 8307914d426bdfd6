#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "GardenMap.h"
#include "Recipes.h"

// The map's painted scenery around the lands, all 800 x 600 so that the
// screen draws them at (0, 0): "mapground" the valleys, the river, the path
// that joins the lands and the garden strip; "mapedge" the trees framing the
// map, drawn over the lands, so only at the edges; "mapfront" grass and
// flowers along the foot of the map; "mapfence" the fence behind the garden
// strip; "mapfixed" a fixed garden item (house, bridges, car, lanterns,
// avenue) painted at its own place on a transparent screen. "comixstory" is
// a full-screen story picture: the hero and the fiancee in the valley with a
// caption, chosen by the picture's name.
namespace SampleData {

namespace {

constexpr float kRiverX = 402;

struct ValleyLook {
    float left, top, right, bottom;
    Rgba tint;
};

// The four valleys around their lands: meadow, river, village, evening.
std::vector<ValleyLook> Valleys() {
    const Rgba tints[4] = {Hex(0x7CC24E), Hex(0x5FB58A), Hex(0xA6C24A), Hex(0x6E9A52)};
    std::vector<ValleyLook> valleys;
    for (int v = 0; v < 4; ++v) {
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (int k = v * 10; k < v * 10 + 10; ++k) {
            const MapPlace p = MapLandPlace(k);
            left = std::min(left, static_cast<float>(p.x));
            top = std::min(top, static_cast<float>(p.y));
            right = std::max(right, static_cast<float>(p.x + kMapPlotWidth));
            bottom = std::max(bottom, static_cast<float>(p.y + kMapPlotHeight));
        }
        valleys.push_back({left - 14, top - 12, right + 14, bottom + 12, tints[v]});
    }
    return valleys;
}

Shape RiverShape() {
    std::vector<Point> points;
    for (float y = -20; y <= 470; y += 40) {
        points.push_back({kRiverX + 7 * std::sin(y / 37.0f), y});
    }
    // Below the valleys the river bends into the two ponds.
    points.push_back({300, 500});
    points.push_back({220, 500});
    return Curve(points, 9, 12);
}

// The two ponds below the valleys, and the fish's pond in the lower right
// valley's meadow.
Shape PondShapes() {
    return Union(Union(Ellipse(220, 500, 62, 28), Ellipse(500, 504, 62, 28)),
                 Ellipse(kMapFishPondX, kMapFishPondY, 46, 17));
}

// The railway across the top right, seen from the side like the train on it:
// a gravel bed, dark sleepers and a steel rail, from a buffer stop at its
// left end into the trees at the map's right edge.
void DrawRailway(Canvas& c, float width) {
    const float from = kMapRailwayFromX, y = kMapRailwayY;
    const Shape bed = RoundBox(from - 4, y - 1, width - from + 14, 7, 3);
    c.Shadow(bed, 0, 1.5f, 2, 0.3f);
    c.Fill(bed, [=](float x, float yy, float) {
        return Lighten(Hex(0xB8A88C), 0.2f * (ValueNoise(x / 1.5f, yy / 1.5f, 41) - 0.5f));
    });
    for (float x = from; x < width + 10; x += 9) {
        c.Fill(RoundBox(x, y + 1, 5, 4, 1), Hex(0x6B4A2E));
    }
    const Shape rail = RoundBox(from - 2, y - 1, width - from + 12, 2.5f, 1);
    c.Fill(rail, VerticalGradient(y - 1, y + 1.5f, Hex(0xD8DDE2), Hex(0x6E747A)));
    // The buffer stop: a red and white beam on two posts.
    c.Fill(RoundBox(from - 8, y - 9, 3, 10, 1), Hex(0x5A5A5A));
    const Shape beam = RoundBox(from - 10, y - 10, 8, 4, 1);
    c.Fill(beam, Shaded(beam, Hex(0xD9534F), 2, 0.3f));
    c.Fill(RoundBox(from - 7.5f, y - 10, 2, 4, 0.5f), Hex(0xFFFFFF));
}

Shape PathShape() {
    std::vector<Point> points;
    for (int k = 0; k < kMapLandCount; ++k) {
        const MapPlace p = MapLandPlace(k);
        points.push_back({p.x + kMapPlotWidth / 2.0f, p.y + kMapPlotHeight / 2.0f});
    }
    return Curve(points, 5, 5);
}

void DrawRoundTree(Canvas& c, float x, float y, float r, uint32_t seed) {
    c.Shadow(Circle(x + 3, y + r * 0.9f, r * 0.8f), 0, 0, 4, 0.3f);
    c.Fill(Capsule({x, y}, {x, y + r * 1.3f}, r * 0.18f, r * 0.22f), Hex(0x7A4A26));
    const Shape crown = Circle(x, y, r);
    const Rgba green = ShiftHue(Hex(0x3E8E3A), 0.04f * (ValueNoise(x, y, seed) - 0.5f));
    c.Fill(crown, Shaded(crown, green, r * 0.5f, 0.2f));
}

void MapGround(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width(), h = c.Height();
    const Shape all = RoundBox(-10, -10, w + 20, h + 20, 1);
    const uint32_t seed = a.seed;
    // A meadow with soft hills, lighter towards the top.
    c.Fill(all, [=](float x, float y, float) {
        const float n = Fbm(x / 90, y / 90, seed);
        return Lighten(Mix(Hex(0x4F9A3C), Hex(0x7DBF55), 1.0f - y / h), 0.18f * (n - 0.5f));
    });
    for (const ValleyLook& v : Valleys()) {
        const Shape base = RoundBox(v.left, v.top, v.right - v.left, v.bottom - v.top, 40);
        const Shape valley = [=](float x, float y) {
            return base(x, y) + 10.0f * (ValueNoise(x / 30, y / 30, seed + 5) - 0.5f);
        };
        c.Shadow(valley, 0, 4, 10, 0.35f);
        const Paint shaded = Shaded(valley, v.tint, 14, 0.15f);
        c.Fill(valley, [=](float x, float y, float d) {
            const float n = Fbm(x / 25, y / 25, seed + 9);
            return Lighten(shaded(x, y, d), 0.16f * (n - 0.5f));
        });
    }
    // The garden strip between the upper and the lower valleys.
    const Shape strip = RoundBox(8, kMapGardenY - 36, w - 16, 56, 20);
    c.Fill(strip, Shaded(strip, Hex(0x9AD36A), 8, 0.1f));
    const Shape water = Union(RiverShape(), PondShapes());
    c.Fill(Grow(water, 3), Hex(0xB89B62));
    c.Fill(water, [=](float x, float y, float d) {
        const float ripple = std::sin(x * 0.35f + y * 0.12f) * 0.5f + 0.5f;
        return Lighten(Mix(Hex(0x3C8FD0), Hex(0x7CC4F0), std::min(1.0f, -d / 8)), 0.12f * ripple);
    });
    // The path between the lands, with a darker rim.
    const Shape path = PathShape();
    c.Fill(Grow(path, 1.5f), Hex(0x9C7A48));
    c.Fill(path, [=](float x, float y, float) {
        return Lighten(Hex(0xE2C48A), 0.12f * (ValueNoise(x / 4, y / 4, seed + 3) - 0.5f));
    });
    DrawRailway(c, w);
    // Flowers sprinkled where nothing else lies.
    Dice dice(seed + 11);
    const Rgba petals[3] = {Hex(0xFFF2A0), Hex(0xF6A6C8), Hex(0xFFFFFF)};
    for (int i = 0; i < 260; ++i) {
        const float x = dice.Range(0, w), y = dice.Range(0, h);
        if (water(x, y) < 4 || path(x, y) < 3 || std::fabs(y - kMapRailwayY) < 8) {
            continue;
        }
        c.Fill(Circle(x, y, 1.6f), petals[i % 3]);
    }
}

void MapEdge(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width();
    Dice dice(a.seed);
    // Along the top and down both sides, clear of the lands and buttons.
    for (float x = 70; x < w - 60; x += dice.Range(26, 40)) {
        DrawRoundTree(c, x, dice.Range(2, 8), dice.Range(9, 13), a.seed);
    }
    for (float y = 70; y < 440; y += dice.Range(30, 44)) {
        if (std::fabs(y - kMapGardenY) < 40) {
            continue;
        }
        DrawRoundTree(c, dice.Range(10, 18), y, dice.Range(10, 14), a.seed + 1);
        DrawRoundTree(c, w - dice.Range(10, 18), y, dice.Range(10, 14), a.seed + 2);
    }
}

void MapFront(Canvas& c, const RecipeArgs& a) {
    const float w = c.Width();
    Dice dice(a.seed);
    for (float x = 150; x < 660; x += dice.Range(6, 14)) {
        const float base = dice.Range(528, 540);
        const float height = dice.Range(10, 20);
        c.Fill(LeafBlade({x, base}, {x + dice.Range(-5, 5), base - height}, 3.5f),
               ShiftHue(Hex(0x3F8A2E), dice.Range(-0.03f, 0.03f)));
        if (dice.Next() < 0.2f) {
            c.Fill(Circle(x, base - height, 2.5f),
                   dice.Next() < 0.5f ? Hex(0xFFD23F) : Hex(0xE8334A));
        }
    }
    (void)w;
}

void MapFence(Canvas& c, const RecipeArgs&) {
    const float w = c.Width();
    const float top = kMapGardenY - 40;
    const Rgba wood = Hex(0xF4EEDF);
    c.Fill(RoundBox(10, top + 6, w - 20, 3, 1), Lighten(wood, -0.1f));
    c.Fill(RoundBox(10, top + 12, w - 20, 3, 1), Lighten(wood, -0.1f));
    for (float x = 12; x < w - 10; x += 14) {
        const Shape post = Polygon(
            {{x, top + 18}, {x, top + 3}, {x + 2.5f, top}, {x + 5, top + 3}, {x + 5, top + 18}});
        c.Fill(post, Shaded(post, wood, 1.5f, 0.2f));
    }
}

// Where each fixed garden item stands and how big it is drawn.
struct FixedPlace {
    const char* kind;
    std::vector<Point> places;
    int width, height;
};

// The top-left corner of a 56 x 36 bridge where the path from land `from`
// to the next one crosses the river: the path runs through the middle
// between their centres.
Point BridgeOver(int from) {
    const MapPlace a = MapLandPlace(from), b = MapLandPlace(from + 1);
    return {(a.x + b.x + kMapPlotWidth) / 2.0f - 28, (a.y + b.y + kMapPlotHeight) / 2.0f - 18};
}

void MapFixed(Canvas& c, const RecipeArgs& a, const RecipeBook& book) {
    std::string lower = a.name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    const int variant = a.NameNumber(1);
    const FixedPlace places[] = {
        {"house", {{290, 436}}, 130, 100},
        {"home", {{290, 436}}, 130, 100},
        {"bridge", {BridgeOver(9), BridgeOver(29)}, 56, 36},
        {"car", {{566, 488}}, 72, 44},
        {"lantern", {{8, 188}, {768, 188}}, 24, 48},
        {"avenue", {{60, 452}, {96, 452}, {600, 440}, {632, 440}}, 30, 40},
    };
    for (const FixedPlace& place : places) {
        if (lower.find(place.kind) == std::string::npos) {
            continue;
        }
        // The item drawn by its own recipe, named as the shop names it.
        const bool house = std::string(place.kind) == "house" || std::string(place.kind) == "home";
        RecipeArgs item;
        item.name =
            std::string("map_") + (house ? "house" : place.kind) + "_" + std::to_string(variant);
        item.options["kind"] = "KIND";
        item.seed = a.seed;
        Canvas picture(place.width, place.height);
        const auto recipe = book.find(house ? "house" : "gardenitem");
        if (recipe == book.end()) {
            return;
        }
        recipe->second(picture, item);
        for (const Point& at : place.places) {
            c.Shadow(
                Ellipse(at.x + place.width / 2.0f, at.y + place.height - 3, place.width / 2.5f, 4),
                0, 0, 3, 0.35f);
            c.Draw(picture, static_cast<int>(at.x), static_cast<int>(at.y));
        }
        return;
    }
}

// A picture of another recipe of the book, drawn at (x, y) in the size.
void DrawByRecipe(Canvas& c, const RecipeBook& book, const std::string& recipe, RecipeArgs args,
                  int x, int y, int width, int height) {
    const auto found = book.find(recipe);
    if (found == book.end()) {
        return;
    }
    Canvas picture(width, height);
    found->second(picture, args);
    c.Draw(picture, x, y);
}

void ComixStory(Canvas& c, const RecipeArgs& a, const RecipeBook& book) {
    const float w = c.Width(), h = c.Height();
    struct Scene {
        const char* part;
        const char* caption;
        const char* heroMood;
        const char* fianceeMood;
        bool apart;
    };
    // The start: the two part at the valley's edge; then they set out to
    // grow the garden; at the end it blooms around them.
    const Scene scenes[] = {
        {"start_01", "Far_away_lies_a_valley_of_forty_gardens...", "hero_worry", "fiancee_blink",
         true},
        {"start_02", "Grow_them_all,_and_she_will_say_yes!", "hero_smile", "fiancee_state", false},
        {"final", "Every_garden_blooms._The_wedding_day_has_come!", "hero_happy", "fiancee_fun",
         false},
    };
    const Scene* scene = &scenes[0];
    for (const Scene& candidate : scenes) {
        if (a.NameHas(candidate.part)) {
            scene = &candidate;
        }
    }
    RecipeArgs land = a;
    land.options["river"] = "1";
    DrawByRecipe(c, book, "landscape", land, 0, 0, c.Width(), c.Height());
    const auto face = [&](const char* name, const char* who, int x) {
        RecipeArgs args;
        args.name = name;
        args.options["who"] = who;
        args.seed = HashName(name);
        DrawByRecipe(c, book, "face", args, x, static_cast<int>(h * 0.42f), 200, 200);
    };
    face(scene->heroMood, "hero", scene->apart ? 90 : 220);
    face(scene->fianceeMood, "fiancee", scene->apart ? 510 : 380);
    if (!scene->apart) {
        c.Fill(Heart(w / 2, h * 0.4f, 46), Hex(0xE8334A));
    }
    // A dark frame round the picture that widens at the bottom into a wooden
    // bar holding the caption on a parchment band and, at its right end, the
    // viewer's button, which stands at (650, 535) as wide as the green button
    // picture (134): the button sits on the bar instead of on the picture.
    const float barTop = 527;
    const Shape panel = RoundBox(10, 10, w - 20, barTop - 16, 18);
    c.Fill([=](float x, float y) { return -panel(x, y); }, Hex(0x5A3418));
    c.Fill(RoundBox(4, barTop - 2, w - 8, 2, 1), Hex(0x3A200E));
    Canvas band(606, 56);
    band.Fill(RoundBox(2, 2, band.Width() - 4, 52, 16), Hex(0xFFF4D6, 0.95f));
    Canvas words(band.Width() - 40, 44);
    std::string caption = scene->caption;
    std::replace(caption.begin(), caption.end(), '_', ' ');
    DrawBannerText(words, caption, Hex(0xB0451E), Hex(0x702400), 0.6f);
    band.Draw(words, 20, 6);
    c.Draw(band, 26, static_cast<int>(barTop) + 6);
}

}  // namespace

void AddMapSceneryRecipes(RecipeBook& book) {
    book["mapground"] = MapGround;
    book["mapedge"] = MapEdge;
    book["mapfront"] = MapFront;
    book["mapfence"] = MapFence;
    // The fixed items borrow the house and garden-item recipes of the book.
    book["mapfixed"] = [&book](Canvas& c, const RecipeArgs& a) { MapFixed(c, a, book); };
    book["comixstory"] = [&book](Canvas& c, const RecipeArgs& a) { ComixStory(c, a, book); };
}

}  // namespace SampleData
