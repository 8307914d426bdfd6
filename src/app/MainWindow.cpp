// The main window on the desktop, the display device set up on it and the
// switches between windowed and full screen, 3D and 2D.
#include <memory>
#include <string>

#include "app/AppClock.h"
#include "app/LumoAppBase.h"
#include "app/WindowPlacement.h"
#include "core/TextUtils.h"
#include "platform/window/Window.h"
#include "render/D3DTester.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "widgets/InputTarget.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

// The window timer whose ticks drive the pointer-inside check and the
// web-address guess; one update period apart.
constexpr uint32_t kMainWindowTimerId = 100;

// How often a main window, or the display on it, is tried before the run
// ends, and the pause between two tries.
constexpr int kDisplayAttempts = 3;
constexpr uint32_t kDisplayRetryPauseMs = 250;

}  // namespace

void LumoAppBase::CloseMainWindow() {
    if (!mMainWindowHolder) {
        return;
    }
    // Pictures kept only in the display's textures or surfaces come back
    // into memory first: those live in the old window's renderer, which goes
    // before the window does.
    DropAllImageNativeData();
    if (mDDInterface != nullptr) {
        mDDInterface->Cleanup();
    }
    {
        // The cursor thread reads the window under the display lock.
        ScopedLock lock(mDisplayLock);
        mMainWindow = nullptr;
        mMainWindowHolder.reset();
    }
    if (mWidgetManager) {
        mWidgetManager->mImage = nullptr;
    }
}

bool LumoAppBase::MakeMainWindow(std::string& error, int& result) {
    const bool framed = mPlayingDemo || mIsWindowed;
    Platform::WindowSettings settings;
    settings.title = WideToUtf8(mTitle);
    settings.clientWidth = mWidth;
    settings.clientHeight = mHeight;
    settings.fullScreen = !framed;
    settings.stretch = mWidescreenAware;
    settings.maximizeBox = mAllowMaximize;
    std::unique_ptr<Platform::Window> window = Platform::Window::Create(settings, &error);
    if (!window) {
        return false;
    }
    // The frame the window is placed with: the one it is expected to get.
    const Platform::FrameBorders expectedFrame = window->GetFrameBorders();
    if (framed) {
        // The stored place is the client area's, so a window switched back
        // from full screen comes back where it was, whatever frame the window
        // manager puts round it.
        int x = 0;
        int y = 0;
        PlaceFramedWindow(Platform::GetWorkArea(), mWidth, mHeight, expectedFrame, mPreferredX,
                          mPreferredY, x, y);
        window->MoveClientTo(x, y);
    }
    {
        ScopedLock lock(mDisplayLock);
        mMainWindowHolder = std::shared_ptr<Platform::Window>(std::move(window));
        mMainWindow = mMainWindowHolder.get();
    }
    mDisplayIsWindowed = framed;
    mIdlePause.SetMonitor(Platform::CreateScreenSaverMonitor(*mMainWindow));
    mIdlePause.Monitor()->AllowScreenSaver(framed && !mScreenSaverMode);
    mMainWindow->Show(true);
    if (framed && mMainWindow->GetFrameBorders() != expectedFrame) {
        // A window manager that tells its frame only once it frames the
        // window (the run's first window): the frame and title bar are kept
        // inside the work area with the frame the window got.
        int x = 0;
        int y = 0;
        PlaceFramedWindow(Platform::GetWorkArea(), mWidth, mHeight, mMainWindow->GetFrameBorders(),
                          mPreferredX, mPreferredY, x, y);
        mMainWindow->MoveClientTo(x, y);
    }
    if (mIsWindowed && !mPlayingDemo) {
        // The place the window was given is kept as a move of it would keep
        // it (the system does not report the program's own moves everywhere).
        mMainWindow->GetClientPosition(mPreferredX, mPreferredY);
    }
    int pointerX = 0;
    int pointerY = 0;
    if (mScreenSaverMode && mMainWindow->GetPointerPosition(pointerX, pointerY)) {
        mScreenSaverFilter.RememberPointer(Platform::MakeLParam(pointerX, pointerY));
    }

    if (mDDInterface == nullptr) {
        mDDInterface = new DDInterface(this);
        // The user's earlier choice; the capability test still runs when it
        // said 3D, so a machine that lost its 3D support is noticed.
        bool stored3D = false;
        if (FetchSettingFlag("Is3D", stored3D)) {
            if (mAutoEnable3D) {
                mAutoEnable3D = false;
                mTest3DWanted = true;
            }
            if (stored3D) {
                mTest3DWanted = true;
            }
            mDDInterface->Set3D(stored3D);
        }
    }
    result = InitDisplay();
    return true;
}

