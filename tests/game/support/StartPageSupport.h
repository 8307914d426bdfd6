#pragma once

#include "game/levelwindows/StartLevelDlg.h"
#include "game/toolkit/GameButton.h"
#include "game/toolkit/WindowManager.h"
#include "render/Rect.h"

namespace LumoTest {

// The level's start page while it is open on the play screen.
inline Lumo::StartLevelDlg* OpenStartPage() {
    Lumo::WindowManager* windows = Lumo::WindowManager::GetInstance();
    return windows != nullptr
               ? dynamic_cast<Lumo::StartLevelDlg*>(windows->FindOpenWindow("StartLevelWindow"))
               : nullptr;
}

// The middle of the start page's OK button, on the screen.
inline Lumo::Point StartPageOkCentre(Lumo::StartLevelDlg& start) {
    const Lumo::Point at = start.GetOkButton()->GetAbsolutePos();
    return Lumo::Point(at.mX + start.GetOkButton()->mWidth / 2,
                       at.mY + start.GetOkButton()->mHeight / 2);
}

}  // namespace LumoTest
