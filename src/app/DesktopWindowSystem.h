#pragma once

#include "app/WindowSystem.h"

namespace Lumo {

class LumoAppBase;

// The window system of a desktop: the platform's window messages go through
// the application's window procedure, and message boxes are the system's own,
// shown over the game between PrepareSystemDialog and FinishSystemDialog.
class DesktopWindowSystem : public WindowSystem {
public:
    explicit DesktopWindowSystem(LumoAppBase& app) : mApp(app) {}

    // One pump pass: a pending wake-up from a second start, then every
    // waiting window message (until shut down). The input they queue is
    // dispatched by the frame loop's pump step, after the due demo records.
    void PumpMessages() override;
    int ShowMessageBox(const std::wstring& text, const std::wstring& caption,
                       unsigned type) override;

private:
    LumoAppBase& mApp;
};

}  // namespace Lumo
