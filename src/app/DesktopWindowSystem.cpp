#include "app/DesktopWindowSystem.h"

#include "app/LumoAppBase.h"
#include "app/WindowPlacement.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/window/EventQueue.h"
#include "platform/window/Window.h"

namespace Lumo {

void DesktopWindowSystem::PumpMessages() {
    mApp.PollInstanceWakeUp();
    Platform::WindowMessage message;
    while (!mApp.mShutdown && Platform::PeekWindowMessage(message)) {
        mApp.WindowProc(message);
    }
}

int DesktopWindowSystem::ShowMessageBox(const std::wstring& text, const std::wstring& caption,
                                        unsigned type) {
    mApp.PrepareSystemDialog();
    // A hidden window (after the quit, when the exit questions come) cannot
    // hold a box up; the box then stands on its own.
    const Platform::WindowHandle owner =
        mApp.mMainWindow && mApp.mMainWindow->IsVisible() ? mApp.mMainWindow->Handle() : 0;
    const int answer = Platform::ShowMessageBox(owner, WideToUtf8(text), WideToUtf8(caption), type);
    mApp.FinishSystemDialog();
    return answer;
}

}  // namespace Lumo
