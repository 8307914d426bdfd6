#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/Ratio.h"
#include "platform/display/Surface.h"
#include "render/NativeDisplay.h"
#include "render/Rect.h"

namespace Lumo {

class CriticalSection;
class D3DInterface;
class D3DTester;
class DDImage;
class Image;
class RenderHost;
class MemoryImage;
namespace Platform {
class RenderDevice;
class RenderTexture;
class Window;
}  // namespace Platform

// True when (b.num x a.den) / b.den < a.num or b.num < (a.num x b.den) / a.den,
// in 32-bit integers: b is narrower than a.
bool IsNarrowerAspect(const Ratio& a, const Ratio& b);

// Set whenever the display makes a surface: the primary's red mask lies above
// its green mask and the green above the blue.
extern bool gRedHigh;

// The display device: makes the display surfaces for a window or full screen,
// fits the picture to the screen's shape, describes the pixel format, presents
// every frame, carries the software cursor and owns the 3D renderer and the
// 3D capability tester.
class DDInterface : public NativeDisplay {
public:
    enum Result {
        RESULT_OK = 0,
        RESULT_FAIL = 1,
        RESULT_DD_CREATE_FAIL = 2,
        RESULT_SURFACE_FAIL = 3,
        RESULT_EXCLUSIVE_FAIL = 4,
        RESULT_DISPCHANGE_FAIL = 5,
        RESULT_INVALID_COLORDEPTH = 6,
        RESULT_3D_FAIL = 7,
    };

    // What the set-up reads from the application; filled from it by the
    // constructor and by each set-up (values the application does not keep
    // stay at these defaults).
    struct Options {
        int width = 640;
        int height = 480;
        int colorDepth = 16;
        Ratio aspect{4, 3};
        bool aspectHack = false;
        bool widescreenAware = false;
        bool autoEnable3D = false;
        bool test3DWanted = false;
        unsigned minVidMemory = 6;
        unsigned recVidMemory = 14;
        bool notTablet = true;
        bool waitForVSync = false;
        bool windowedSyncOff = true;
        bool rgb555 = false;  // a 16-bit display in 5-5-5 instead of 5-6-5
    };

    // What the system reports; a test may override it before a set-up
    // (0 / -1: ask the system).
    struct SystemProbe {
        int desktopWidth = 0;
        int desktopHeight = 0;
        int refreshRate = -1;
        int desktopBits = 0;
        int64_t videoMemoryBytes = -1;  // budget for video-memory surfaces
    };

    explicit DDInterface(RenderHost* app);
    DDInterface(const DDInterface&) = delete;
    DDInterface& operator=(const DDInterface&) = delete;
    ~DDInterface() override;

    // window null: headless, the output is an offscreen picture of the
    // display's size (read back with ReadOutput).
    int SetUpDisplay(Platform::Window* window, bool windowed);
    static std::string DescribeResult(int result);
    bool Redraw(const Rect* rect);
    DDImage* GetScreenDDImage() { return mScreenImage; }
    void SelectVideoDrawSurface(bool videoDraw);
    int32_t CreateSurface(int width, int height, bool videoMemory, Platform::SurfacePtr& surface);
    bool CheckDXError(int32_t result, const char* label);

    int GetMillisecondsPerFrame() const { return mMillisecondsPerFrame; }

    // Software cursor.
    bool SetSoftCursorImage(Image* image);
    void MoveSoftCursor(int x, int y);

    void RegisterDDImage(DDImage* image);
    void UnregisterDDImage(DDImage* image);
    void DropImageTextures(MemoryImage* image);
    void Cleanup();

