/*
 * Draws a thermometer gauge and runs its blink. set_value clamps the reading, and set_blinking
 * picks a half-cycle length from how far the reading lies past a limit. update advances a timer
 * that flips the fade direction after each half-cycle. draw tints every part with the alpha from
 * get_shown_alpha.
 */
#include "world/scene/TIndicator.h"
#include "world/toolkit/WorldMath.h"

#include <algorithm>

#include "render/Graphics.h"
#include "render/Image.h"
#include "world/visuals/CatalogImage.h"

namespace Lumo {

namespace {


}  // namespace

tindicator::tindicator(const std::string& scaleImage)
    : mScaleName(scaleImage),
      mMiddle(CatalogImageByName(mMiddleName)),
      mTop(CatalogImageByName(mTopName)),
      mScale(CatalogImageByName(mScaleName)),
      mMark(CatalogImageByName(mMarkName)) {}

void tindicator::set_value(float value) {
    mValue = std::clamp(value, 0.0f, 1.0f);
}

void tindicator::set_blinking(bool on) {
    if (!on) {
        mBlinkTime = 0.0f;
        mFadingOut = 1;
        mBlinking = false;
        return;
    }
    float distance = 0.0f;
    // distance runs from 0 at the end of the scale to 1 at the limit. For example, low_limit 0.4
    // and value 0.1 give 0.25, so the period is 0.05 + 0.35 * 0.25 = 0.1375.
    if (mValue < low_limit) {
        distance = low_limit > kTiny ? mValue / low_limit : 1.0f;
    } else if (mValue > high_limit) {
        // This mirrors the low side, measured from the top of the scale.
        distance = 1.0f - high_limit > kTiny ? (1.0f - mValue) / (1.0f - high_limit) : 1.0f;
    }
    mBlinking = true;
    mBlinkPeriod = kFastestPeriod + (kSlowestPeriod - kFastestPeriod) * distance;
}

void tindicator::update(float dt) {
    if (!mBlinking) {
        return;
    }
    mBlinkTime += dt;
    // A strict comparison, so the flip comes on the first update past the period.
    if (mBlinkPeriod < mBlinkTime) {
        mBlinkTime = 0.0f;
        mFadingOut = mFadingOut != 0 ? 0 : 1;
    }
}

float tindicator::get_shown_alpha() const {
    // share climbs from 0 to 1 over a half-cycle. After blinking is turned off, time 0 with fading
    // out gives full alpha.
    const float share = mBlinkPeriod > kTiny ? mBlinkTime / mBlinkPeriod : 1.0f;
    return mFadingOut != 0 ? 1.0f - share : share;
}

void tindicator::draw(Graphics& graphics) {
    const LumoVector2 position = get_world_position_2d();
    graphics.PushState();
    graphics.Translate(static_cast<int>(position.x), static_cast<int>(position.y));
    graphics.SetTintImages(true);
    graphics.SetColor(Color(255, 255, 255, static_cast<int>(get_shown_alpha() * 255.0f)));
    const int topHeight = HeightOf(mTop);
    if (mTop != nullptr) {
        graphics.DrawImage(mTop, 0, 0);
    }
    if (mMiddle != nullptr) {
        graphics.DrawImage(mMiddle, 0, topHeight);
    }
    const int scaleHeight = HeightOf(mScale);
    if (mScale != nullptr) {
        // empty is the unfilled top in pixels. With scaleHeight 100 and value 0.3 it is 70, so
        // rows 70 to 99 are drawn, starting 70 pixels below the top.
        const int empty = static_cast<int>(scaleHeight * (1.0f - mValue));
        graphics.DrawImagePart(mScale, 0, topHeight + empty,
                               Rect(0, empty, mScale->GetWidth(), scaleHeight - empty));
    }
    if (mMark != nullptr) {
        // Each mark is kept between 0.21 and 0.9 of the scale even when a limit lies beyond that
        // range.
        for (float limit : {std::max(low_limit, kLowestMark), std::min(high_limit, kHighestMark)}) {
            graphics.DrawImage(mMark, 4,
                               topHeight + static_cast<int>(scaleHeight * (1.0f - limit)));
        }
    }
    graphics.PopState();
}

}  // namespace Lumo
