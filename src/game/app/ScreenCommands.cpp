#include "game/app/ScreenCommands.h"

#include "game/app/FadeScreen.h"
#include "game/app/GameApp.h"

namespace Lumo {

bool FadeScreenCmd::Update(float dt) {
    (void)dt;
    mElapsed += kStep;
    if (mElapsed > mDuration) {
        // The overlay keeps the value of the step before.
        mElapsed = mDuration;
        return true;
    }
    const float t = mDuration > 0.000001f ? mElapsed / mDuration : 1.0f;
    if (mOverlay != nullptr) {
        mOverlay->SetFade(mMode == kToBlack ? t : 1.0f - t);
    }
    return false;
}

ScreenStartCmd::ScreenStartCmd(GameApp* app, int screen) : mApp(app), mScreen(screen) {
    SetAutoCreateChildQueue(true);
}

int ScreenStartCmd::OnPhase(int phase) {
    if (phase == kPhaseStart) {
        // The overlay goes in first, so the new screen lies above it and takes
        // the pointer while it fades in.
        mApp->ShowFadeOverlay();
        mApp->OnScreenStart(mScreen);
        GetChildQueue(true)->Add(
            new FadeScreenCmd(FadeScreenCmd::kFromBlack, mApp->GetFadeScreen()));
    } else if (phase == kPhaseEnd) {
        mApp->HideFadeOverlay();
    }
    return kRun;
}

ScreenEndCmd::ScreenEndCmd(GameApp* app, int screen) : mApp(app), mScreen(screen) {
    SetAutoCreateChildQueue(true);
}

int ScreenEndCmd::OnPhase(int phase) {
    if (phase == kPhaseStart) {
        mApp->ShowFadeOverlay();
        GetChildQueue(true)->Add(new FadeScreenCmd(FadeScreenCmd::kToBlack, mApp->GetFadeScreen()));
    } else if (phase == kPhaseEnd) {
        mApp->HideFadeOverlay();
    }
    return kRun;
}

bool ScreenEndCmd::Update(float dt) {
    if (GetChildQueue(false)->Update(dt)) {
        return false;
    }
    mApp->OnScreenEnd(mScreen);
    return true;
}

}  // namespace Lumo
