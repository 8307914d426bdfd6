/*
 * Sets up, presents and tears down the display: it creates a render device (a window's, or one
 * drawing into memory), a surface device and the primary, back, draw and cursor surfaces, then
 * shows each frame either on the 2D route (blits, a flip by swapping, then a present) or through
 * the 3D interface. SetUpDisplay starts with Cleanup and sets mInitialized only when every step
 * succeeds. Redraw and ReadScreen refuse to run until then. Public entry points that touch
 * surfaces or devices take the shared display lock, which belongs to the host when there is one
 * and to this object otherwise. The pixel-format masks read from the primary feed the per-channel
 * saturating add tables.
 */
#include "render/DDInterface.h"

#include <algorithm>
#include <cstring>

#include "core/CritSect.h"
#include "core/TextUtils.h"
#include "platform/display/DisplayModes.h"
#include "platform/display/RenderDevice.h"
#include "platform/window/Window.h"
#include "render/D3DInterface.h"
#include "render/D3DTester.h"
#include "render/DDImage.h"
#include "render/DXErrorName.h"
#include "render/RenderHost.h"
#include "render/software/RowLoopRasterizer.h"

namespace Lumo {

// Set by every successful CreateSurface call: true only when the masks are strictly ordered red
// above green above blue.
bool gRedHigh = false;

namespace {

// Builds a saturating-add table for a channel of the given width. It has 2*top+1 entries and entry
// i is min(i, top), so two channel values can be added and clamped by one lookup. For example,
// bits=5 gives top=31 and 63 entries, and table[40] is 31. The caller owns the array and frees it
// with delete[].
int* MakeAddTable(int bits) {
    const int top = (1 << bits) - 1;
    int* table = new int[2 * top + 1];
    for (int i = 0; i <= 2 * top; ++i) {
        table[i] = std::min(i, top);
    }
    return table;
}

Platform::DisplayRect ToDisplayRect(const Rect& rect) {
    return {rect.mX, rect.mY, rect.mWidth, rect.mHeight};
}

// The row loops a device drawn on the processor draws with; stateless, so
// every display shares it.
RowLoopRasterizer sRowLoopRasterizer;

}  // namespace

// True when b is narrower than a. The cross-multiplied widths are compared with integer division
// in both directions, so truncation on one side is caught by the other. Example: a=16:9, b=4:3
// gives 4*9/3=12 < 16, so true; equal ratios fail both tests. A zero denominator gives false.
bool IsNarrowerAspect(const Ratio& a, const Ratio& b) {
    if (a.mDenominator == 0 || b.mDenominator == 0) {
        return false;
    }
    return (b.mNumerator * a.mDenominator) / b.mDenominator < a.mNumerator ||
           b.mNumerator < (a.mNumerator * b.mDenominator) / a.mDenominator;
}

// Without a host there is no shared display lock, so the object makes and owns its own and mLock
// points at it.
DDInterface::DDInterface(RenderHost* app) : mApp(app), mD3DInterface(new D3DInterface()) {
    if (app != nullptr) {
        mLock = &app->GetDisplayLock();
    } else {
        mOwnLock = std::make_unique<CriticalSection>();
        mLock = mOwnLock.get();
    }
    ReadOptionsFromApp();
}

// Cleanup runs first because it locks and calls into mD3DInterface, which must still exist; the
// add tables and the tester outlive Cleanup and are freed only here.
DDInterface::~DDInterface() {
    Cleanup();
    delete[] mRedAddTable;
    delete[] mGreenAddTable;
    delete[] mBlueAddTable;
    delete mD3DInterface;
    delete mD3DTester;
}

// Copies only the host's size, depth and sync settings. Other option fields (aspect, aspectHack,
// rgb555, notTablet, memory thresholds) keep their current values, and with no host nothing
// changes.
void DDInterface::ReadOptionsFromApp() {
    if (mApp == nullptr) {
        return;
    }
    const RenderHost::DisplaySettings settings = mApp->GetDisplaySettings();
    mOptions.width = settings.width;
    mOptions.height = settings.height;
    mOptions.colorDepth = settings.colorDepth;
    mOptions.widescreenAware = settings.widescreenAware;
    mOptions.autoEnable3D = settings.autoEnable3D;
    mOptions.test3DWanted = settings.test3DWanted;
    mOptions.waitForVSync = settings.waitForVSync;
    mOptions.windowedSyncOff = settings.windowedSyncOff;
}

// Maps result codes 0 to 6 onto their names; anything outside that range gives "RESULT_UNKNOWN".
std::string DDInterface::DescribeResult(int result) {
    static const char* const kNames[] = {"RESULT_OK",
                                         "RESULT_FAIL",
                                         "RESULT_DD_CREATE_FAIL",
                                         "RESULT_SURFACE_FAIL",
                                         "RESULT_EXCLUSIVE_FAIL",
                                         "RESULT_DISPCHANGE_FAIL",
                                         "RESULT_INVALID_COLORDEPTH"};
    if (result < 0 || result > 6) {
        return "RESULT_UNKNOWN";
    }
    return kNames[result];
}

// Negative results count as failures. They overwrite mErrorString with the label and the error's
// name and return true. Non-negative results leave mErrorString untouched and return false.
bool DDInterface::CheckDXError(int32_t result, const char* label) {
    if (result >= 0) {
        return false;
    }
    mErrorString =
        FormatString("%s: %s", label, DXErrorName(static_cast<uint32_t>(result)).c_str());
    return true;
}

int32_t DDInterface::CreateSurface(int width, int height, bool videoMemory,
                                   Platform::SurfacePtr& surface) {
    ScopedLock lock(*mLock);
    // Cleared first, so every failure path leaves the out-parameter empty.
    surface.reset();
    if (mSurfaceDevice == nullptr) {
        return Platform::DisplayError::kGeneric;
    }
    const int32_t result = mSurfaceDevice->CreateSurface(width, height, videoMemory, surface);
    if (result < 0) {
        return result;
    }
    // The primary's format rules once it exists; before that, the device's display format decides.
    const Platform::PixelFormat& format =
        mPrimarySurface != nullptr ? mPrimarySurface->Format() : mSurfaceDevice->DisplayFormat();
    gRedHigh = format.redMask > format.greenMask && format.greenMask > format.blueMask;
    // Only 16- and 32-bit layouts are accepted. The surface made in any other depth is dropped
    // again, so callers can tell this case apart by its distinct error code.
    if (format.bitsPerPixel != 16 && format.bitsPerPixel != 32) {
        surface.reset();
        return Platform::DisplayError::kInvalidPixelFormat;
    }
    return result;
}

void DDInterface::RegisterDDImage(DDImage* image) {
    ScopedLock lock(*mLock);
    mDDImageSet.insert(image);
}

void DDInterface::UnregisterDDImage(DDImage* image) {
    ScopedLock lock(*mLock);
    mDDImageSet.erase(image);
}

void DDInterface::DropImageTextures(MemoryImage* image) {
    if (mD3DInterface != nullptr) {
        mD3DInterface->RemoveImageTextures(image);
    }
}

// Runs at most once per object, because the tester is kept until destruction, and only when a test
// or auto-enable is asked for. Returns true only on the call that ran it.
bool DDInterface::Run3DTest() {
    if (mD3DTester != nullptr || (!mOptions.test3DWanted && !mOptions.autoEnable3D)) {
        return false;
    }
    mD3DTester = new D3DTester();
    mD3DTester->SetVidMemThresholds(mOptions.recVidMemory, mOptions.minVidMemory);
    mD3DTester->Run(this);
    const bool failed = !mD3DTester->GetFailureReason().empty();
    const bool warned = !mD3DTester->GetWarning().empty();
    // A clean result turns 3D on when auto-enable is set, and any failure turns it off. When
    // IsFreshResult reports true, a warning also turns it off; otherwise a warning leaves mIs3D as
    // it was.
    if (mOptions.autoEnable3D && !failed && !warned) {
        mIs3D = true;
    }
    if (failed) {
        mIs3D = false;
    }
    if (mD3DTester->IsFreshResult() && (failed || warned)) {
        mIs3D = false;
    }
    return true;
}

// Must follow the setting of mRedBits, mGreenBits and mBlueBits, since each table's size comes
// from its channel's width.
void DDInterface::BuildAddTables() {
    delete[] mRedAddTable;
    delete[] mGreenAddTable;
    delete[] mBlueAddTable;
    mRedAddTable = MakeAddTable(mRedBits);
    mGreenAddTable = MakeAddTable(mGreenBits);
    mBlueAddTable = MakeAddTable(mBlueBits);
}

int DDInterface::SetUpDisplay(Platform::Window* window, bool windowed) {
    ScopedLock lock(*mLock);
    // Marked uninitialised first, so any early return below leaves Redraw and ReadScreen refusing
    // to run.
    mInitialized = false;
    m3DScreenLost = false;
    Cleanup();
    ReadOptionsFromApp();
    mDisplayThread = std::this_thread::get_id();

    // Step 4's values are needed to size the output, so they come first.
    mWindow = window;
    mWidth = mOptions.width;
    mHeight = mOptions.height;
    mAspect.Set(mWidth, mHeight);
    Platform::IntRect desktop = Platform::GetDesktopBounds();
    // Positive probe values override the queried desktop bounds; if both are unusable, the desktop
    // is taken to be the requested picture size.
    mDesktopWidth = mProbe.desktopWidth > 0 ? mProbe.desktopWidth : desktop.width;
    mDesktopHeight = mProbe.desktopHeight > 0 ? mProbe.desktopHeight : desktop.height;
    if (mDesktopWidth <= 0 || mDesktopHeight <= 0) {
        mDesktopWidth = mWidth;
        mDesktopHeight = mHeight;
    }
    mDesktopAspect.Set(mDesktopWidth, mDesktopHeight);
    mDisplayWidth = mWidth;
    mDisplayHeight = mHeight;
    mDisplayAspect = mAspect;
    mIsAspectCorrected = false;
    // By default the picture fills the display unchanged; the aspect branches below may widen the
    // display or centre the picture.
    mPresentationRect = Rect(0, 0, mWidth, mHeight);
    if (mApp != nullptr) {
        mApp->SetScreenRect(0, 0, mWidth, mHeight);
    }
    mFullscreenBits = mOptions.colorDepth;
    mIsWindowed = windowed;
    mHasOldCursorArea = false;

    // The display's pixel format: the desktop's in a window, the asked depth
    // in full screen.
    const int bits =
        windowed ? (mProbe.desktopBits > 0 ? mProbe.desktopBits : Platform::DesktopBitsPerPixel())
                 : mFullscreenBits;
    // A 16-bit depth picks 555 or 565 from the options. Any depth other than 16 or 32 keeps the
    // 32-bit layout with the odd bit count, which the surface checks later reject.
    Platform::PixelFormat format = Platform::PixelFormat::Rgb32();
    if (bits == 16) {
        format =
            mOptions.rgb555 ? Platform::PixelFormat::Rgb555() : Platform::PixelFormat::Rgb565();
    } else if (bits != 32) {
        format.bitsPerPixel = bits;
    }
    mSurfaceDevice = std::make_unique<Platform::SurfaceDevice>(format);
    mSurfaceDevice->SetVideoMemoryBudget(mProbe.videoMemoryBytes);

    // The device that shows the frames (and draws them in 3D). Only where
    // nothing is shown anyway (no window, or a headless video driver) may the
    // frames go to a picture in memory instead: a real window whose device
    // cannot be made must not leave the run drawing into nothing.
    std::string deviceError;
    if (window != nullptr) {
        mRenderDevice =
            Platform::RenderDevice::CreateForWindow(*window, &deviceError, &sRowLoopRasterizer);
    }
    if (mRenderDevice == nullptr && (window == nullptr || window->IsHeadless())) {
        // A full-screen offscreen device covers the desktop, matching how ModeArea fits the mode
        // into the whole output.
        const bool fitToDesktop = !windowed;
        mRenderDevice = Platform::RenderDevice::CreateOffscreen(
            fitToDesktop ? mDesktopWidth : mWidth, fitToDesktop ? mDesktopHeight : mHeight,
            &deviceError, &sRowLoopRasterizer);
    }
    if (mRenderDevice == nullptr) {
        OutputDebug(L"No display device: %ls\n", WidenText(deviceError).c_str());
        // Records a generic error under the creation label, so mErrorString explains the
        // RESULT_DD_CREATE_FAIL.
        CheckDXError(Platform::DisplayError::kGeneric, "DirectDrawCreateEx");
        return RESULT_DD_CREATE_FAIL;
    }
    // Refresh-synchronised updates count on a full-screen present waiting for
    // the monitor; where it returns at once they would run ahead of time.
    if (!windowed && mApp != nullptr && !mRenderDevice->PresentsWaitForRefresh()) {
        mApp->DisableRefreshSync();
    }

    // The host hears about the test only on the call that ran it and only when IsFreshResult
    // reports true.
    if (Run3DTest() && mD3DTester->IsFreshResult() && mApp != nullptr) {
        mApp->On3DTestFinished();
    }

    OutputDebug(L"Application requests %4d x %4d [%2d:%2d]\n", mWidth, mHeight, mAspect.mNumerator,
                mAspect.mDenominator);

    if (windowed) {
        OutputDebug(L"Hack aspect is                   [%2d:%2d]\n", mOptions.aspect.mNumerator,
                    mOptions.aspect.mDenominator);
        // Widen the window when the picture is narrower than the aspect asked for.
        if (mOptions.aspectHack && IsNarrowerAspect(mOptions.aspect, mAspect)) {
            mIsAspectCorrected = true;
            // Example: a 16:9 aspect with mHeight 600 gives mDisplayWidth 16*600/9 = 1066. An
            // 800-wide window then moves left by (1066-800)/2 = 133, clamped at 0, so it stays
            // centred.
            mDisplayWidth = mOptions.aspect.mNumerator * mHeight / mOptions.aspect.mDenominator;
            mDisplayAspect = mOptions.aspect;
            if (window != nullptr) {
                int x = 0;
                int y = 0;
                window->GetClientPosition(x, y);
                window->MoveClientTo(std::max(0, x - (mDisplayWidth - mWidth) / 2), std::max(0, y));
            }
            // A widescreen-aware application draws at the wider size itself; otherwise the
            // original picture is centred, here at x = 133.
            if (mOptions.widescreenAware) {
                mWidth = mDisplayWidth;
                mHeight = mDisplayHeight;
                mAspect = mDisplayAspect;
                mPresentationRect = Rect(0, 0, mDisplayWidth, mDisplayHeight);
            } else {
                mPresentationRect = Rect((mDisplayWidth - mWidth) / 2, 0, mWidth, mHeight);
            }
        }
        OutputDebug(L"Window is            %4d x %4d [%2d:%2d]\n", mDisplayWidth, mDisplayHeight,
                    mDisplayAspect.mNumerator, mDisplayAspect.mDenominator);
        const int32_t primary =
            CreateSurface(mDisplayWidth, mDisplayHeight, false, mPrimarySurface);
        // Tested before CheckDXError so an unsupported depth maps to RESULT_INVALID_COLORDEPTH
        // rather than a generic surface failure.
        if (primary == Platform::DisplayError::kInvalidPixelFormat) {
            return RESULT_INVALID_COLORDEPTH;
        }
        if (CheckDXError(primary, "CreateSurface Windowed Primary")) {
            return RESULT_SURFACE_FAIL;
        }
        // The draw surface has the picture's size and goes to video memory only when 3D is on.
        if (CheckDXError(CreateSurface(mWidth, mHeight, mIs3D, mDrawSurface),
                         "CreateSurface Windowed DrawSurface")) {
            return RESULT_SURFACE_FAIL;
        }
        mPrimarySurface->SetClipRect(Platform::DisplayRect{0, 0, mDisplayWidth, mDisplayHeight});
    } else {
        OutputDebug(L"Desktop is           %4d x %4d [%2d:%2d]\n", mDesktopWidth, mDesktopHeight,
                    mDesktopAspect.mNumerator, mDesktopAspect.mDenominator);
        int modeWidth = mWidth;
        int modeHeight = mHeight;
        // Only a picture narrower than the desktop is fitted to it.
        if (mIs3D && IsNarrowerAspect(mDesktopAspect, mAspect)) {
            mIsAspectCorrected = true;
            mDisplayWidth = mDesktopWidth;
            mDisplayHeight = mDesktopHeight;
            mDisplayAspect = mDesktopAspect;
            if (mOptions.widescreenAware) {
                mDisplayWidth = mWidth;
                mDisplayHeight = mHeight;
                mAspect = mDesktopAspect;
                mPresentationRect = Rect(0, 0, mWidth, mHeight);
            } else {
                const int w = mWidth * mDesktopHeight / mHeight;
                mPresentationRect = Rect((mDesktopWidth - w) / 2, 0, w, mDesktopHeight);
                modeWidth = mDisplayWidth;
                modeHeight = mDisplayHeight;
            }
        }
        OutputDebug(L"Display is           %4d x %4d [%2d:%2d]\n", mDisplayWidth, mDisplayHeight,
                    mDisplayAspect.mNumerator, mDisplayAspect.mDenominator);
        // In full screen the requested depth is checked here directly, since no window depth
        // stands behind it.
        if (bits != 16 && bits != 32) {
            CheckDXError(Platform::DisplayError::kInvalidPixelFormat,
                         "CreateSurface FullScreen Primary");
            return RESULT_SURFACE_FAIL;
        }
        if (CheckDXError(CreateSurface(modeWidth, modeHeight, false, mPrimarySurface),
                         "CreateSurface FullScreen Primary")) {
            return RESULT_SURFACE_FAIL;
        }
        // The back buffer has the mode's size; the flip in Redraw swaps it with the primary.
        if (CheckDXError(CreateSurface(modeWidth, modeHeight, false, mSecondarySurface),
                         "GetAttachedSurface")) {
            return RESULT_SURFACE_FAIL;
        }
        if (mIsAspectCorrected) {
            // Both mode surfaces are filled with 0, so the bars around the centred picture hold
            // the same value in either buffer after a flip.
            mPrimarySurface->Fill(nullptr, 0);
            mSecondarySurface->Fill(nullptr, 0);
        }
        if (CheckDXError(CreateSurface(mWidth, mHeight, mIs3D, mDrawSurface),
                         "CreateSurface FullScreen DrawSurface")) {
            return RESULT_SURFACE_FAIL;
        }
        mPrimarySurface->SetClipRect(Platform::DisplayRect{0, 0, modeWidth, modeHeight});
    }
    OutputDebug(L"Draw buffer is       %4d x %4d [%2d:%2d]\n", mWidth, mHeight, mAspect.mNumerator,
                mAspect.mDenominator);

    const int reported =
        mProbe.refreshRate >= 0 ? mProbe.refreshRate : Platform::DesktopRefreshRate();
    // Example: 144 Hz clamps to 100, giving 10 ms per frame, and the host is told the reported
    // 144. A reported 0 becomes 60 Hz, giving 16 ms.
    mRefreshRate = std::clamp(reported, 60, 100);
    mMillisecondsPerFrame = 1000 / mRefreshRate;
    if (mApp != nullptr && reported != mRefreshRate) {
        mApp->SetDisplayRefreshRate(reported);
    }

    // Two buffers sized to the cursor area, used by the soft cursor; if the first fails, the
    // second is not attempted.
    if (CheckDXError(CreateSurface(mCursorWidth, mCursorHeight, false, mOldCursorArea),
                     "CreateSurface OldCursorArea") ||
        CheckDXError(CreateSurface(mCursorWidth, mCursorHeight, false, mNewCursorArea),
                     "CreateSurface NewCursorArea")) {
        return RESULT_SURFACE_FAIL;
    }
    mOldCursorAreaImage = new DDImage(this);
    mOldCursorAreaImage->SetSurface(mOldCursorArea);
    mOldCursorAreaImage->ForceTransparencyMode(false, false);
    mNewCursorAreaImage = new DDImage(this);
    mNewCursorAreaImage->SetSurface(mNewCursorArea);
    mNewCursorAreaImage->ForceTransparencyMode(false, false);

    // The primary's real format is checked again and decides the channel masks, shifts and widths
    // used by the add tables.
    const Platform::PixelFormat& primaryFormat = mPrimarySurface->Format();
    if (primaryFormat.bitsPerPixel != 16 && primaryFormat.bitsPerPixel != 32) {
        return RESULT_INVALID_COLORDEPTH;
    }
    mRGBBits = primaryFormat.bitsPerPixel;
    mRedMask = primaryFormat.redMask;
    mGreenMask = primaryFormat.greenMask;
    mBlueMask = primaryFormat.blueMask;
    mRedShift = Platform::MaskShift(mRedMask);
    mGreenShift = Platform::MaskShift(mGreenMask);
    mBlueShift = Platform::MaskShift(mBlueMask);
    mRedBits = Platform::MaskBits(mRedMask);
    mGreenBits = Platform::MaskBits(mGreenMask);
    mBlueBits = Platform::MaskBits(mBlueMask);
    BuildAddTables();

    // Builds mScreenImage now that the draw and back surfaces exist, keeping any earlier
    // video-draw choice when it can be honoured.
    SelectVideoDrawSurface(mVideoOnlyDraw);

    // 3D starts last because it draws from the display set up above; on failure the 3D interface's
    // static error text is kept.
    if (mIs3D && !mD3DInterface->InitFromDisplay(this)) {
        mErrorString = "3D init error: " + D3DInterface::sErrorText;
        return RESULT_3D_FAIL;
    }
    mInitialized = true;
    return RESULT_OK;
}

// A windowed display has no back buffer, so video drawing makes one in video memory at picture
// size; if that fails, drawing falls back to the draw surface. In full screen the existing back
// buffer is reused. mScreenImage is replaced on every call.
void DDInterface::SelectVideoDrawSurface(bool videoDraw) {
    ScopedLock lock(*mLock);
    mVideoOnlyDraw = videoDraw;
    if (mSecondarySurface == nullptr && videoDraw &&
        CreateSurface(mWidth, mHeight, true, mSecondarySurface) < 0) {
        mVideoOnlyDraw = false;
    }
    delete mScreenImage;
    mScreenImage = new DDImage(this);
    mScreenImage->SetSurface(mVideoOnlyDraw ? mSecondarySurface : mDrawSurface);
    // On the video-memory surface only blits between surfaces reach the screen.
    mScreenImage->mVideoScreen = mVideoOnlyDraw;
    mScreenImage->mWantVideoMemory = mVideoOnlyDraw;
    mScreenImage->ForceTransparencyMode(false, false);
}

// The images wrapping surfaces are freed before their surfaces, and the render device and surface
// device go last. mCursorTextureImage is cleared so the next cursor texture is rebuilt. The add
// tables and the 3D tester are left alone.
void DDInterface::Cleanup() {
    ScopedLock lock(*mLock);
    mInitialized = false;
    mD3DInterface->Cleanup();
    delete mOldCursorAreaImage;
    mOldCursorAreaImage = nullptr;
    delete mNewCursorAreaImage;
    mNewCursorAreaImage = nullptr;
    mOldCursorArea.reset();
    mNewCursorArea.reset();
    delete mScreenImage;
    mScreenImage = nullptr;
    mDrawSurface.reset();
    mSecondarySurface.reset();
    mPrimarySurface.reset();
    mCursorTexture.reset();
    mCursorTextureImage = nullptr;
    mRenderDevice.reset();
    mSurfaceDevice.reset();
}

// Needs a render device, as do all its callers. A window maps the mode onto the whole output; full
// screen fits the mode's size into the output through the platform's fitting rule.
Platform::DisplayRect DDInterface::ModeArea() const {
    const int outWidth = mRenderDevice->OutputWidth();
    const int outHeight = mRenderDevice->OutputHeight();
    if (mIsWindowed) {
        return {0, 0, outWidth, outHeight};
    }
    // Full screen covers the whole desktop; the display mode's picture is
    // fitted into it exactly as the platform window fits its client area and
    // maps the pointer back (shape kept with black bars, or stretched when
    // widescreen aware), so what is shown and where the pointer lands agree.
    const int modeWidth = mPrimarySurface != nullptr ? mPrimarySurface->Width() : mDisplayWidth;
    const int modeHeight = mPrimarySurface != nullptr ? mPrimarySurface->Height() : mDisplayHeight;
    const Platform::IntRect area = Platform::FitPresentation(outWidth, outHeight, modeWidth,
                                                             modeHeight, mOptions.widescreenAware);
    return {area.x, area.y, area.width, area.height};
}

// Scales the presentation rect from mode pixels into the output, using 64-bit products against
// overflow. Example: mode 1920x1080 and area 0,0,3840,2160 turn a rect of 240,0,1440,1080 into
// 480,0,2880,2160. With no device the rect is returned unscaled.
Platform::DisplayRect DDInterface::OutputDestination() const {
    if (mRenderDevice == nullptr) {
        return ToDisplayRect(mPresentationRect);
    }
    // The presentation rectangle lies in the display mode's pixels, which
    // fill the mode's area of the output.
    const int modeWidth = mPrimarySurface != nullptr ? mPrimarySurface->Width() : mDisplayWidth;
    const int modeHeight = mPrimarySurface != nullptr ? mPrimarySurface->Height() : mDisplayHeight;
    const Platform::DisplayRect area = ModeArea();
    if (modeWidth <= 0 || modeHeight <= 0) {
        return area;
    }
    const Rect& p = mPresentationRect;
    return {area.x + static_cast<int>(int64_t{p.mX} * area.width / modeWidth),
            area.y + static_cast<int>(int64_t{p.mY} * area.height / modeHeight),
            static_cast<int>(int64_t{p.mWidth} * area.width / modeWidth),
            static_cast<int>(int64_t{p.mHeight} * area.height / modeHeight)};
}

// Converts an output position in place into picture coordinates, through the same destination rect
// that frames are presented into.
void DDInterface::MapOutputToPicture(int& x, int& y) const {
    const Platform::DisplayRect dest = OutputDestination();
    Platform::MapOutputToLogical(Platform::IntRect{dest.x, dest.y, dest.width, dest.height}, mWidth,
                                 mHeight, x, y);
}

// Presents the whole primary into the mode's area; false when the device or primary is missing or
// the present reports an error.
bool DDInterface::ShowPrimary() {
    if (mRenderDevice == nullptr || mPrimarySurface == nullptr) {
        return false;
    }
    const Platform::DisplayRect whole{0, 0, mPrimarySurface->Width(), mPrimarySurface->Height()};
    return mRenderDevice->PresentSurface(*mPrimarySurface, whole, ModeArea()) >= 0;
}

// Only MemoryImage cursors are supported. The texture is reused while the same image and its
// bits-changed count are unchanged. Rows are copied width*4 bytes at a time into the texture's
// pitch, and any failure leaves no texture.
bool DDInterface::UpdateCursorTexture() {
    auto* cursor = dynamic_cast<MemoryImage*>(mCursorImage);
    if (cursor == nullptr || cursor->mWidth <= 0 || cursor->mHeight <= 0) {
        mCursorTexture.reset();
        return false;
    }
    if (mCursorTexture != nullptr && mCursorTextureImage == cursor &&
        mCursorTextureChange == cursor->mBitsChangedCount) {
        return true;
    }
    mCursorTexture.reset();
    if (mRenderDevice->CreateTexture(cursor->mWidth, cursor->mHeight,
                                     Platform::TextureFormat::A8R8G8B8, mCursorTexture) < 0) {
        return false;
    }
    const uint32_t* pixels = cursor->AccessPixels();
    uint8_t* texels = nullptr;
    int pitch = 0;
    if (pixels == nullptr || mCursorTexture->Lock(texels, pitch) < 0) {
        mCursorTexture.reset();
        return false;
    }
    for (int y = 0; y < cursor->mHeight; ++y) {
        std::memcpy(texels + static_cast<size_t>(y) * pitch,
                    pixels + static_cast<size_t>(y) * cursor->mWidth,
                    static_cast<size_t>(cursor->mWidth) * 4);
    }
    mCursorTexture->Unlock(true);
    mCursorTextureImage = cursor;
    mCursorTextureChange = cursor->mBitsChangedCount;
    return true;
}

bool DDInterface::Show3DScreen() {
    const Platform::DisplayRect dest = OutputDestination();
    Platform::OverlaySprite sprite;
    const Platform::OverlaySprite* overlay = nullptr;
    if (mCursorImage != nullptr && UpdateCursorTexture() && mWidth > 0 && mHeight > 0) {
        // Centres the cursor image inside the cursor area around the drawn position. Example: area
        // width 64, image width 32 and x 100 give 100-32+16 = 84. The result is then scaled from
        // picture pixels into the output rect.
        const int x = mCursorDrawnX - mCursorWidth / 2 + (mCursorWidth - mCursorImage->mWidth) / 2;
        const int y =
            mCursorDrawnY - mCursorHeight / 2 + (mCursorHeight - mCursorImage->mHeight) / 2;
        sprite.texture = mCursorTexture.get();
        sprite.destination = {
            dest.x + static_cast<int>(int64_t{x} * dest.width / mWidth),
            dest.y + static_cast<int>(int64_t{y} * dest.height / mHeight),
            static_cast<int>(int64_t{mCursorImage->mWidth} * dest.width / mWidth),
            static_cast<int>(int64_t{mCursorImage->mHeight} * dest.height / mHeight)};
        overlay = &sprite;
    }
    return !mD3DInterface->CheckD3DError(
        mRenderDevice->PresentTarget(mD3DInterface->ScreenTarget(),
                                     Platform::DisplayRect{0, 0, mWidth, mHeight}, dest, overlay),
        mIsWindowed ? "Redraw Windowed" : "Redraw FullScreen Flip");
}

// Shows the current frame under the display lock, with mInRedraw set while it runs. On the 3D
// route a pending D3D error drops to 2D and returns false. A reset only marks the 3D screen lost,
// and a failed present records a lost surface and leaves 3D.
bool DDInterface::Redraw(const Rect* rect) {
    ScopedLock lock(*mLock);
    if (!mInitialized) {
        return false;
    }
    mInRedraw = true;
    // SDL reset the render targets or the whole device: the device has made
    // its textures again, and the 2D road presents from surfaces in memory,
    // but the picture in the 3D screen is gone.
    if (mRenderDevice->TakeResetNotice() && mIs3D) {
        m3DScreenLost = true;
    }
    if (mIs3D) {
        if (!D3DInterface::sErrorText.empty()) {
            mInRedraw = false;
            mIs3D = false;
            return false;
        }
        if (m3DScreenLost) {
            // As with a lost surface, nothing is presented until the
            // application sets the display up again and redraws all of it.
            // A reset is no failure of 3D: the display stays on the 3D road.
            mD3DInterface->Flush();
            mInRedraw = false;
            return false;
        }
        mD3DInterface->Flush();
        // The cursor position is snapshotted once, so the overlay and any later use of the drawn
        // position agree within a frame.
        mCursorDrawnX = mCursorX.load();
        mCursorDrawnY = mCursorY.load();
        const bool shown = Show3DScreen();
        if (!shown) {
            CheckDXError(Platform::DisplayError::kSurfaceLost,
                         mIsWindowed ? "Redraw Windowed" : "Redraw FullScreen Flip");
            mIs3D = false;
        }
        mD3DInterface->Flush();
        mInRedraw = false;
        return shown;
    }

    mScreenImage->CommitToSurface();
    Platform::DisplayRect source{0, 0, mWidth, mHeight};
    Platform::DisplayRect dest = ToDisplayRect(mPresentationRect);
    // A partial rect is used only without aspect correction, because only then do picture and
    // display coordinates coincide.
    if (rect != nullptr && !mIsAspectCorrected) {
        source = ToDisplayRect(*rect);
        dest = source;
    }
    int32_t result = Platform::DisplayError::kOk;
    const char* label = "Redraw Windowed";
    const bool systemDialog = mApp != nullptr && mApp->IsSystemDialogShowing();
    if (mIsWindowed && !mVideoOnlyDraw) {
        mCursorDrawnX = mCursorX.load();
        mCursorDrawnY = mCursorY.load();
        // The soft cursor is drawn into the draw surface for the blit. If an area was saved, it is
        // put back afterwards so the cursor does not stay in the application's picture.
        DrawSoftCursor(*mDrawSurface);
        const bool cursorDrawn = mHasOldCursorArea;
        result = mPrimarySurface->Blt(&dest, *mDrawSurface, &source, false);
        if (cursorDrawn) {
            RestoreOldCursorArea(*mDrawSurface);
            mHasOldCursorArea = true;
        }
    } else if (mIsWindowed) {
        mCursorDrawnX = mCursorX.load();
        mCursorDrawnY = mCursorY.load();
        // With video drawing the cursor goes onto the back surface, which serves as the screen
        // image and is not restored.
        DrawSoftCursor(*mSecondarySurface);
        result = mPrimarySurface->Blt(&dest, *mSecondarySurface, &source, false);
    } else if (mOptions.notTablet && !systemDialog) {
        label = "Redraw FullScreen Flip";
        // With video drawing the application already drew into the back buffer, so no copy is
        // needed.
        if (!mVideoOnlyDraw) {
            mSecondarySurface->Blt(&dest, *mDrawSurface, &source, false);
        }
        mCursorDrawnX = mCursorX.load();
        mCursorDrawnY = mCursorY.load();
        DrawSoftCursor(*mSecondarySurface);
        // The flip: the back buffer becomes the visible surface.
        if (mPrimarySurface->IsLost() || mSecondarySurface->IsLost()) {
            result = Platform::DisplayError::kSurfaceLost;
        } else {
            std::swap(mPrimarySurface, mSecondarySurface);
            // After the swap, mScreenImage must be pointed at the new back buffer, or the next
            // frame would be drawn into the visible surface.
            if (mVideoOnlyDraw) {
                // The screen follows the new back buffer, still in video memory.
                mScreenImage->SetSurface(mSecondarySurface);
                mScreenImage->mVideoScreen = true;
            }
        }
    } else {
        // A tablet setting or an open system dialog skips the flip and blits straight to the
        // primary.
        label = "Redraw FullScreen Blt";
        result = mPrimarySurface->Blt(&dest, *mDrawSurface, &source, false);
    }
    // Every 2D route ends by presenting the primary; a failed present counts as a lost surface.
    if (result >= 0 && !ShowPrimary()) {
        result = Platform::DisplayError::kSurfaceLost;
    }
    mInRedraw = false;
    return !CheckDXError(result, label);
}

// In 3D the 3D interface reads the screen. In 2D each pixel of the screen image's surface is
// unpacked into an mWidth*mHeight buffer, and entries the surface does not cover stay 0.
bool DDInterface::ReadScreen(std::vector<uint32_t>& pixels) {
    ScopedLock lock(*mLock);
    if (!mInitialized) {
        return false;
    }
    if (mIs3D) {
        return mD3DInterface->ReadScreen(pixels);
    }
    mScreenImage->CommitToSurface();
    const Platform::SurfacePtr& surface = mScreenImage->PeekSurface();
    if (surface == nullptr) {
        return false;
    }
    pixels.assign(static_cast<size_t>(mWidth) * mHeight, 0);
    for (int y = 0; y < std::min(mHeight, surface->Height()); ++y) {
        for (int x = 0; x < std::min(mWidth, surface->Width()); ++x) {
            pixels[static_cast<size_t>(y) * mWidth + x] =
                Platform::UnpackPixel(surface->Format(), surface->GetPixel(x, y));
        }
    }
    return true;
}

// Reads what the device actually outputs, at the output's own size; width and height are set even
// when the read itself fails.
bool DDInterface::ReadOutput(std::vector<uint32_t>& pixels, int& width, int& height) {
    ScopedLock lock(*mLock);
    if (mRenderDevice == nullptr) {
        return false;
    }
    width = mRenderDevice->OutputWidth();
    height = mRenderDevice->OutputHeight();
    return mRenderDevice->ReadOutput(pixels);
}

}  // namespace Lumo
