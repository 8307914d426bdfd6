#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/DisplayTypes.h"

// A display surface held in system memory, in one of the packed formats the
// framework's pixel loops write (32-bit RGB, 16-bit 565 or 555). It offers
// what the display code expects of a surface: a lock that hands out the
// pixels with their pitch and format, blits with and without a source colour
// key, colour fills, an optional clip rectangle for blits into it (the
// clipper), and being lost and restored with the display.
namespace Lumo::Platform {

struct SurfaceLock {
    uint8_t* bits = nullptr;
    int pitch = 0;  // bytes from one row to the next
    int width = 0;
    int height = 0;
    PixelFormat format;
};

class Surface {
public:
    // The pixels start zeroed. Rows are padded to a multiple of 4 bytes, so
    // callers must step by the pitch, not by the width.
    Surface(int width, int height, const PixelFormat& format, bool videoMemory);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Pitch() const { return mPitch; }
    const PixelFormat& Format() const { return mFormat; }
    bool InVideoMemory() const { return mVideoMemory; }

    // The whole surface; nested locks are refused (busy), a lost surface
    // cannot be locked.
    DisplayResult Lock(SurfaceLock& lock);
    DisplayResult Unlock();
    bool IsLocked() const { return mLocked; }

    void SetSourceColorKey(uint32_t key) { mColorKey = key; }
    bool GetSourceColorKey(uint32_t& key) const;

    // Copies the source rectangle (null: the whole source) into the destination
    // rectangle (null: the whole surface), stretching by nearest pixel when
    // the sizes differ. With a clip rectangle the destination is clipped to
    // it; without one a destination outside the surface is refused
    // (kInvalidRect). With useSourceKey, source pixels equal to the source's
    // colour key are skipped. Both surfaces must have the same format.
    DisplayResult Blt(const DisplayRect* destRect, Surface& source, const DisplayRect* srcRect,
                      bool useSourceKey);
    // The unstretched copy of srcRect to (x, y); ignores the clip rectangle.
    DisplayResult BltFast(int x, int y, Surface& source, const DisplayRect& srcRect,
                          bool useSourceKey);
    // Fills the rectangle (null: all) with a packed pixel value.
    DisplayResult Fill(const DisplayRect* rect, uint32_t pixel);

    // The clipper: blits into this surface are clipped to the rectangle.
    void SetClipRect(const std::optional<DisplayRect>& clip) { mClip = clip; }

    bool IsLost() const { return mLost; }
    void MarkLost() { mLost = true; }
    // A restored surface is usable again; what it showed is gone (black).
    DisplayResult Restore();

    // Direct access for code that already holds the lock or owns the surface.
    uint8_t* Row(int y) { return mPixels.data() + static_cast<size_t>(y) * mPitch; }
    const uint8_t* Row(int y) const { return mPixels.data() + static_cast<size_t>(y) * mPitch; }
    uint32_t GetPixel(int x, int y) const;
    void SetPixel(int x, int y, uint32_t pixel);

private:
    DisplayResult CopyRect(const DisplayRect& dest, Surface& source, const DisplayRect& src,
                           bool useSourceKey);

    int mWidth;
    int mHeight;
    int mPitch;
    PixelFormat mFormat;
    bool mVideoMemory;
    std::vector<uint8_t> mPixels;
    bool mLocked = false;
    bool mLost = false;
    std::optional<uint32_t> mColorKey;
    std::optional<DisplayRect> mClip;
};

using SurfacePtr = std::shared_ptr<Surface>;

// The object that makes surfaces for one display: it knows the display's
// pixel format and how much video memory is left, and loses every surface it
// made when the display changes under it.
class SurfaceDevice {
public:
    explicit SurfaceDevice(const PixelFormat& displayFormat);

    const PixelFormat& DisplayFormat() const { return mDisplayFormat; }

    // Video memory available to surfaces made in video memory; unlimited
    // (negative) by default. System-memory surfaces are not counted.
    void SetVideoMemoryBudget(int64_t bytes) { mVideoBudget = bytes; }
    int64_t VideoMemoryBudget() const { return mVideoBudget; }

    // A surface of the display's format (or the given one); kOutOfVideoMemory
    // when a video-memory surface does not fit the budget.
    DisplayResult CreateSurface(int width, int height, bool videoMemory, SurfacePtr& surface);
    DisplayResult CreateSurface(int width, int height, const PixelFormat& format, bool videoMemory,
                                SurfacePtr& surface);

    // The display changed: every live surface is lost. While lose-new is set,
    // surfaces are handed out already lost, as during a mode change.
    void LoseAllSurfaces();
    void SetLoseNewSurfaces(bool lose) { mLoseNew = lose; }

private:
    PixelFormat mDisplayFormat;
    int64_t mVideoBudget = -1;
    bool mLoseNew = false;
    std::vector<std::weak_ptr<Surface>> mMade;
};

}  // namespace Lumo::Platform
