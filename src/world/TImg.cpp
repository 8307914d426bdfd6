/*
 * timg plays one animation of a catalogue entry, holding at the end or wrapping, and tells its
 * owner node each time it gets there. tdraw_subst owns at most two of them: the current image and
 * the previous one fading out. set_anim replaces both, and update advances both and drops the
 * previous image once the fade time has passed. bind must come before set_anim, because each new
 * image takes the owner at creation.
 */
#include "world/TImg.h"

#include "world/ImageEntry.h"
#include "world/TNode.h"

namespace Lumo {

timg::timg(const ImageEntry* entry, tnode_* owner) : mEntry(entry), mOwner(owner) {
    mFlags = kDrawAtPivot | kDrawTranslate | kDrawRotate | kDrawScale | kDrawOwnColor;
}

float timg::get_anim_duration() const {
    // Index -1 (the still picture) and any index the entry lacks give 0.
    if (mEntry == nullptr || mAnimIndex < 0 || mAnimIndex >= mEntry->animationCount) {
        return 0.0f;
    }
    return mEntry->animations[mAnimIndex].duration;
}

void timg::advance(float seconds) {
    if (mEntry == nullptr || mAnimIndex < 0 || mAnimIndex >= mEntry->animationCount) {
        return;
    }
    // The time before the step lets a played-once animation report its end only on the step that
    // crosses it.
    const float before = mAnimTime;
    mAnimTime += seconds;
    const ImageAnimation& animation = mEntry->animations[mAnimIndex];
    if (animation.id < 0) {
        return;
    }
    // Mode 1 plays once. With a duration of 2, a step from 1.9 by 0.2 clamps to 2.0 and tells the
    // owner; later steps start at 2.0, so nothing more is reported. Modes other than 1 and 3 just
    // let the time grow.
    if (animation.mode == 1) {
        if (mAnimTime >= animation.duration) {
            mAnimTime = animation.duration;
            if (before < animation.duration && mOwner != nullptr) {
                mOwner->on_anim_event(this, mAnimIndex);
            }
        }
    } else if (animation.mode == 3 && mAnimTime >= animation.duration) {
        // Mode 3 repeats and restarts at exactly 0, dropping the overshoot: 0.9 + 0.3 of a 1.0
        // animation gives 0, not 0.2.
        if (mOwner != nullptr) {
            mOwner->on_anim_event(this, mAnimIndex);
        }
        mAnimTime = 0.0f;
    }
}

tdraw_subst::~tdraw_subst() {
    delete_images();
}

void tdraw_subst::set_anim(const ImageEntry* entry, int index, float crossFade) {
    // Only the upper bound is checked, so index -1 (the still picture) passes.
    if (entry == nullptr || index >= entry->animationCount) {
        return;
    }
    // An image still fading from an earlier switch goes first, so at most two images ever live.
    delete mPrevious;
    mPrevious = nullptr;
    // Without a cross-fade the current image is deleted, so no previous image is left to fade.
    if (crossFade < 1e-6f) {
        delete mCurrent;
        mCurrent = nullptr;
    }
    mPrevious = mCurrent;
    mCurrent = new timg(entry, mOwner);
    mCurrent->set_anim_index(index);
    mFadeElapsed = 0.0f;
    mFadeDuration = crossFade;
}

void tdraw_subst::change_anim(int index, float crossFade) {
    if (mCurrent == nullptr || mCurrent->get_entry() == nullptr || index < 0 ||
        index >= mCurrent->get_entry()->animationCount) {
        return;
    }
    set_anim(mCurrent->get_entry(), index, crossFade);
}

void tdraw_subst::update(float seconds) {
    if (!mUpdateEnabled) {
        return;
    }
    if (mCurrent != nullptr) {
        mCurrent->advance(seconds);
    }
    if (mPrevious != nullptr) {
        mPrevious->advance(seconds);
    }
    mFadeElapsed += seconds;
    // The comparison is strict, yet a zero fade still drops the previous image on the first step
    // longer than 0. Elapsed time is clamped so that it never passes the duration.
    if (mFadeElapsed > mFadeDuration) {
        delete mPrevious;
        mPrevious = nullptr;
        mFadeElapsed = mFadeDuration;
    }
}

void tdraw_subst::mark_images_stale() {
    if (mPrevious != nullptr) {
        mPrevious->mark_bounds_stale();
    }
    if (mCurrent != nullptr) {
        mCurrent->mark_bounds_stale();
    }
}

void tdraw_subst::delete_images() {
    delete mPrevious;
    mPrevious = nullptr;
    delete mCurrent;
    mCurrent = nullptr;
}

}  // namespace Lumo
