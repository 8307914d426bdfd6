/*
 * Shows catalogue images on scene nodes. A timg keeps one entry's animation clock, turns that time
 * into a cel and its source rectangle, and uses the owner node's world transform to hit-test,
 * draw, and work out drawn, opaque and cached screen boxes. A tdraw_subst owns up to two timg
 * objects and deletes them itself. Each set_anim call creates a new current image and moves the
 * old one to the previous slot. update advances both images and the fade timer, and draw gives
 * each image its alpha from the fade fraction.
 */
#include "world/scene/TImg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "render/CelAnimation.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/Matrix.h"
#include "render/MemoryImage.h"
#include "render/PixelAlpha.h"
#include "world/scene/TNode.h"
#include "world/visuals/ImageEntry.h"
#include "world/visuals/TImgMgr.h"

namespace Lumo {

namespace {

// The source rectangle of a cel of a one-row or one-column strip; cels that
// the strip does not have show cel 0, so a range beyond the picture reads no
// pixels outside it.
Rect CelRect(const Image& image, int cel) {
    // Whichever of rows or columns is larger is the cel count. A single column is read as a
    // vertical strip. For example, 4 columns of width 32 and cel 2 give Rect(64, 0, 32, height).
    const int celCount = std::max(image.mNumRows, image.mNumCols);
    if (cel < 0 || cel >= celCount) {
        cel = 0;
    }
    if (image.mNumCols < 2) {
        const int celHeight = image.GetCelHeight();
        return Rect(0, cel * celHeight, image.GetWidth(), celHeight);
    }
    const int celWidth = image.GetCelWidth();
    return Rect(cel * celWidth, 0, celWidth, image.GetHeight());
}

// Lets draw_transform skip a scale step that would change nothing.
bool IsNearOne(float value) {
    return value >= 0.999999f && value <= 1.000001f;
}

}  // namespace

timg::timg(const ImageEntry* entry, tnode_* owner) : mEntry(entry), mOwner(owner) {
    // A new image starts with every draw flag set.
    mFlags = kDrawAtPivot | kDrawTranslate | kDrawRotate | kDrawScale | kDrawOwnColor;
}

float timg::get_anim_duration() const {
    if (mEntry == nullptr || mAnimIndex < 0 || mAnimIndex >= mEntry->animationCount) {
        return 0.0f;
    }
    return mEntry->animations[mAnimIndex].duration;
}

// The time is advanced before the id check, so an animation with a negative id still runs its
// clock but never stops or reports. In mode 1 the owner is told only on the update that crosses
// the duration. In mode 3 the owner is told on every wrap, and any time past the duration is
// dropped when the clock resets to 0.
void timg::advance(float seconds) {
    if (mEntry == nullptr || mAnimIndex < 0 || mAnimIndex >= mEntry->animationCount) {
        return;
    }
    const float before = mAnimTime;
    mAnimTime += seconds;
    const ImageAnimation& animation = mEntry->animations[mAnimIndex];
    if (animation.id < 0) {
        return;
    }
    if (animation.mode == 1) {
        if (mAnimTime >= animation.duration) {
            mAnimTime = animation.duration;
            if (before < animation.duration && mOwner != nullptr) {
                mOwner->on_anim_event(this, mAnimIndex);
            }
        }
    } else if (animation.mode == 3 && mAnimTime >= animation.duration) {
        if (mOwner != nullptr) {
            mOwner->on_anim_event(this, mAnimIndex);
        }
        mAnimTime = 0.0f;
    }
}

// Frame delay is in milliseconds, so the period is delay times frame count. For example, delay 100
// with frames 2..5 gives count 4 and period 400. An animation time of 0.95 s is 950 ms, which
// leaves 150 into the cycle; 150 / 100 = 1, so the frame is 2 + 1 = 3 before the frame map is
// applied.
int timg::get_frame() const {
    if (mEntry == nullptr || mEntry->image == nullptr || mEntry->image->mAnimInfo == nullptr ||
        mAnimIndex < 0 || mAnimIndex >= mEntry->animationCount) {
        return 0;
    }
    const CelAnimation& cels = *mEntry->image->mAnimInfo;
    const ImageAnimation& animation = mEntry->animations[mAnimIndex];
    const int64_t delay = cels.mFrameDelay;
    const int64_t count = static_cast<int64_t>(animation.lastFrame) - animation.firstFrame + 1;
    const int64_t period = delay * count;
    // A range without frames or without time shows the first cel instead of
    // dividing by zero.
    if (delay <= 0 || count <= 0) {
        return 0;
    }
    const double elapsedMs = static_cast<double>(mAnimTime) * 1000.0;
    if (!std::isfinite(elapsedMs)) {
        return 0;
    }
    int64_t frame = 0;
    // A play-once animation that has run its full period stays on its last frame instead of
    // wrapping.
    if (animation.mode == 1 && elapsedMs >= static_cast<double>(period)) {
        frame = animation.lastFrame;
    } else {
        // Whole milliseconds into the cycle, taken in floating point so that
        // a time of any size stays within range.
        double intoCycle = std::fmod(std::trunc(elapsedMs), static_cast<double>(period));
        // fmod keeps the sign of a negative time, so the period is added to bring the value back
        // into [0, period).
        if (intoCycle < 0.0) {
            intoCycle += static_cast<double>(period);
        }
        frame = animation.firstFrame + (static_cast<int64_t>(intoCycle) / delay) % count;
    }
    // Frames that fall outside the cel animation's map are returned unmapped.
    if (frame >= 0 && frame < static_cast<int64_t>(cels.mFrameMap.size())) {
        frame = cels.mFrameMap[static_cast<size_t>(frame)];
    }
    return static_cast<int>(frame);
}

// The still picture (index -1) uses the image's first cel, not a cel chosen by time.
Rect timg::get_frame_rect() const {
    if (mEntry == nullptr || mEntry->image == nullptr) {
        return Rect();
    }
    if (mAnimIndex < 0) {
        return mEntry->image->GetFirstCelRect();
    }
    return CelRect(*mEntry->image, get_frame());
}

// The point is moved into the owner's local space and shifted by the entry's offset, which gives
// pixel coordinates inside the current frame. Modes 2 and 3 then test that pixel in the chosen
// picture.
bool timg::hit_test(const LumoVector2& point) {
    if (mOwner == nullptr || mEntry == nullptr) {
        return false;
    }
    int mode = mHitMode;
    if (mode == 0) {
        mode = mEntry->selectionImage != nullptr ? 3 : 2;
    }
    if (mode < 1 || mode > 3) {
        return false;
    }
    const bool useSelection = mode == 3;
    Image* picture = useSelection ? mEntry->selectionImage : mEntry->image;
    if (picture == nullptr) {
        return false;
    }
    const LumoVector2 local = mOwner->world_to_local_2d(point);
    // A node scaled to nothing covers no point: the division by its scale
    // gives no finite position.
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) {
        return false;
    }
    // The selection picture has its own offset, so both pictures line up with the same node
    // origin.
    const float x = local.x + (useSelection ? mEntry->selectionOffsetX : mEntry->offsetX);
    const float y = local.y + (useSelection ? mEntry->selectionOffsetY : mEntry->offsetY);
    const Rect frame = mAnimIndex < 0 ? picture->GetFirstCelRect() : CelRect(*picture, get_frame());
    if (!(x >= 0.0f && y >= 0.0f && x < static_cast<float>(frame.mWidth) &&
          y < static_cast<float>(frame.mHeight))) {
        return false;
    }
    if (mode == 1) {
        return true;
    }
    // The frame's origin is added to the truncated local position, so the pixel test reads the
    // right cel within the whole strip.
    return IsOpaqueAt(*picture, frame.mX + static_cast<int>(x), frame.mY + static_cast<int>(y));
}

