// The main window on the desktop and the switches between windowed and full
// screen. Until the display device takes over, the window shows the plain
// picture of the platform window's own present path.
#include "app/InputTarget.h"
#include "app/LumoAppBase.h"
#include "app/TextUtils.h"
#include "app/WindowPlacement.h"
#include "platform/window/Window.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

// The window timer whose ticks drive the pointer-inside check and the
// web-address guess; one update period apart.
constexpr uint32_t kMainWindowTimerId = 100;

}  // namespace

void LumoAppBase::OpenMainWindow() {
    if (mMainWindowHolder) {
        // The display's textures live in the old window's renderer: they go first.
        if (mDDInterface != nullptr) {
            mDDInterface->Cleanup();
        }
        mMainWindow = nullptr;
        mMainWindowHolder.reset();
        if (mWidgetManager) {
            mWidgetManager->mImage = nullptr;
        }
    }

    const bool framed = mPlayingDemo || mIsWindowed;
    Platform::WindowSettings settings;
    settings.title = WideToUtf8(mTitle);
    settings.clientWidth = mWidth;
    settings.clientHeight = mHeight;
    settings.fullScreen = !framed;
    settings.stretch = mWidescreenAware;
    settings.maximizeBox = mAllowMaximize;
    std::string error;
    std::unique_ptr<Platform::Window> window = Platform::Window::Create(settings, &error);
    if (!window) {
        ShowFatalErrorWide(
            GetMessageText("FAILED_INIT_DIRECTDRAW", L"Failed to initialize DirectDraw: ") +
            WidenText(error));
        ExitWithCode(1);
    }
    if (framed) {
        const Platform::FrameBorders frame = window->GetFrameBorders();
        int x = 0;
        int y = 0;
        PlaceFramedWindow(Platform::GetWorkArea(), mWidth + frame.left + frame.right,
                          mHeight + frame.top + frame.bottom, mPreferredX, mPreferredY, x, y);
        window->MoveClientTo(x + frame.left, y + frame.top);
    }
    mMainWindowHolder = std::shared_ptr<Platform::Window>(std::move(window));
    mMainWindow = mMainWindowHolder.get();
    mDisplayIsWindowed = framed;
    mMainWindow->Show(true);

    InitDisplay();

    const bool wasActive = mActive;
    mActive = mMainWindow->HasInputFocus();
    mWindowProcMinimized = false;
    if (mMinimized) {
        if (mMuteOnLostFocus) {
            Unmute(true);
        }
        mMinimized = false;
        RefreshFocusState();
    } else if (mActive != wasActive) {
        RefreshFocusState();
    }
    RestoreAllImages();
    if (mInputTarget) {
        mInputTarget->InvalidateTree();
    }
    mMainWindow->SetTimer(kMainWindowTimerId, static_cast<uint32_t>(mUpdatePeriod));
}

int LumoAppBase::InitDisplay() {
    OnBeforeDisplayInit();
    DropAllImageNativeData();
    // The picture fills the client area; the platform window maps pointer
    // positions into it already, so the widget mapping is one to one.
    mScreenRectX = 0;
    mScreenRectY = 0;
    mScreenRectWidth = mWidth;
    mScreenRectHeight = mHeight;
    mWidgetManager->SetInputMapping(mScreenRectX, mScreenRectY, mScreenRectWidth, mScreenRectHeight,
                                    0, 0, mWidth, mHeight);
    // The display device draws and presents the frames on the window; its
    // screen image is what the widgets draw into.
    int result = DDInterface::RESULT_DD_CREATE_FAIL;
    if (mMainWindow) {
        if (mDDInterface == nullptr) {
            mDDInterface = new DDInterface(this);
        }
        result = mDDInterface->SetUpDisplay(mMainWindow, mDisplayIsWindowed);
        mWidgetManager->mImage =
            result == DDInterface::RESULT_OK ? mDDInterface->GetScreenDDImage() : nullptr;
        if (result == DDInterface::RESULT_OK) {
            RestoreAllImages();
        } else {
            mMainWindow->Present(nullptr, 0);
        }
    }
    OnAfterDisplayInit();
    return result;
}

void LumoAppBase::ChangeScreenMode(bool windowed, bool use3D, bool force) {
    // Switching 3D belongs to the display device, which is not here yet; the
    // window itself looks the same either way.
    (void)use3D;
    if (mWindowedRefused) {
        windowed = false;
    }
    if (windowed == mIsWindowed && !force) {
        return;
    }
    mIsWindowed = windowed;
    CreateMainWindow();
    if (mMainWindow) {
        mMainWindow->Show(!mUrlPending);
    }
}

void LumoAppBase::ChangeWindowedMode(bool windowed) {
    ChangeScreenMode(windowed, false, false);
}

void LumoAppBase::RecreateScreenMode() {
    ChangeScreenMode(mIsWindowed, false, true);
}

}  // namespace Lumo
