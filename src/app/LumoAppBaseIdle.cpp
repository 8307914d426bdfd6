#include "app/LumoAppBase.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

// The game comes back as it was left: the whole screen is drawn again, and
// the time spent paused is not caught up in updates.
void ResumeAfterIdlePause(LumoAppBase& app) {
    app.ResetUpdateTimer();
    if (app.mWidgetManager != nullptr) {
        app.mWidgetManager->InvalidateTree();
    }
}

}  // namespace

void LumoAppBase::CheckIdlePause(uint32_t now) {
    if (!mDisplayIsWindowed || mScreenSaverMode) {
        return;
    }
    if (mIdlePause.CheckIfDue(now, mLastInputTime)) {
        ResumeAfterIdlePause(*this);
    }
}

void LumoAppBase::EndIdlePauseForInput() {
    if (mIdlePause.EndForInput()) {
        ResumeAfterIdlePause(*this);
    }
}

}  // namespace Lumo