// An owner whose world alpha is about zero draws nothing. For echoes, t runs from 0 to 1 over the
// copies. With count 3 and echo scale 2, the scales are 2, 1.5 and 1 and the alpha factors are 0,
// 0.5 and 1. Only the last copy is drawn in white with the normal draw mode; the others use the
// echo colour and additive mode.
void timg::draw(Graphics& graphics) {
    if (mOwner == nullptr || mEntry == nullptr || mEntry->image == nullptr ||
        mOwner->get_world_alpha() <= 1e-6f) {
        return;
    }
    const Color ownColor = Has(kDrawOwnColor) ? mColor : Color::White;
    if (!mEcho) {
        draw_copy(graphics, 1.0f, false, ownColor, 1.0f, mDrawMode);
        return;
    }
    const int count = std::max(mEchoCount, 1);
    for (int i = 0; i < count; ++i) {
        const float t = count == 1 ? 1.0f : static_cast<float>(i) / static_cast<float>(count - 1);
        const float scale = mEchoScale + (1.0f - mEchoScale) * t;
        const bool last = i == count - 1;
        // When the echo scale mode is off, the echo scale is applied to the whole transform, after
        // rotation.
        draw_copy(graphics, scale, !mEchoScaleMode, last ? Color::White : mEchoColor, t,
                  last ? Image::DRAWMODE_NORMAL : Image::DRAWMODE_ADDITIVE);
    }
}