    // The display lock (the application's, or the device's own without one).
    CriticalSection& GetLock() { return *mLock; }
    RenderHost* GetApp() const { return mApp; }
    Options& GetOptions() { return mOptions; }
    SystemProbe& GetSystemProbe() { return mProbe; }
    D3DInterface* GetD3D() const { return mD3DInterface; }
    D3DTester* GetTester() const { return mD3DTester; }
    Platform::RenderDevice* GetRenderDevice() const { return mRenderDevice.get(); }
    Platform::SurfaceDevice* GetSurfaceDevice() const { return mSurfaceDevice.get(); }
    const Platform::SurfacePtr& GetDrawSurface() const { return mDrawSurface; }
    const Platform::SurfacePtr& GetPrimarySurface() const { return mPrimarySurface; }
    bool Is3D() const { return mIs3D; }
    void Set3D(bool on) { mIs3D = on; }
    bool IsCursorAreaImage(const DDImage* image) const {
        return image != nullptr && (image == mOldCursorAreaImage || image == mNewCursorAreaImage);
    }
    // The picture as the display now holds it (the draw surface, or the 3D
    // screen read back), 0xAARRGGBB rows of width.
    bool ReadScreen(std::vector<uint32_t>& pixels);
    // What the output shows (offscreen output, or the window's back buffer).
    bool ReadOutput(std::vector<uint32_t>& pixels, int& width, int& height);
    // Maps an output position back into the picture's coordinates.
    void MapOutputToPicture(int& x, int& y) const;
    // The rectangle of the output the picture is shown in.
    Platform::DisplayRect OutputDestination() const;
    // The rectangle of the output the display mode's pixels fill.
    Platform::DisplayRect ModeArea() const;

    // ---- Fields (read and written under the display lock) ----
    RenderHost* mApp;
    D3DInterface* mD3DInterface;
    D3DTester* mD3DTester = nullptr;
    bool mIs3D = false;
    std::atomic<bool> mInRedraw{false};
    std::unique_ptr<Platform::RenderDevice> mRenderDevice;
    std::unique_ptr<Platform::SurfaceDevice> mSurfaceDevice;
    Platform::SurfacePtr mPrimarySurface;
    Platform::SurfacePtr mSecondarySurface;
    Platform::SurfacePtr mDrawSurface;
    int mWidth = 0;
    int mHeight = 0;
    Ratio mAspect;
    int mDesktopWidth = 0;
    int mDesktopHeight = 0;
    Ratio mDesktopAspect;
    bool mIsAspectCorrected = false;
    int mDisplayWidth = 0;
    int mDisplayHeight = 0;
    Ratio mDisplayAspect;
    Rect mPresentationRect;
    int mFullscreenBits = 0;
    int mRefreshRate = 60;
    // Read by the cursor thread.
    std::atomic<int> mMillisecondsPerFrame{16};
    int mScanLineFailCount = 0;
    int* mRedAddTable = nullptr;
    int* mGreenAddTable = nullptr;
    int* mBlueAddTable = nullptr;
    bool mInitialized = false;
    Platform::Window* mWindow = nullptr;
    bool mIsWindowed = true;
    DDImage* mScreenImage = nullptr;
    std::set<DDImage*> mDDImageSet;
    bool mVideoOnlyDraw = false;
    // SDL reset the device under the 3D screen; presents fail until the next set-up.
    bool m3DScreenLost = false;
    std::string mErrorString;

    // Software cursor. The positions are written by the cursor thread
    // without the lock.
    int mCursorWidth = 64;
    int mCursorHeight = 64;
    std::atomic<int> mCursorX{0};
    std::atomic<int> mCursorY{0};
    std::atomic<int> mCursorDrawnX{0};
    std::atomic<int> mCursorDrawnY{0};
    Image* mCursorImage = nullptr;
    bool mHasOldCursorArea = false;
    Platform::SurfacePtr mOldCursorArea;
    Platform::SurfacePtr mNewCursorArea;
    DDImage* mOldCursorAreaImage = nullptr;
    DDImage* mNewCursorAreaImage = nullptr;

private:
    void ReadOptionsFromApp();
    bool Run3DTest();
    void BuildAddTables();
    Platform::DisplayRect CursorRect(int x, int y) const;
    void DrawSoftCursor(Platform::Surface& target);
    void RestoreOldCursorArea(Platform::Surface& target);
    void MoveSoftCursorOnScreen(Platform::Surface& target, int x, int y);
    // Puts the primary on the output (2D) or the 3D screen with the cursor.
    bool ShowPrimary();
    bool Show3DScreen();
    bool UpdateCursorTexture();

    Options mOptions;
    SystemProbe mProbe;
    std::unique_ptr<CriticalSection> mOwnLock;
    CriticalSection* mLock;
    std::thread::id mDisplayThread;
    std::shared_ptr<Platform::RenderTexture> mCursorTexture;
    const Image* mCursorTextureImage = nullptr;
    int mCursorTextureChange = -1;
};

}  // namespace Lumo
