#pragma once

#include "render/TexVertex.h"
#include "world/toolkit/WorldMath.h"

namespace Lumo {

class Graphics;
class Image;

// The glow at the foot of a tree while manure acts on it: a band of ten
// textured triangles, opaque along the ground and fading out above and at
// its ends, whose picture scrolls sideways endlessly. Its strength eases
// toward the target so that it fades in and out.
class ManureBand {
public:
    static constexpr int kTriangles = 10;
    // Half a picture width per second.
    static constexpr float kScrollSpeed = 0.5f;
    // The share of the remaining distance the strength moves per 0.01 s.
    static constexpr float kEasePerStep = 0.08f;
    // The band is this many picture widths wide.
    static constexpr float kWidthFactor = 1.2f;

    // Scrolls the picture and eases the strength by dt seconds.
    void update(float dt);
    // When it shows at all: the band around the ground point, additively,
    // with its picture repeating sideways.
    void draw(Graphics& graphics, Image* picture, const LumoVector2& ground) const;

    // The mesh in pixels for a picture of that size at the ground point, its
    // alpha scaled by the strength.
    void build_mesh(float pictureWidth, float pictureHeight, const LumoVector2& ground,
                    TexVertex (&mesh)[kTriangles][3]) const;

    float get_level() const { return mLevel; }
    float get_scroll() const { return mScroll; }
    void set_scroll(float scroll) { mScroll = scroll; }
    float get_target() const { return mTarget; }
    // 1 while manure acts on the tree, 0 when it ends.
    void set_target(float target) { mTarget = target; }

private:
    float mScroll = 0.0f;
    float mLevel = 0.0f;
    float mTarget = 0.0f;
};

}  // namespace Lumo