// Steps are added in a fixed order: pivot translation, scale, rotation, then the whole-echo scale.
// The pivot step moves the frame's centre, less the entry offset, to the matrix origin. Draw scale
// always applies; node scale applies only with the scale flag.
Matrix3 timg::draw_transform(float echoScale, bool echoScalesWhole, LumoVector2& position) const {
    const Rect source = get_frame_rect();
    Matrix3 transform;
    if (Has(kDrawAtPivot)) {
        transform.Translate(static_cast<float>(source.mWidth) / 2.0f - mEntry->offsetX,
                            static_cast<float>(source.mHeight) / 2.0f - mEntry->offsetY);
    }
    LumoVector2 scale = mOwner->get_draw_scale();
    if (Has(kDrawScale)) {
        const LumoVector2 nodeScale = mOwner->get_scale_2d();
        scale = LumoVector2(scale.x * nodeScale.x, scale.y * nodeScale.y);
    }
    if (!echoScalesWhole) {
        scale = LumoVector2(scale.x * echoScale, scale.y * echoScale);
    }
    if (!IsNearOne(scale.x) || !IsNearOne(scale.y)) {
        transform.Scale(scale.x, scale.y);
    }
    const float angle = mOwner->get_world_angle_2d();
    if (Has(kDrawRotate) && std::fabs(angle) > 1e-6f) {
        transform.Rotate(angle);
    }
    // The world position is handed to the context as the point the matrix
    // origin lands on, so an echo scaled as a whole grows about the node.
    if (echoScalesWhole) {
        transform.Scale(echoScale, echoScale);
    }
    position = Has(kDrawTranslate) ? mOwner->get_world_position_2d() : LumoVector2(0.0f, 0.0f);
    return transform;
}

// Colour alpha is 0..255, so the product is already a byte. For example, world alpha 1, colour
// alpha 255, image alpha 0.5 and factor 1 give 127.5, which is stored as 127. The colour, draw
// mode and tint setting of the context are saved and restored, so later drawing is not affected.
void timg::draw_copy(Graphics& graphics, float echoScale, bool echoScalesWhole, const Color& color,
                     float alphaFactor, int drawMode) {
    const Rect source = get_frame_rect();
    LumoVector2 position;
    const Matrix3 transform = draw_transform(echoScale, echoScalesWhole, position);
    const float alpha =
        mOwner->get_world_alpha() * static_cast<float>(color.mAlpha) * mAlpha * alphaFactor;
    const int alphaByte = static_cast<int>(std::clamp(alpha, 0.0f, 255.0f));
    const Color oldColor = graphics.GetColor();
    const int oldDrawMode = graphics.GetDrawMode();
    const bool oldTint = graphics.GetTintImages();
    graphics.SetColor(Color(color.mRed, color.mGreen, color.mBlue, alphaByte));
    graphics.SetDrawMode(drawMode);
    graphics.SetTintImages(true);
    graphics.DrawImageMatrixF(mEntry->image, transform, source, position.x, position.y);
    graphics.SetColor(oldColor);
    graphics.SetDrawMode(oldDrawMode);
    graphics.SetTintImages(oldTint);
}

