#pragma once

#include "render/Color.h"
#include "world/FlagObject.h"

namespace Lumo {

struct ImageEntry;
class tnode_;

// One catalogue image shown on a node: which animation plays and how far it
// is, the colour and alpha it is drawn with, and the cached screen bounds that
// the node marks stale whenever its world transform changes. The draw flags
// are the FlagObject bits.
class timg : public FlagObject<int> {
public:
    static constexpr int kDrawAtPivot = 0x1;
    static constexpr int kDrawTranslate = 0x10;
    static constexpr int kDrawRotate = 0x100;
    static constexpr int kDrawScale = 0x1000;
    static constexpr int kDrawOwnColor = 0x10000;

    timg(const ImageEntry* entry, tnode_* owner);
    ~timg() override = default;

    // Plays the current animation on by the seconds; a played-once animation
    // holds at its end and a repeating one restarts at 0, each telling the
    // owner node when it gets there.
    void advance(float seconds);

    const ImageEntry* get_entry() const { return mEntry; }
    tnode_* get_owner() const { return mOwner; }

    int get_anim_index() const { return mAnimIndex; }
    void set_anim_index(int index) { mAnimIndex = index; }
    float get_anim_time() const { return mAnimTime; }
    void set_anim_time(float seconds) { mAnimTime = seconds; }
    // The length of the current animation in seconds; 0 without one.
    float get_anim_duration() const;

    const Color& get_color() const { return mColor; }
    void set_color(const Color& color) { mColor = color; }
    float get_alpha() const { return mAlpha; }
    void set_alpha(float alpha) { mAlpha = alpha; }

    void mark_bounds_stale() { mBoundsDirty = true; }
    bool are_bounds_stale() const { return mBoundsDirty; }

private:
    const ImageEntry* mEntry;
    tnode_* mOwner;
    float mBoundsX = 0.0f;
    float mBoundsY = 0.0f;
    float mBoundsWidth = 0.0f;
    float mBoundsHeight = 0.0f;
    bool mBoundsDirty = true;
    float mAlpha = 1.0f;
    Color mColor = Color(255, 255, 255, 255);
    int mHitMode = 0;
    int mDrawMode = 0;
    float mAnimTime = 0.0f;
    int mAnimIndex = -1;
    bool mEchoScaleMode = false;
    Color mEchoColor = Color(142, 141, 0, 255);
    bool mEcho = false;
    int mEchoCount = 10;
    float mEchoScale = 2.0f;
};

// A node's drawable: its current image and the previous one fading out, so
// that a switch of picture or animation cross-fades.
class tdraw_subst {
public:
    tdraw_subst() = default;
    tdraw_subst(const tdraw_subst&) = delete;
    tdraw_subst& operator=(const tdraw_subst&) = delete;
    virtual ~tdraw_subst();

    void bind(tnode_* owner) { mOwner = owner; }
    tnode_* get_owner() const { return mOwner; }

    // Shows the animation of a catalogue entry (-1: the still picture) with a
    // cross-fade from the current image; an index the entry lacks changes
    // nothing. A cross-fade below 1e-6 drops the current image at once.
    void set_anim(const ImageEntry* entry, int index, float crossFade);
    // Another animation of the current image's entry; nothing without a
    // current image or for an index the entry lacks.
    void change_anim(int index, float crossFade);
    void set_anim_now(int index) { change_anim(index, 0.0f); }
    // While the update switch is on: advances both images and the cross-fade,
    // dropping the previous image once the fade is over.
    void update(float seconds);

    timg* get_current() const { return mCurrent; }
    timg* get_previous() const { return mPrevious; }
    // Both images need new draw transforms and bounds.
    void mark_images_stale();
    void delete_images();

    bool is_update_enabled() const { return mUpdateEnabled; }
    void set_update_enabled(bool enabled) { mUpdateEnabled = enabled; }
    bool keeps_previous_opaque() const { return mKeepPreviousOpaque != 0; }
    void set_keep_previous_opaque(bool keep) { mKeepPreviousOpaque = keep ? 1 : 0; }
    float get_fade_elapsed() const { return mFadeElapsed; }
    float get_fade_duration() const { return mFadeDuration; }

private:
    int mKeepPreviousOpaque = 0;
    tnode_* mOwner = nullptr;
    timg* mPrevious = nullptr;
    timg* mCurrent = nullptr;
    float mFadeElapsed = 0.0f;
    float mFadeDuration = 0.0f;
    bool mUpdateEnabled = true;
};

}  // namespace Lumo
