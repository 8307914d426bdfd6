/*
 * Generates two sample animations, a butterfly and a daisy, drawn shape by shape. It also writes
 * the XML that describes each one and a composite that shows both together. Each draw function
 * paints one frame into its own cell. `StripPng` places the cells side by side in one PNG, and
 * `NormalAnimationXml` describes that strip as a one-row grid whose cells `FrameList` names in
 * play order. `MakeAnimations` writes the five files in turn and stops at the first write that
 * fails, passing on the output's error.
 */
#include "Animations.h"

#include <cmath>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Shapes.h"

namespace SampleData {

namespace {


// These cell sizes fix the strip widths, the grid column counts and the snap points written into
// the XML.
constexpr int kButterflyFrames = 6;
constexpr int kButterflyWidth = 56;
constexpr int kButterflyHeight = 44;
constexpr int kFlowerFrames = 8;
constexpr int kFlowerWidth = 48;
constexpr int kFlowerHeight = 80;

// One butterfly seen from above: the wings' span follows a flap of the whole
// strip, so the loop closes without a jump.
void DrawButterfly(Canvas& cell, int frame) {
    const float cx = kButterflyWidth / 2.0f;
    const float cy = kButterflyHeight / 2.0f + 2;
    // Over the 6 frames `flap` runs from 1.0 at frame 0 down to 0.25 at frame 3 and back. Frame 6
    // would equal frame 0 again, so the loop has no jump. The 0.25 floor keeps the wings from
    // vanishing.
    const float flap = 0.25f + 0.75f * std::fabs(std::cos(kPi * frame / kButterflyFrames));
    const Rgba wing = Hex(0xF29B2E);
    const Rgba edge = Hex(0x5A2D0C);
    for (int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        // The wing offsets and widths both scale with `flap`, so the wings fold in toward the
        // body. The added 1 keeps each width above zero.
        const Shape upper = Ellipse(cx + s * 12 * flap, cy - 7, 12 * flap + 1, 11);
        const Shape lower = Ellipse(cx + s * 9 * flap, cy + 8, 8 * flap + 1, 8);
        const Shape both = Union(upper, lower);
        // Order matters: shadow, then the grown dark outline, then the wing on top, so only a thin
        // edge of the outline shows.
        cell.Shadow(both, 1.5f, 2.0f, 3.0f, 0.25f);
        cell.Fill(Grow(both, 1.2f), edge);
        cell.Fill(both, Shaded(both, wing, 4.0f, 0.3f));
        // Eye spots on the upper wings, lighter dots on the lower ones.
        cell.Fill(Circle(cx + s * 14 * flap, cy - 8, 3.2f * flap + 0.5f), Hex(0x3B1E0A));
        cell.Fill(Circle(cx + s * 14 * flap, cy - 8, 1.6f * flap + 0.3f), Hex(0xFFF3C4));
        cell.Fill(Circle(cx + s * 9 * flap, cy + 9, 2.0f * flap + 0.3f), Hex(0xFFE08A));
        // Antennae.
        cell.Fill(Curve({{cx + s * 1, cy - 12}, {cx + s * 4, cy - 18}, {cx + s * 7, cy - 20}}, 0.6f,
                        0.6f),
                  edge);
        cell.Fill(Circle(cx + s * 7, cy - 20, 1.4f), edge);
    }
    // The body is drawn after both wings, so it covers their inner edges.
    const Shape body = Capsule({cx, cy - 12}, {cx, cy + 13}, 2.6f, 1.4f);
    cell.Fill(body, Shaded(body, Hex(0x3B2A1E), 2.0f, 0.4f));
}

// A daisy on a stem that sways from side to side and back.
void DrawFlower(Canvas& cell, int frame) {
    // `sway` is 0, 7, 0 and -7 pixels at frames 0, 2, 4 and 6. Frame 8 would be frame 0 again.
    const float sway = 7.0f * std::sin(2 * kPi * frame / kFlowerFrames);
    const Point base{kFlowerWidth / 2.0f, kFlowerHeight - 2.0f};
    // The head moves by the full sway and the stem's middle by 35% of it, while the base stays
    // fixed, so the stem bends rather than slides.
    const Point head{kFlowerWidth / 2.0f + sway, 22.0f};
    const Point middle{kFlowerWidth / 2.0f + sway * 0.35f, 52.0f};
    const Shape stem = Curve({base, middle, head}, 2.2f, 1.6f);
    cell.Fill(stem, Shaded(stem, Hex(0x4E9A2E), 2.0f, 0.2f));
    const Shape leaf =
        LeafBlade({middle.x + sway * 0.1f, 60}, {middle.x + 14 + sway * 0.2f, 50}, 7.0f);
    cell.Fill(leaf, Shaded(leaf, Hex(0x5DB33A), 3.0f, 0.25f));
    const Shape leftLeaf =
        LeafBlade({middle.x - sway * 0.1f, 66}, {middle.x - 13 + sway * 0.2f, 57}, 6.0f);
    cell.Fill(leftLeaf, Shaded(leftLeaf, Hex(0x4FA332), 3.0f, 0.25f));
    for (int petal = 0; petal < 10; ++petal) {
        // The petal ring turns with the sway, by at most 0.14 radians.
        const float angle = 2 * kPi * petal / 10 + sway * 0.02f;
        const Point tip{head.x + 15 * std::cos(angle), head.y + 15 * std::sin(angle)};
        const Shape blade = LeafBlade(head, tip, 6.5f);
        // Each petal's grey outline is drawn before its fill, so a later petal covers the outline
        // of the one before.
        cell.Fill(Grow(blade, 0.8f), Hex(0xC9C2B8));
        cell.Fill(blade, Shaded(blade, Hex(0xFFFDF6), 2.5f, 0.3f));
    }
    // The centre is drawn last, over the inner ends of all ten petals.
    const Shape centre = Circle(head.x, head.y, 5.5f);
    cell.Fill(centre, Shaded(centre, Hex(0xF5B820), 3.0f, 0.45f));
}

template <typename DrawCell>
std::string StripPng(int frames, int width, int height, DrawCell drawCell) {
    // Each frame is drawn into a fresh cell, then copied into the strip at x = frame × width. The
    // butterfly strip is 6 × 56 = 336 pixels wide.
    Canvas strip(width * frames, height);
    for (int frame = 0; frame < frames; ++frame) {
        Canvas cell(width, height);
        drawCell(cell, frame);
        strip.Draw(cell, frame * width, 0);
    }
    return EncodePng(strip.ToArgb(), strip.Width(), strip.Height());
}

// A normal animation whose image set is a grid of the strip's cells, shown in
// the order given (cells are numbered from 1).
std::string NormalAnimationXml(const std::string& name, const std::string& picture, int cells,
                               int fps, int snapX, int snapY, const std::string& frames) {
    // `cols` equals the cell count with one row. The prefix "name_" matches the prefix given to
    // `FrameList`, whose cell numbers start at 1.
    return "<animations>\n  <animation name=\"" + name + "\" type=\"normal\" fps=\"" +
           std::to_string(fps) + "\" snap_x=\"" + std::to_string(snapX) + "\" snap_y=\"" +
           std::to_string(snapY) + "\">\n    <imageset name=\"" + name +
           "\">\n      <texture location=\"" + picture + "\" format=\"plain\" prefix=\"" + name +
           "_\" cols=\"" + std::to_string(cells) + "\" rows=\"1\"/>\n    </imageset>\n" + frames +
           "  </animation>\n</animations>\n";
}

std::string FrameList(const std::string& prefix, const std::vector<int>& cells) {
    std::string text;
    for (int cell : cells) {
        text += "    <frame image=\"" + prefix + std::to_string(cell) + "\"/>\n";
    }
    return text;
}

}  // namespace

// The butterfly snaps at its cell centre (28, 22). The flower snaps at (24, 78), the base point of
// its stem.
bool MakeAnimations(OutputFolder& output, std::string& error) {
    const std::string folder = "data/animations/garden/";
    const std::string butterfly = folder + "butterfly.png";
    const std::string flower = folder + "flower.png";
    // Sub-folders load first, so the composite in the folder above finds both parts.
    const bool written =
        output.Write(butterfly, StripPng(kButterflyFrames, kButterflyWidth, kButterflyHeight,
                                         DrawButterfly)) &&
        output.Write(flower, StripPng(kFlowerFrames, kFlowerWidth, kFlowerHeight, DrawFlower)) &&
        output.Write(folder + "butterfly.xml",
                     NormalAnimationXml("butterfly", butterfly, kButterflyFrames, 14,
                                        kButterflyWidth / 2, kButterflyHeight / 2,
                                        FrameList("butterfly_", {1, 2, 3, 4, 5, 6}))) &&
        output.Write(folder + "flower.xml",
                     NormalAnimationXml("flower", flower, kFlowerFrames, 8, kFlowerWidth / 2,
                                        kFlowerHeight - 2,
                                        FrameList("flower_", {1, 2, 3, 4, 5, 6, 7, 8}))) &&
        output.Write("data/animations/meadow.xml",
                     "<animations>\n"
                     "  <animation name=\"butterfly_over_flower\" type=\"composite\">\n"
                     "    <animations>\n"
                     "      <animation name=\"flower\"/>\n"
                     "      <animation name=\"butterfly\" snapX=\"14\" snapY=\"-70\" "
                     "startframe=\"20\"/>\n"
                     "    </animations>\n"
                     "  </animation>\n"
                     "</animations>\n");
    // Because `&&` short-circuits, files after the first failed write are never written, and the
    // error taken is that write's error.
    if (!written) {
        error = output.Error();
    }
    return written;
}

}  // namespace SampleData
