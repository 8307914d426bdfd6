#pragma once

#include "world/items/TItem.h"

namespace Lumo {

// A picture of the level scene: the catalogue image named by the template,
// blending from its still picture into its first animation when it has one.
class titem_img : public titem {
public:
    explicit titem_img(const titem_templ& templ);

    // The node's particle system, then the drawable.
    void draw(Graphics& graphics) override;
    // Advances the drawable by dt and the particle system by one fixed step.
    void update(float dt) override;

protected:
    // The item part and the still picture, without an animation yet.
    titem_img(const titem_templ& templ, float firstAnimationFade);
};

// A decoration that now and then switches to another animation of its
// picture, chosen at random, so that items made together do not move in
// step.
class titem_anim : public titem_img {
public:
    static constexpr float kInterval = 10.0f;

    explicit titem_anim(const titem_templ& templ);

    void update(float dt) override;
    float get_anim_timer() const { return mAnimTimer; }

private:
    void switch_to_random_animation();

    float mAnimTimer;
};

// A particle effect placed in the scene, made from the catalogue's template
// named by the template's str_id; without such a template it stays empty.
class titem_ps : public titem {
public:
    static constexpr float kHitSize = 80.0f;

    explicit titem_ps(const titem_templ& templ);

    void draw(Graphics& graphics) override;
    void update(float dt) override;
    // The square of kHitSize around the position, however far the particles
    // spread.
    bool intersects_rect(const FRect& rect) override;
};

}  // namespace Lumo