// The frame's four corners, centred on the origin, go through the same matrix draw uses with no
// echo. Their minimum and maximum, moved by the position, form the box. A zero or infinite scale
// makes the box non-finite, and the method then answers false.
bool timg::get_drawn_box(FRect& box) const {
    if (mOwner == nullptr || mEntry == nullptr || mEntry->image == nullptr || mEcho) {
        return false;
    }
    const Rect source = get_frame_rect();
    LumoVector2 position;
    const Matrix3 transform = draw_transform(1.0f, false, position);
    const float halfWidth = static_cast<float>(source.mWidth) / 2.0f;
    const float halfHeight = static_cast<float>(source.mHeight) / 2.0f;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    for (int corner = 0; corner < 4; ++corner) {
        const Vector2 at = transform.TransformPoint(Vector2(
            corner % 2 == 0 ? -halfWidth : halfWidth, corner < 2 ? -halfHeight : halfHeight));
        left = corner == 0 ? at.mX : std::min(left, at.mX);
        right = corner == 0 ? at.mX : std::max(right, at.mX);
        top = corner == 0 ? at.mY : std::min(top, at.mY);
        bottom = corner == 0 ? at.mY : std::max(bottom, at.mY);
    }
    box = FRect{left + position.x, top + position.y, right - left, bottom - top};
    return std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.width) &&
           std::isfinite(box.height);
}

// Each condition rules out pixels that would blend with what lies behind: other draw modes, alpha
// below 1 anywhere in the chain, or a tint other than white.
bool timg::get_opaque_box(FRect& box) const {
    if (!get_drawn_box(box) || mDrawMode != Image::DRAWMODE_NORMAL || mAlpha < 1.0f ||
        mOwner->get_world_alpha() < 1.0f || (Has(kDrawOwnColor) && mColor != Color::White)) {
        return false;
    }
    // Only a picture moved, not turned or scaled, fills its box exactly.
    const Rect source = get_frame_rect();
    // Exact float equality: any scale or turn that changes the box's extent disqualifies it.
    if (box.width != static_cast<float>(source.mWidth) ||
        box.height != static_cast<float>(source.mHeight)) {
        return false;
    }
    // Only memory images report their transparency; a forced mode refuses as well.
    auto* picture = dynamic_cast<MemoryImage*>(mEntry->image);
    if (picture == nullptr || picture->mForcedMode) {
        return false;
    }
    // The flags are refreshed before being read, so pixel changes made since the last check count.
    picture->UpdateTransparencyFlags();
    return !picture->mHasAlpha && !picture->mHasTrans;
}

// Unlike draw_transform, this uses only the node scale, always rotates, and builds the world
// position into the matrix. With no owner or entry, the cached values are returned even when
// marked stale.
ImageBounds timg::get_bounds() {
    if (!mBoundsDirty || mOwner == nullptr || mEntry == nullptr) {
        return ImageBounds{mBoundsX, mBoundsY, mBoundsWidth, mBoundsHeight};
    }
    const Rect source = get_frame_rect();
    const float halfWidth = static_cast<float>(source.mWidth) / 2.0f;
    const float halfHeight = static_cast<float>(source.mHeight) / 2.0f;
    Matrix3 transform;
    transform.Translate(halfWidth - mEntry->offsetX, halfHeight - mEntry->offsetY);
    const LumoVector2 scale = mOwner->get_scale_2d();
    transform.Scale(scale.x, scale.y);
    transform.Rotate(mOwner->get_world_angle_2d());
    const LumoVector2 position = mOwner->get_world_position_2d();
    transform.Translate(position.x, position.y);
    const Vector2 corners[4] = {Vector2(-halfWidth, -halfHeight), Vector2(halfWidth, -halfHeight),
                                Vector2(halfWidth, halfHeight), Vector2(-halfWidth, halfHeight)};
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const Vector2 p = transform.TransformPoint(corners[i]);
        minX = i == 0 ? p.mX : std::min(minX, p.mX);
        minY = i == 0 ? p.mY : std::min(minY, p.mY);
        maxX = i == 0 ? p.mX : std::max(maxX, p.mX);
        maxY = i == 0 ? p.mY : std::max(maxY, p.mY);
    }
    mBoundsX = minX;
    mBoundsY = minY;
    mBoundsWidth = maxX - minX;
    mBoundsHeight = maxY - minY;
    // The cache stays valid until the node calls mark_bounds_stale.
    mBoundsDirty = false;
    return ImageBounds{mBoundsX, mBoundsY, mBoundsWidth, mBoundsHeight};
}

