// The keys that steer a demo replay, its two dialogs and its sound toggle.
#include "app/DemoControls.h"
#include "app/JumpToTimeDialog.h"
#include "app/LumoAppBase.h"
#include "app/MarkerListDialog.h"
#include "platform/settings/SettingsStore.h"
#include "platform/window/Window.h"

namespace Lumo {

bool LumoAppBase::HandlePlaybackKey(int character) {
    switch (character) {
        case '+':
            mTimeScale *= 1.5;
            return true;
        case '-':
            mTimeScale /= 1.5;
            return true;
        case '=':
            mTimeScale = 1.0;
            return true;
        case 'P':
        case 'p':
            mPaused = !mPaused;
            ResetUpdateTimer();
            return true;
        case 'N':
        case 'n':
            mDemoJumpTarget = mUpdateCount + 1;
            mDemoSingleStepDraw = true;
            return true;
        case 'M':
        case 'm':
            mDemoFastForward = true;
            return true;
        case 'L':
        case 'l':
            ShowMarkerListDialog();
            return true;
        case 'J':
        case 'j':
            ShowJumpToTimeDialog();
            return true;
        case 'S':
        case 's':
            ToggleDemoSound();
            return true;
        default:
            break;
    }
    const int target = JumpTargetForKey(character, mDemo.mTotalUpdates, mUpdatePeriod);
    if (target >= 0) {
        mDemoJumpTarget = target;
        return true;
    }
    return false;
}

void LumoAppBase::ShowMarkerListDialog() {
    // The dialog is a window of its own, as Jump To Time is: the replayed
    // game's widgets, held keys and pointer capture stay as the demo has
    // them, whatever the player does in it.
    const std::vector<MarkerChoice> choices =
        MarkerChoicesAfter(mDemo.mMarkers, mUpdateCount, mDemo.mTotalUpdates, mUpdatePeriod);
    const int picked =
        AskMarker(GetClock(), mMainWindow, choices,
                  [this](MarkerListDialog& dialog) { OnMarkerListDialogShown(dialog); });
    // The time spent in the dialog is not caught up, and the pointer over
    // the game shows again what the replay shows.
    ResetUpdateTimer();
    ApplyCursor();
    if (picked >= 0 && static_cast<size_t>(picked) < choices.size() &&
        choices[static_cast<size_t>(picked)].update > mUpdateCount) {
        mDemoJumpTarget = choices[static_cast<size_t>(picked)].update;
    }
}

void LumoAppBase::ShowJumpToTimeDialog() {
    // The time lives in "DemoJumpTime" under the application's key, read and
    // written straight in the store, not through the demo records. The
    // dialog is a window of its own: the replayed game's widgets and key
    // states stay as the demo has them.
    std::string text;
    ReadDemoJumpTime(text);
    const bool ok = AskJumpToTime(GetClock(), mMainWindow, text, [this](JumpToTimeDialog& dialog) {
        OnJumpToTimeDialogShown(dialog);
    });
    // The time spent in the dialog is not caught up, and the pointer over
    // the game shows again what the replay shows.
    ResetUpdateTimer();
    ApplyCursor();
    if (ok) {
        ApplyJumpTime(text);
    }
}

void LumoAppBase::ApplyJumpTime(const std::string& text) {
    const std::string kept = text.substr(0, JumpToTimeDialog::kMaxTextChars);
    WriteDemoJumpTime(kept);
    mDemoJumpTarget = JumpTargetForTime(kept, mDemo.mTotalUpdates, mUpdatePeriod);
}

bool LumoAppBase::ReadDemoJumpTime(std::string& text) {
    constexpr size_t kMaxStoredText = 1000;
    if (mRegKey.empty() || !mSettingsStore->ReadString(mRegKey, "DemoJumpTime", text)) {
        text.clear();
        return false;
    }
    text = text.substr(0, kMaxStoredText);
    return true;
}

void LumoAppBase::WriteDemoJumpTime(const std::string& text) {
    if (!mRegKey.empty()) {
        mSettingsStore->WriteString(mRegKey, "DemoJumpTime", text);
    }
}

void LumoAppBase::ToggleDemoSound() {
    if (GetMusicVolume() != 0.0) {
        mDemoMusicVolume = GetMusicVolume();
        SetMusicVolume(0.0);
    } else {
        SetMusicVolume(mDemoMusicVolume);
    }
    if (GetSfxVolume() != 0.0) {
        mDemoSfxVolume = GetSfxVolume();
        SetSfxVolume(0.0);
    } else {
        SetSfxVolume(mDemoSfxVolume);
    }
}

}  // namespace Lumo
