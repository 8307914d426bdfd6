/*
 * Draws the HUD clock and drives its warnings. Update steps a blink alpha and a pulse scale by
 * update count. Draw asks the host for the clock and scores to pick the face and to decide whether
 * to use the pulse scale, then layers the glass, the clock face, a blinking white overlay and the
 * frame. The pictures and the face item exist only between attach and detach.
 */
#include "game/hud/TimeBar.h"

#include <algorithm>

#include "game/hud/HudHost.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "world/items/TItemKinds.h"
#include "world/visuals/CatalogImage.h"
#include "world/visuals/TImgMgr.h"

namespace Lumo {

namespace {

constexpr int kBlinkEvery = 10;
constexpr int kBlinkStep = 20;
constexpr int kBlinkMax = 127;
constexpr int kPulseEvery = 50;
// The clock pulses in the last eighth of the level's time.
constexpr float kShortTime = 0.125f;

}  // namespace

TimeBar::TimeBar(HudHost* host) : mHost(host) {
    mMouseVisible = false;
}

TimeBar::~TimeBar() = default;

int TimeBar::FaceIndex(float elapsed, float time, int faces) {
    // Example: elapsed 30 of 60 with 9 faces gives ratio 0.5 and face 4; with no faces the index
    // is 0.
    const float ratio = time > 0.0f ? std::clamp(elapsed / time, 0.0f, 1.0f) : 1.0f;
    return static_cast<int>(static_cast<float>(std::max(faces - 1, 0)) * ratio);
}

void TimeBar::OnAttached(WidgetManager* manager) {
    mGlass = CatalogImageByName("timer_glass_1");
    mFrame = CatalogImageByName("timer_glass");
    mClock = std::make_unique<titem_img>(titem_templ(titem_templ::kImage, "time_circle"));
    Widget::OnAttached(manager);
    if (mFrame != nullptr) {
        Resize(mX, mY, mFrame->GetWidth(), mFrame->GetHeight());
    }
}

void TimeBar::OnDetached(WidgetManager* manager) {
    mClock.reset();
    mGlass = nullptr;
    mFrame = nullptr;
    Widget::OnDetached(manager);
}

void TimeBar::Update() {
    Widget::Update();
    if (mUpdateCount % kBlinkEvery == 0) {
        mBlinkAlpha += mBlinkRising ? kBlinkStep : -kBlinkStep;
        // The alpha bounces: 0, 20, ..., 120, then 140 clamps to 127 and it falls 107, 87, ..., 7,
        // then -13 clamps to 0 and it rises again.
        if (mBlinkAlpha >= kBlinkMax) {
            mBlinkAlpha = kBlinkMax;
            mBlinkRising = false;
        } else if (mBlinkAlpha <= 0) {
            mBlinkAlpha = 0;
            mBlinkRising = true;
        }
    }
    if (mUpdateCount % kPulseEvery == 0) {
        // Toggles between 1 and kPulseScale; CurrentScale uses this value only while time runs
        // short.
        mPulse = mPulse == 1.0f ? kPulseScale : 1.0f;
    }
}

void TimeBar::UpdateSmooth(float amount) {
    if (mClock) {
        mClock->update(amount * 0.01f);
    }
    Invalidate();
}

float TimeBar::CurrentScale() {
    if (mHost == nullptr) {
        return 1.0f;
    }
    const float time = mHost->GetTaskTime();
    const float left = time - mHost->GetLevelElapsed();
    // Example: an 80 s task runs short after 70 s. The pulse also needs the level running and
    // today's score under the target; otherwise the scale stays 1.
    const bool timeShort = left < time * kShortTime;
    return timeShort && mHost->IsLevelRunning() && mHost->GetTodayScore() < mHost->GetTaskScore()
               ? mPulse
               : 1.0f;
}

void TimeBar::DrawAboutCentre(Graphics& g, Image* image, float scale) {
    if (image == nullptr) {
        return;
    }
    const float width = static_cast<float>(image->GetWidth());
    const float height = static_cast<float>(image->GetHeight());
    // Keeps the scaled image centred on its unscaled box: width 100 at 1.05 starts at -2 (from
    // -2.5) and is drawn 105 wide.
    const int x = static_cast<int>(width / 2.0f - width * scale / 2.0f);
    const int y = static_cast<int>(height / 2.0f - height * scale / 2.0f);
    g.DrawImageStretched(image, x, y, static_cast<int>(width * scale),
                         static_cast<int>(height * scale));
}

void TimeBar::Draw(Graphics& g) {
    const float scale = CurrentScale();
    DrawAboutCentre(g, mGlass, scale);
    if (mClock) {
        mClock->set_scale_2d(LumoVector2(scale, scale));
        tdraw_subst& face = mClock->get_drawable();
        face.set_keep_previous_opaque(true);
        if (const timg* current = face.get_current()) {
            const int faces =
                current->get_entry() != nullptr ? current->get_entry()->animationCount : 0;
            const int index = mHost != nullptr
                                  ? FaceIndex(mHost->GetLevelElapsed(), mHost->GetTaskTime(), faces)
                                  : 0;
            // The face animation changes only when the index moves, so its cross-fade is not
            // restarted on every draw.
            if (current->get_anim_index() != index) {
                face.change_anim(index, kFaceCrossFade);
            }
        }
        g.PushState();
        if (TImgMgr* catalogue = TImgMgr::GetInstance()) {
            const ImageEntry* glass = catalogue->Find("timer_glass");
            // The face is placed by the catalogue offset of the timer_glass entry.
            g.Translate(static_cast<int>(glass->offsetX), static_cast<int>(glass->offsetY));
        }
        mClock->draw(g);
        g.PopState();
    }
    // The overlay shows only in the enlarged half of the pulse, tinted white with the current
    // blink alpha.
    if (scale != 1.0f) {
        g.PushState();
        g.SetColor(Color(255, 255, 255, mBlinkAlpha));
        g.SetTintImages(true);
        DrawAboutCentre(g, CatalogImageByName("timer_glass_2"), scale);
        g.PopState();
    }
    DrawAboutCentre(g, mFrame, scale);
}

}  // namespace Lumo
