/*
 * Runs a tool button's cycle. Use starts the host effect of the button's kind and disables the
 * button. Tick, which works only while disabled, ends the effect after its time and makes the
 * button ready after the cool-down. Ready re-enables it, plays the full sound and starts the
 * highlight sparkles that Update emits. Draw shows the refilling icon while disabled and the
 * normal button otherwise.
 */
#include "game/hud/TimerButton.h"

#include "game/hud/HudHost.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "world/visuals/CatalogImage.h"
#include "world/visuals/ParticleEmitter.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace Lumo {

namespace {

constexpr int kSparkleEvery = 8;
constexpr int kSparklesAtOnce = 8;

}  // namespace

TimerButton::TimerButton(int id, ButtonListener* listener, HudHost* host, int kind)
    : ButtonWidget(id, listener), mHost(host), mKind(kind) {
    // Without a particle manager there is no highlight, and every sparkle step checks for it.
    if (const TParticleSystemMgr* effects = TParticleSystemMgr::GetInstance()) {
        mHilite = effects->CreateSystem("hilite");
    }
    if (mHilite) {
        mHilite->SetPosition(0.0f, 0.0f);
        if (ParticleEmitter* first = mHilite->GetEmitter(0)) {
            first->SetActive(false);
        }
    }
}

TimerButton::~TimerButton() = default;

void TimerButton::OnAttached(WidgetManager* manager) {
    ButtonWidget::OnAttached(manager);
    if (mHilite) {
        // Sparkles stay off after attach until the first Ready.
        mHilite->Stop();
    }
}

void TimerButton::OnDetached(WidgetManager* manager) {
    mReloadImage = nullptr;
    mIconImage = nullptr;
    ButtonWidget::OnDetached(manager);
}

void TimerButton::SetTimes(float coolDown, float effect) {
    SetDisabled(false);
    mElapsed = 0.0f;
    mCoolDown = coolDown;
    mEffectTime = effect;
}

void TimerButton::Reset() {
    SetTimes(mCoolDown, mEffectTime);
}

void TimerButton::Use() {
    mElapsed = 0.0f;
    mEffectRunning = true;
    SetDisabled(true);
    if (mHost != nullptr) {
        if (mKind == kFertilizer) {
            mHost->ActivateManure();
        } else {
            mHost->ActivateAntiPest();
        }
    }
    if (mHilite) {
        mHilite->Stop();
    }
}

void TimerButton::EndEffectOfKind() {
    if (mHost == nullptr) {
        return;
    }
    if (mKind == kFertilizer) {
        mHost->EndManure();
    } else {
        mHost->EndAntiPest();
    }
}

void TimerButton::Tick(float dt) {
    if (!mDisabled) {
        return;
    }
    mElapsed += dt;
    // Both comparisons are strict: with a cool-down of 10, an effect of 4 and ticks of 1, the
    // effect ends at elapsed 5 and the button is ready at 11.
    if (mEffectRunning && mElapsed > mEffectTime) {
        EndEffect();
    }
    if (mElapsed > mCoolDown) {
        Ready();
    }
}

void TimerButton::EndEffect() {
    mEffectRunning = false;
    EndEffectOfKind();
}

void TimerButton::Ready() {
    mEffectRunning = false;
    // Ends the effect again even when EndEffect already did, so the host can get an end with no
    // effect running.
    EndEffectOfKind();
    if (mHost != nullptr) {
        mHost->PlaySound("SOUND_spray_or_manure_full");
    }
    Reset();
    if (mHilite) {
        mHilite->Start();
    }
}

void TimerButton::Update() {
    ButtonWidget::Update();
    if (!mHilite) {
        return;
    }
    // Both buttons share one round shape, so the fertilizer picture serves
    // as the sparkles' mask.
    if (mHilite->IsActive() && mUpdateCount % kSparkleEvery == 0) {
        mHilite->Emit(kSparklesAtOnce, CatalogImageByName("button_manure_norm"));
    }
    // Live particles advance on every update, also after Stop.
    mHilite->Update(0.01f);
}

void TimerButton::SetReloadImages(const std::string& reload, const std::string& icon) {
    mReloadImage = CatalogImageByName(reload);
    mIconImage = CatalogImageByName(icon);
    mIconX = 0;
    mIconY = 0;
    // Offsets of the icon on the reload picture for the known icon names; any other icon sits at
    // 0, 0.
    if (icon == "manure" || icon == "manure2") {
        mIconX = 14;
        mIconY = 25;
    } else if (icon == "spirit") {
        mIconX = 14;
        mIconY = 18;
    } else if (icon == "spirit2") {
        mIconX = 13;
        mIconY = 18;
    }
}

void TimerButton::Draw(Graphics& g) {
    if (mDisabled) {
        if (mReloadImage != nullptr) {
            g.DrawImage(mReloadImage, 0, 0);
        }
        if (mIconImage != nullptr) {
            const float charged = mCoolDown <= 1e-6f ? 1.0f : mElapsed / mCoolDown;
            const int height = mIconImage->GetHeight();
            // The icon is drawn from row cut down: height 40 and a quarter charged give cut 30, so
            // its bottom 10 rows show. Uncharged (cut 40) and overcharged (negative cut) draw
            // nothing, and a cool-down near 0 shows the full icon.
            const int cut = static_cast<int>(static_cast<float>(height) * (1.0f - charged));
            if (cut >= 0 && cut < height) {
                g.DrawImagePart(mIconImage, mIconX, cut + mIconY,
                                Rect(0, cut, mIconImage->GetWidth(), height - cut));
            }
        }
    } else {
        ButtonWidget::Draw(g);
    }
    if (mHilite) {
        mHilite->Draw(g);
    }
}

}  // namespace Lumo
