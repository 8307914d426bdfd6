#pragma once

#include <string>

#include "render/Color.h"
#include "render/Rect.h"
#include "world/toolkit/FlagObject.h"
#include "world/toolkit/WorldMath.h"

namespace Lumo {

class Graphics;
class Matrix3;
struct ImageEntry;
class tnode_;

// A screen-space rectangle in float pixels.
struct ImageBounds {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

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
    // Whether the world point lies on the picture, by the hit mode: 0 picks
    // the selection picture when the entry has one, else the image; 1 the
    // frame rectangle; 2 the image's opaque pixels; 3 the selection
    // picture's. Never a hit without an owner, an image or a usable scale.
    bool hit_test(const LumoVector2& point);
    // Draws the current frame with the owner's world transform, and with the
    // echo flag a trail of copies growing from echo scale down to 1.
    void draw(Graphics& graphics);
    // The screen rectangle of the current frame, worked out again when the
    // owner has moved since.
    ImageBounds get_bounds();
    // The box that draw covers (before the context's translation): false
    // without an owner or a picture, and for an echo.
    bool get_drawn_box(FRect& box) const;
    // The same box when draw fills every pixel of it with opaque colour: a
    // picture without clear or translucent pixels, moved but not turned or
    // scaled, drawn normally at full alpha in white.
    bool get_opaque_box(FRect& box) const;
    // The cel shown now, and its source rectangle in the entry's image.
    int get_frame() const;
    Rect get_frame_rect() const;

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

    int get_hit_mode() const { return mHitMode; }
    void set_hit_mode(int mode) { mHitMode = mode; }
    int get_draw_mode() const { return mDrawMode; }
    void set_draw_mode(int mode) { mDrawMode = mode; }
    bool has_echo() const { return mEcho; }
    void set_echo(bool echo) { mEcho = echo; }
    int get_echo_count() const { return mEchoCount; }
    void set_echo_count(int count) { mEchoCount = count; }
    float get_echo_scale() const { return mEchoScale; }
    void set_echo_scale(float scale) { mEchoScale = scale; }
    bool get_echo_scale_mode() const { return mEchoScaleMode; }
    void set_echo_scale_mode(bool on) { mEchoScaleMode = on; }
    const Color& get_echo_color() const { return mEchoColor; }
    void set_echo_color(const Color& color) { mEchoColor = color; }

    void mark_bounds_stale() { mBoundsDirty = true; }
    bool are_bounds_stale() const { return mBoundsDirty; }

private:
    // The matrix of a copy of the picture scaled by echoScale, and the point
    // its origin lands on.
    Matrix3 draw_transform(float echoScale, bool echoScalesWhole, LumoVector2& position) const;
    // One copy of the picture: scaled by echoScale and drawn with the colour
    // and alpha factor given.
    void draw_copy(Graphics& graphics, float echoScale, bool echoScalesWhole, const Color& color,
                   float alphaFactor, int drawMode);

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
    // The same for the catalogue entry of an image name (made when the
    // catalogue has none yet); nothing while no catalogue exists.
    void set_anim(const std::string& imageName, int index, float crossFade);
    // Another animation of the current image's entry; nothing without a
    // current image or for an index the entry lacks.
    void change_anim(int index, float crossFade);
    void set_anim_now(int index) { change_anim(index, 0.0f); }
    // The still picture of an image name, then, when its entry has
    // animations, animation 0 blended in over the cross-fade: a picture
    // without animations is shown still, not refused.
    void show_still_then_first_anim(const std::string& imageName, float firstAnimFade);
    // While the update switch is on: advances both images and the cross-fade,
    // dropping the previous image once the fade is over.
    void update(float seconds);
    // The previous image fading out (or held opaque), then the current one
    // fading in.
    void draw(Graphics& graphics);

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