tdraw_subst::~tdraw_subst() {
    delete_images();
}

// Negative indices pass the check, so -1 selects the still picture. The old previous image is
// deleted first, so no more than two images ever exist. With no fade, the current image is deleted
// too, and the previous slot ends up empty.
void tdraw_subst::set_anim(const ImageEntry* entry, int index, float crossFade) {
    if (entry == nullptr || index >= entry->animationCount) {
        return;
    }
    delete mPrevious;
    mPrevious = nullptr;
    if (crossFade < 1e-6f) {
        delete mCurrent;
        mCurrent = nullptr;
    }
    // The outgoing image is kept only so it can fade out.
    mPrevious = mCurrent;
    mCurrent = new timg(entry, mOwner);
    mCurrent->set_anim_index(index);
    mFadeElapsed = 0.0f;
    mFadeDuration = crossFade;
}

void tdraw_subst::set_anim(const std::string& imageName, int index, float crossFade) {
    TImgMgr* catalogue = TImgMgr::GetInstance();
    if (catalogue != nullptr) {
        // When Find gives null, the pointer overload refuses and nothing changes.
        set_anim(catalogue->Find(imageName), index, crossFade);
    }
}

void tdraw_subst::show_still_then_first_anim(const std::string& imageName, float firstAnimFade) {
    set_anim(imageName, -1, 0.0f);
    // change_anim refuses when the entry has no animation 0, which leaves the still picture in
    // place.
    change_anim(0, firstAnimFade);
}

void tdraw_subst::change_anim(int index, float crossFade) {
    if (mCurrent == nullptr || mCurrent->get_entry() == nullptr || index < 0 ||
        index >= mCurrent->get_entry()->animationCount) {
        return;
    }
    // The new timg reuses the same entry but starts its animation clock at zero.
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
    // Once the fade is over, elapsed is clamped to the duration, so draw's fraction stays at 1.
    // With a zero fade, any positive step ends it at once.
    mFadeElapsed += seconds;
    if (mFadeElapsed > mFadeDuration) {
        delete mPrevious;
        mPrevious = nullptr;
        mFadeElapsed = mFadeDuration;
    }
}

void tdraw_subst::draw(Graphics& graphics) {
    // For example, a 0.5 s fade with 0.2 s elapsed gives shown 0.4, so the previous image is drawn
    // at 0.6 and the current one at 0.4. Because these alphas are set on every draw, any set_alpha
    // made elsewhere is overwritten.
    const float shown = mFadeDuration <= 1e-6f ? 1.0f : mFadeElapsed / mFadeDuration;
    if (mPrevious != nullptr) {
        mPrevious->set_alpha(mKeepPreviousOpaque != 0 ? 1.0f : 1.0f - shown);
        mPrevious->draw(graphics);
    }
    if (mCurrent != nullptr) {
        mCurrent->set_alpha(shown);
        mCurrent->draw(graphics);
    }
}

// Called when the owner's world transform changes, so each image's get_bounds computes its bounds
// again.
void tdraw_subst::mark_images_stale() {
    if (mPrevious != nullptr) {
        mPrevious->mark_bounds_stale();
    }
    if (mCurrent != nullptr) {
        mCurrent->mark_bounds_stale();
    }
}

// The pointers are nulled so a later set_anim or the destructor does not delete them twice.
void tdraw_subst::delete_images() {
    delete mPrevious;
    mPrevious = nullptr;
    delete mCurrent;
    mCurrent = nullptr;
}

}  // namespace Lumo
