/*
 * Animates and draws the band. update moves the scroll offset and eases the strength. build_mesh
 * turns the fixed corner table into pixel vertices around a ground point, and draw submits them
 * additively with sideways texture wrap. The table is in units of band width and picture height,
 * so only the picture's size and the ground point place the band. Strength shows only in the alpha
 * of the ground corners; every other corner keeps alpha 0.
 */
#include "world/toolkit/WorldMath.h"
#include "world/tree/ManureBand.h"

#include "render/Graphics.h"
#include "render/Image.h"

namespace Lumo {

namespace {


// One corner of the band in units of its size, y pointing down: its place,
// u as an offset from the scroll, v, and whether it lies on the ground
// (opaque) or fades out.
struct BandCorner {
    float x;
    float y;
    float u;
    float v;
    bool ground;
};

// Three ground points (-0.5, 0), (0, 0), (0.5, 0) with the rising edges and
// the feathered ends around them.
constexpr BandCorner kBand[ManureBand::kTriangles][3] = {
    {{-1.82f, -0.96f, -0.1f, 0.75f, false},
     {-1.3f, -1.0f, 0.0f, 0.75f, false},
     {-0.7f, 0.04f, -0.1f, 1.0f, false}},
    {{-0.7f, 0.04f, -0.1f, 1.0f, false},
     {-1.3f, -1.0f, 0.0f, 0.75f, false},
     {-0.5f, 0.0f, 0.0f, 1.0f, true}},
    {{-1.3f, -1.0f, 0.0f, 0.75f, false},
     {0.0f, -1.0f, 0.5f, 0.75f, false},
     {-0.5f, 0.0f, 0.0f, 1.0f, true}},
    {{-0.5f, 0.0f, 0.0f, 1.0f, true},
     {0.0f, -1.0f, 0.5f, 0.75f, false},
     {0.0f, 0.0f, 0.5f, 1.0f, true}},
    {{0.0f, -1.0f, 0.5f, 0.75f, false},
     {1.3f, -1.0f, 1.0f, 0.75f, false},
     {0.0f, 0.0f, 0.5f, 1.0f, true}},
    {{0.0f, 0.0f, 0.5f, 1.0f, true},
     {1.3f, -1.0f, 1.0f, 0.75f, false},
     {0.5f, 0.0f, 1.0f, 1.0f, true}},
    {{-0.5f, 0.0f, 0.0f, 1.0f, true},
     {0.5f, 0.0f, 1.0f, 1.0f, true},
     {-0.7f, 0.04f, 0.0f, 1.0f, false}},
    {{-0.7f, 0.04f, 0.0f, 1.0f, false},
     {0.5f, 0.0f, 1.0f, 1.0f, true},
     {0.7f, 0.04f, 1.0f, 1.0f, false}},
    {{0.5f, 0.0f, 1.0f, 1.0f, true},
     {1.3f, -1.0f, 1.0f, 0.75f, false},
     {0.7f, 0.04f, 1.1f, 1.0f, false}},
    {{0.7f, 0.04f, 1.1f, 1.0f, false},
     {1.3f, -1.0f, 1.0f, 0.75f, false},
     {1.82f, -0.96f, 1.1f, 0.75f, false}},
};

}  // namespace

void ManureBand::update(float dt) {
    mScroll -= kScrollSpeed * dt;
    // The ease is scaled by dt to match kEasePerStep per 0.01 s: at dt = 0.02 the strength covers
    // 16% of the remaining gap.
    const float ease = (dt / 0.01f) * kEasePerStep;
    mLevel += (mTarget - mLevel) * ease;
}

void ManureBand::build_mesh(float pictureWidth, float pictureHeight, const LumoVector2& ground,
                            TexVertex (&mesh)[kTriangles][3]) const {
    const float width = kWidthFactor * pictureWidth;
    // The int cast truncates, so strength 0.5 gives ground alpha 127.
    const uint32_t groundAlpha = static_cast<uint32_t>(static_cast<int>(255.0f * mLevel));
    for (int t = 0; t < kTriangles; ++t) {
        for (int k = 0; k < 3; ++k) {
            const BandCorner& corner = kBand[t][k];
            // Because other corners have alpha 0, each triangle fades from its ground edge
            // outward.
            const uint32_t alpha = corner.ground ? groundAlpha : 0u;
            // Alpha sits in the top byte over white; x scales by the band width and y by the
            // picture height, both offset by the ground point, and u is shifted by the scroll.
            mesh[t][k] = TexVertex(corner.x * width + ground.x, corner.y * pictureHeight + ground.y,
                                   mScroll + corner.u, corner.v, (alpha << 24) | 0x00FFFFFFu);
        }
    }
}

void ManureBand::draw(Graphics& graphics, Image* picture, const LumoVector2& ground) const {
    // Below kTiny the band would not show, so nothing is built or drawn.
    if (mLevel < kTiny || picture == nullptr) {
        return;
    }
    TexVertex mesh[kTriangles][3];
    build_mesh(static_cast<float>(picture->GetWidth()), static_cast<float>(picture->GetHeight()),
               ground, mesh);
    // Pushing and popping the state keeps the additive mode from reaching later draws.
    graphics.PushState();
    graphics.SetDrawMode(Image::DRAWMODE_ADDITIVE);
    graphics.DrawTexturedTriangles(picture, mesh, kTriangles, TextureU::Wrap);
    graphics.PopState();
}

}  // namespace Lumo