void LumoAppBase::OpenMainWindow() {
    // The video system stays up from here to the application's end: a switch
    // must never leave the program without its connection to the display
    // server. Where it cannot start now, the window's creation says why.
    if (!mVideoSession) {
        mVideoSession = Platform::VideoSession::Start();
    }
    CloseMainWindow();

    // A window, or the display on it, that cannot be made is tried again
    // after a pause, with a new window; a run with a real display never goes
    // on drawing into nothing.
    int result = DDInterface::RESULT_DD_CREATE_FAIL;
    for (int attempt = 1;; ++attempt) {
        std::string error;
        if (MakeMainWindow(error, result)) {
            if (result != DDInterface::RESULT_DD_CREATE_FAIL || attempt == kDisplayAttempts) {
                break;
            }
            CloseMainWindow();
        } else if (attempt == kDisplayAttempts) {
            FailDisplayInit(DDInterface::RESULT_DD_CREATE_FAIL, "CreateWindow: " + error);
        }
        mClock->Sleep(kDisplayRetryPauseMs);
        if (!mVideoSession) {
            mVideoSession = Platform::VideoSession::Start();
        }
    }

    // A fresh test result replaces the user's earlier choice.
    const D3DTester* tester = mDDInterface->GetTester();
    if (tester != nullptr && tester->IsFreshResult()) {
        DeleteSettingValue(L"Is3D");
    }

    if (mIsWindowed && result == DDInterface::RESULT_INVALID_COLORDEPTH) {
        if (mFullScreenFailed) {
            ShowFatalErrorWide(GetMessageText("PLEASE_SET_COLOR_DEPTH",
                                              L"Please set your desktop color depth to 16 bit."));
            ExitWithCode(1);
        }
        mWindowedRefused = true;
        ChangeWindowedMode(false);
        return;
    }
    if (!mIsWindowed && (result == DDInterface::RESULT_EXCLUSIVE_FAIL ||
                         result == DDInterface::RESULT_DISPCHANGE_FAIL)) {
        mFullScreenFailed = true;
        ChangeWindowedMode(true);
    } else if (result == DDInterface::RESULT_3D_FAIL) {
        Switch3D(false, true);
        return;
    } else if (result != DDInterface::RESULT_OK) {
        if (Is3DEnabled()) {
            Switch3D(false, true);
            return;
        }
        FailDisplayInit(result);
    }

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
    RenewScreenImage();
    mMainWindow->SetTimer(kMainWindowTimerId, static_cast<uint32_t>(mUpdatePeriod));
}

int LumoAppBase::InitDisplay() {
    OnBeforeDisplayInit();
    DropAllImageNativeData();
    if (mDDInterface == nullptr) {
        mDDInterface = new DDInterface(this);
    }
    // Without a main window the display shows its frames on an offscreen
    // output of the same shape.
    const int result = mDDInterface->SetUpDisplay(mMainWindow, mDisplayIsWindowed);
    mRefreshRate = mDDInterface->mRefreshRate;
    if (result != DDInterface::RESULT_OK) {
        return result;
    }
    // Every display the run gets (at start-up, after Alt+Enter, after a
    // recovery) goes into a recording, so the replay knows each mode.
    ++mDisplayInitCount;
    RecordDisplayMode();
    // The picture lies in the middle of the client area.
    mScreenRectWidth = mDDInterface->mWidth;
    mScreenRectHeight = mDDInterface->mHeight;
    mScreenRectX = (mWidth - mScreenRectWidth) / 2;
    mScreenRectY = (mHeight - mScreenRectHeight) / 2;
    // The platform window hands out pointer positions already mapped into its
    // client area by the same fitting the display presents with
    // (DDInterface::OutputDestination), so the widgets take them one to one.
    mWidgetManager->SetInputMapping(mScreenRectX, mScreenRectY, mScreenRectWidth, mScreenRectHeight,
                                    0, 0, mWidth, mHeight);
    OnAfterDisplayInit();
    return DDInterface::RESULT_OK;
}

void LumoAppBase::RenewScreenImage() {
    mWidgetManager->mImage = mDDInterface != nullptr ? mDDInterface->GetScreenDDImage() : nullptr;
    mWidgetManager->InvalidateTree();
    if (mInputTarget) {
        mInputTarget->InvalidateTree();
    }
}

void LumoAppBase::FailDisplayInit(int result) {
    FailDisplayInit(result, mDDInterface != nullptr ? mDDInterface->mErrorString : std::string());
}

void LumoAppBase::FailDisplayInit(int result, const std::string& errorText) {
    ShowFatalErrorWide(
        GetMessageText("FAILED_INIT_DIRECTDRAW", L"Failed to initialize DirectDraw: ") +
        WidenText(DDInterface::DescribeResult(result)) + L" " + WidenText(errorText));
    ExitWithCode(1);
}

void LumoAppBase::Switch3D(bool on, bool reinitialise) {
    if (mDDInterface == nullptr || mDDInterface->Is3D() == on) {
        return;
    }
    mSwitched3D = true;
    mDDInterface->Set3D(on);
    if (!reinitialise) {
        return;
    }
    const int result = InitDisplay();
    if (result != DDInterface::RESULT_OK) {
        if (on) {
            Switch3D(false, true);
            return;
        }
        FailDisplayInit(result);
    }
    RestoreAllImages();
    RenewScreenImage();
}

void LumoAppBase::ChangeScreenMode(bool windowed, bool use3D, bool force) {
    if (mWindowedRefused) {
        windowed = false;
    }
    if (windowed == mIsWindowed && !force) {
        Switch3D(use3D, true);
        return;
    }
    Switch3D(use3D, false);
    mIsWindowed = windowed;
    CreateMainWindow();
    if (mMainWindow) {
        // While a web address is being opened the browser keeps the focus.
        mMainWindow->Show(!mUrlPending);
        if (!mUrlPending) {
            mMainWindow->BringToFront();
        }
    }
}

void LumoAppBase::ChangeWindowedMode(bool windowed) {
    ChangeScreenMode(windowed, Is3DEnabled(), false);
}

void LumoAppBase::RecreateScreenMode() {
    ChangeScreenMode(mIsWindowed, Is3DEnabled(), true);
}

void LumoAppBase::SetDrawToVideoSurface(bool videoDraw) {
    if (videoDraw == mDrawToVideoSurface) {
        return;
    }
    mDrawToVideoSurface = videoDraw;
    if (mDDInterface != nullptr) {
        mDDInterface->SelectVideoDrawSurface(videoDraw);
    }
    RenewScreenImage();
}

}  // namespace Lumo
