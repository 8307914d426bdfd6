/*
 * Draws a HUD money bar and animates it. UpdateSmooth eases the shown fill toward value over
 * target and glides a displaced drawing back to its place; on a filling bar it also triggers the
 * host's goal reaction once and emits border sparkles. Draw paints the bar, the partial fill, the
 * text and the sparkles at the current offset. Attach binds the pictures by name and sizes the
 * widget to the bar; attach and detach both reset the fills, so a re-attached bar eases up from
 * empty.
 */
#include "game/hud/ScoreBar.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/TextUtils.h"
#include "game/hud/HudHost.h"
#include "game/toolkit/GameWindow.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "world/toolkit/RandomTable.h"
#include "world/toolkit/WorldText.h"
#include "world/visuals/CatalogImage.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace Lumo {

namespace {

constexpr float kEasePerUpdate = 0.3f;
// A displaced drawing closes a tenth of the way to its place per update,
// about half a second in all; the last half pixel is a jump.
constexpr float kGlidePerUpdate = 0.1f;
constexpr float kGlideSnap = 0.5f;

}  // namespace

ScoreBar::ScoreBar(HudHost* host, std::string barImage, std::string fillImage,
                   const std::atomic<Font*>& font, bool fills, const LumoVector2& offset)
    : mHost(host),
      mBarImageName(std::move(barImage)),
      mFillImageName(std::move(fillImage)),
      mFont(font),
      mFills(fills),
      mOffset(offset),
      mPlace(offset) {
    mMouseVisible = false;
    // The drawing offset reaches past the rectangle, which has the bar's
    // size.
    mClip = false;
}

ScoreBar::~ScoreBar() = default;

void ScoreBar::OnAttached(WidgetManager* manager) {
    mBarImage = CatalogImageByName(mBarImageName);
    mFillImage = CatalogImageByName(mFillImageName);
    mThirdImage = mThirdImageName.empty() ? nullptr : CatalogImageByName(mThirdImageName);
    if (const TParticleSystemMgr* effects = TParticleSystemMgr::GetInstance()) {
        // Without a particle manager no system is made here, and every sparkle step is skipped
        // while mParticles is empty.
        mParticles = effects->CreateSystem("ScoreBar");
    }
    mShownFill = 0.0f;
    mPreviousFill = 0.0f;
    Widget::OnAttached(manager);
    if (mBarImage != nullptr) {
        Resize(mX, mY, mBarImage->GetWidth(), mBarImage->GetHeight());
    }
}

void ScoreBar::OnDetached(WidgetManager* manager) {
    mBarImage = nullptr;
    mFillImage = nullptr;
    mThirdImage = nullptr;
    mShownFill = 0.0f;
    mPreviousFill = 0.0f;
    mParticles.reset();
    Widget::OnDetached(manager);
}

void ScoreBar::SetDrawingOffset(const LumoVector2& offset) {
    mOffset = offset;
    mPlace = offset;
}

void ScoreBar::GlideHome(float amount) {
    // Example: 20 px off with amount 1 gives a share of 0.1, so the drawing moves 2 px and is left
    // 18 px off; large amounts are capped at 1, so it never overshoots.
    const float share = std::min(amount * kGlidePerUpdate, 1.0f);
    mOffset.x += (mPlace.x - mOffset.x) * share;
    mOffset.y += (mPlace.y - mOffset.y) * share;
    if (std::fabs(mPlace.x - mOffset.x) < kGlideSnap &&
        std::fabs(mPlace.y - mOffset.y) < kGlideSnap) {
        mOffset = mPlace;
    }
}

void ScoreBar::UpdateSmooth(float amount) {
    GlideHome(amount);
    // A target of zero or less, kNoTarget included, counts as met and shows a full bar; a value
    // past the target is clamped to full too.
    float ratio = mTarget > 1e-6f ? static_cast<float>(mValue) / mTarget : 1.0f;
    ratio = std::clamp(ratio, 0.0f, 1.0f);
    // Eases from the previous update's fill: previous 0.5, ratio 0.75 and amount 1 give 0.5 + 0.25
    // * 0.3 = 0.575.
    mShownFill = mPreviousFill + (ratio - mPreviousFill) * (amount * kEasePerUpdate);
    if (mFills && mParticles) {
        if (mShownFill >= kFull) {
            // Only the update that carries the fill across kFull triggers the goal reaction; later
            // full updates already see a previous fill at full.
            if (mPreviousFill < mShownFill && mPreviousFill < kFull && mHost != nullptr) {
                mHost->OnGoalReached();
            }
            mParticles->Start();
            const LumoVector2 point = PointOnBorder();
            mParticles->SetPosition(point.x, point.y);
            mParticles->Emit(1);
            mParticles->Update(amount);
        } else {
            mParticles->Stop();
        }
    }
    mPreviousFill = mShownFill;
    Invalidate();
}

LumoVector2 ScoreBar::PointOnBorder() const {
    const int width = std::max(1, static_cast<int>(mWidth));
    const int height = std::max(1, static_cast<int>(mHeight));
    // Picks a random point inside the rectangle, then a coin flip snaps one axis to its nearer
    // edge: with width 200, x 130 becomes 199. The minimum of 1 keeps the modulo off zero.
    int x = RandomTable::NextInt() % width;
    int y = RandomTable::NextInt() % height;
    if (RandomTable::NextFloat() < 0.5f) {
        x = x < width / 2 ? 0 : width - 1;
    } else {
        y = y < height / 2 ? 0 : height - 1;
    }
    return LumoVector2(static_cast<float>(x), static_cast<float>(y));
}

std::wstring ScoreBar::GetText() const {
    std::string text = "$" + IntToGroupedString(mValue);
    const int target = static_cast<int>(mTarget);
    // The target is truncated for both the comparison and the text; a filling bar at or past its
    // target drops the "/target" part.
    if (mTarget >= 0.0f && (!mFills || mValue < target)) {
        text += "/" + IntToGroupedString(target);
    }
    return WidenText(text);
}

void ScoreBar::Draw(Graphics& g) {
    g.PushState();
    g.Translate(static_cast<int>(mOffset.x), static_cast<int>(mOffset.y));
    if (mBarImage != nullptr) {
        g.DrawImage(mBarImage, 0, 0);
    }
    if (mFills && mFillImage != nullptr) {
        const float fill = std::clamp(mShownFill, 0.0f, 1.0f);
        const int width = static_cast<int>(static_cast<float>(mFillImage->GetWidth()) * fill);
        if (width > 0) {
            g.DrawImagePart(mFillImage, 0, 0, Rect(0, 0, width, mFillImage->GetHeight()));
        }
    }
    if (Font* font = mFont.load()) {
        g.SetFont(font);
        g.SetColor(kInkColor);
        // Text starts 60 px right of the third picture, if there is one. A filling bar's text sits
        // 8 px further left on a fixed baseline; other bars centre it vertically: height 40, font
        // height 20 and ascent 16 give 20 + 2 + 10 - 20 + 16 = 28.
        const int left = (mThirdImage != nullptr ? mThirdImage->GetWidth() : 0) + 60;
        const int x = left + (mFills ? -2 : 6);
        const int fontHeight = font->GetHeight();
        const int y =
            mFills ? 26 : mHeight / 2 + 2 + fontHeight / 2 - fontHeight + font->GetAscent();
        g.DrawString(GetText(), x, y);
    }
    g.SetColor(Color::White);
    if (mFills && mShownFill >= kFull && mParticles) {
        mParticles->Draw(g);
    }
    g.PopState();
}

}  // namespace Lumo
