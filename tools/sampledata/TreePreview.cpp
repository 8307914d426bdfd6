// A look at the trees as the game will show them: each kind's four phases
// side by side, every part placed through its parents' transforms, drawn
// about its pivot and in kind order (trunk first, fruit last).

#include <algorithm>
#include <cmath>
#include <map>

#include "ContactSheet.h"
#include "GardenTrees.h"

namespace SampleData {

namespace {

constexpr int kCellWidth = 400, kCellHeight = 420;
constexpr float kLeafDrawScale = 0.8f;  // falling_items.xml's leaf scale
constexpr int kOpenFlowerCel = 2, kSetFruitCel = 4;

struct Placed {
    int kind;
    std::string image;
    float x, y, angle, scale;
    int cel;
};

// What a phase shows: bare with its buds (as a level starts), in leaf, in
// flower, or with its fruit.
enum class Look { kBuds, kLeaves, kFlowers, kFruit };

// A node's 2D angle turns its x axis to (cos a, -sin a): positive is
// anticlockwise on the screen.
void Place(const TreeNode& node, float px, float py, float pangle, Look look,
           std::vector<Placed>& out) {
    const float c = std::cos(pangle), s = std::sin(pangle);
    const float x = px + node.x * c + node.y * s, y = py - node.x * s + node.y * c;
    const float angle = pangle + node.rot;
    constexpr int kLeaf = 2, kBud = 3, kFlower = 4, kFruit = 5;
    const bool shown = node.kind == kLeaf     ? look != Look::kBuds
                       : node.kind == kBud    ? look == Look::kBuds
                       : node.kind == kFlower ? look >= Look::kFlowers
                       : node.kind == kFruit  ? look == Look::kFruit
                                              : true;
    if (shown) {
        // A fruit always hangs straight down; a flower's petals fall as its
        // fruit sets.
        out.push_back({node.kind, node.image, x, y, node.kind == kFruit ? 0.0f : angle,
                       node.kind == kLeaf ? kLeafDrawScale : 1.0f,
                       look == Look::kFruit ? kSetFruitCel : kOpenFlowerCel});
    }
    for (const TreeNode& child : node.children) {
        Place(child, x, y, angle, look, out);
    }
}

Rgba Premultiplied(const Rgba& c) {
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

// Bilinear sample of one cel, transparent outside it.
Rgba Sample(const Canvas& strip, int cel, int celWidth, float u, float v) {
    const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
    const float fx = u - x0, fy = v - y0;
    Rgba sum{0, 0, 0, 0};
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            const int x = x0 + dx, y = y0 + dy;
            if (x < 0 || y < 0 || x >= celWidth || y >= strip.Height()) {
                continue;
            }
            const float weight = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
            const Rgba p = Premultiplied(strip.Get(cel * celWidth + x, y));
            sum = {sum.r + p.r * weight, sum.g + p.g * weight, sum.b + p.b * weight,
                   sum.a + p.a * weight};
        }
    }
    if (sum.a <= 0) {
        return {0, 0, 0, 0};
    }
    return {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a};
}

void DrawPart(Canvas& sheet, const Placed& part, const Canvas& strip, const PictureRule& rule,
              float originX, float originY) {
    float ox = rule.width / 2.0f, oy = rule.height / 2.0f;
    TreePivot(part.image, rule, ox, oy);
    const int cel = rule.recipe == "treeflower" ? std::min(part.cel, rule.frames - 1) : 0;
    const float c = std::cos(part.angle), s = std::sin(part.angle);
    const float cx = originX + part.x, cy = originY + part.y;
    const float reach = std::hypot(static_cast<float>(rule.width), static_cast<float>(rule.height));
    const int left = std::max(0, static_cast<int>(cx - reach) - 1);
    const int right = std::min(sheet.Width() - 1, static_cast<int>(cx + reach) + 1);
    const int top = std::max(0, static_cast<int>(cy - reach) - 1);
    const int bottom = std::min(sheet.Height() - 1, static_cast<int>(cy + reach) + 1);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            // Back from the screen into the picture: the inverse turn, then
            // the scale, then the pivot.
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float u = (c * dx - s * dy) / part.scale + ox - 0.5f;
            const float v = (s * dx + c * dy) / part.scale + oy - 0.5f;
            const Rgba p = Sample(strip, cel, rule.width, u, v);
            if (p.a > 0) {
                sheet.Blend(x, y, WithAlpha(p, 1), p.a);
            }
        }
    }
}

}  // namespace

bool WriteTreePreview(const std::string& prefix, const std::vector<GrownTree>& trees,
                      const PictureTable& pictures,
                      const std::function<Canvas(const std::string&)>& drawPicture) {
    std::map<std::string, Canvas> drawn;
    for (const GrownTree& tree : trees) {
        Canvas sheet(kCellWidth * static_cast<int>(tree.phases.size()), kCellHeight);
        for (int y = 0; y < sheet.Height(); ++y) {
            for (int x = 0; x < sheet.Width(); ++x) {
                sheet.Blend(x, y, Mix(Hex(0xBFE3F5), Hex(0xE8F4D8), y / float(kCellHeight)), 1);
            }
        }
        for (size_t phase = 0; phase < tree.phases.size(); ++phase) {
            std::vector<Placed> parts;
            const Look look = phase == 0                                     ? Look::kBuds
                              : phase + 1 == tree.phases.size()              ? Look::kFruit
                              : phase >= static_cast<size_t>(kFruitingPhase) ? Look::kFlowers
                                                                             : Look::kLeaves;
            Place(tree.phases[phase], 0, 0, 0, look, parts);
            std::stable_sort(parts.begin(), parts.end(),
                             [](const Placed& a, const Placed& b) { return a.kind < b.kind; });
            for (const Placed& part : parts) {
                const PictureRule* rule = pictures.Match(part.image);
                if (rule == nullptr) {
                    return false;
                }
                auto strip = drawn.find(part.image);
                if (strip == drawn.end()) {
                    strip = drawn.emplace(part.image, drawPicture(part.image)).first;
                }
                DrawPart(sheet, part, strip->second, *rule, kCellWidth * (phase + 0.5f),
                         kCellHeight - 16.0f);
            }
        }
        if (!WritePngFile(prefix + "_" + tree.kind + ".png", sheet)) {
            return false;
        }
    }
    return true;
}

}  // namespace SampleData
