/*
 * Builds the plain level items. Image items blend from a still picture into their first animation,
 * and animated decorations switch to a random animation of their picture on a timer. Particle
 * effect items use a fixed square as their hit area.
 */
#include "world/items/TItemKinds.h"

#include "world/toolkit/RandomTable.h"
#include "world/visuals/ImageEntry.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace Lumo {

namespace {

// How long the image item blends from its still picture into its first
// animation.
constexpr float kImageFadeIn = 1.0f;

int AnimationCountOf(const timg* image) {
    return image != nullptr && image->get_entry() != nullptr ? image->get_entry()->animationCount
                                                             : 0;
}

}  // namespace

titem_img::titem_img(const titem_templ& templ) : titem_img(templ, kImageFadeIn) {}

titem_img::titem_img(const titem_templ& templ, float firstAnimationFade) : titem(templ) {
    get_drawable().show_still_then_first_anim(templ.str_id, firstAnimationFade);
}

void titem_img::draw(Graphics& graphics) {
    draw_particle_system(graphics);
    get_drawable().draw(graphics);
}

void titem_img::update(float dt) {
    get_drawable().update(dt);
    update_particle_system();
}

// The fade is 0, and the timer starts between 4 and 10, so the first switch comes after 0 to 6
// seconds and later ones every kInterval; a start of 7 switches after about 3 seconds.
titem_anim::titem_anim(const titem_templ& templ)
    : titem_img(templ, 0.0f), mAnimTimer(4.0f + 6.0f * RandomTable::NextFloat()) {}

void titem_anim::update(float dt) {
    mAnimTimer += dt;
    if (mAnimTimer > kInterval) {
        mAnimTimer = 0.0f;
        switch_to_random_animation();
    }
    titem_img::update(dt);
}

void titem_anim::switch_to_random_animation() {
    const int count = AnimationCountOf(get_drawable().get_current());
    // The random number is drawn before the count check, so the shared random sequence advances
    // even when the picture has no animations.
    const int drawn = RandomTable::NextInt();
    if (count <= 0) {
        return;
    }
    get_drawable().change_anim(drawn % count, 0.0f);
}

titem_ps::titem_ps(const titem_templ& templ) : titem(templ) {
    if (const TParticleSystemMgr* effects = TParticleSystemMgr::GetInstance()) {
        if (std::unique_ptr<ParticleSystem> system = effects->CreateSystem(templ.str_id.c_str())) {
            set_particle_system(std::move(system));
        }
    }
}

void titem_ps::draw(Graphics& graphics) {
    draw_particle_system(graphics);
}

void titem_ps::update(float) {
    update_particle_system();
}

bool titem_ps::intersects_rect(const FRect& rect) {
    const LumoVector2 position = get_world_position_2d();
    const float half = kHitSize / 2.0f;
    // At position (100, 100) the tested square is x 60, y 60, 80 by 80.
    return FRect::Overlaps(rect, FRect{position.x - half, position.y - half, kHitSize, kHitSize});
}

}  // namespace Lumo
