/*
 * Commands for the play screen's command queue that slide the camera, wait for combos and open the
 * statistics or start-level window. Each returns true from Update when it is finished.
 */
#include "game/play/PlayScreenCommands.h"

#include "game/play/GameScreen.h"
#include "game/toolkit/WindowManager.h"
#include "world/level/TLevelMgr.h"
#include "world/scene/TCamera.h"
#include "world/scene/TNodeAffMgr.h"

namespace Lumo {

int MakeCameraShiftCmd::OnPhase(int phase) {
    if (phase != kPhaseStart) {
        return kRun;
    }
    // Setup runs only at the start phase. The command is refused without the managers or while the
    // camera is already animated.
    TLevelMgr* levels = TLevelMgr::GetInstance();
    TNodeAffMgr* animations = TNodeAffMgr::GetInstance();
    if (levels == nullptr || animations == nullptr) {
        return kRefuse;
    }
    tcamera& camera = levels->GetCamera();
    if (animations->HasAffectors(&camera)) {
        return kRefuse;
    }
    const LumoVector2 from = camera.get_position_2d();
    // The target is x + width × shift. From x 400 with width 800 and a shift of -1 the target is
    // -400, so no slide is added, and Update finishes at once because the camera has no affectors.
    const float targetX = from.x + static_cast<float>(camera.get_width() * mShift);
    if (targetX >= 0.0f) {
        animations->AddBlendTransform(&camera, LumoVector2(targetX, from.y), camera.get_angle_2d(),
                                      camera.get_alpha(), camera.get_scale_2d(), kSlideSeconds);
    }
    return kRun;
}

// The command ends once nothing animates the camera any more, or when a manager is gone.
bool MakeCameraShiftCmd::Update(float) {
    TLevelMgr* levels = TLevelMgr::GetInstance();
    TNodeAffMgr* animations = TNodeAffMgr::GetInstance();
    return levels == nullptr || animations == nullptr ||
           !animations->HasAffectors(&levels->GetCamera());
}

bool WaitForComboFinishedCmd::Update(float) {
    GameScreen* screen = GameScreen::GetInstance();
    return screen == nullptr || screen->GetCombos() == nullptr || screen->GetCombos()->IsEmpty();
}

// This runs a single time, because it returns true on its first update.
bool ShowStatisticsDialogCmd::Update(float) {
    if (GameScreen* screen = GameScreen::GetInstance()) {
        screen->ReleaseLoopSounds();
        screen->StoreLateBonuses();
    }
    if (WindowManager* windows = WindowManager::GetInstance()) {
        windows->ShowWindow("Statistic", false);
    }
    return true;
}

bool ShowStartLevelDialogCmd::Update(float) {
    if (WindowManager* windows = WindowManager::GetInstance()) {
        windows->ShowWindow("StartLevelWindow", false);
    }
    return true;
}

}  // namespace Lumo
