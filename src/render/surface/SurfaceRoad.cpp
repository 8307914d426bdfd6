/*
 * Connects a DDImage's locked surface and memory images to the SurfaceDraw loops. OpenTarget locks
 * the surface and fills a SurfaceTarget from the lock description. Each successful OpenTarget must
 * be followed by CloseTarget, which unlocks the surface and drops the image's memory copies. The
 * ViewSource family copies a MemoryImage's cached native, run-length, palette and pixel pointers
 * into a BlitSource; the DDImage overloads only forward the image's display. ClipBlit trims a
 * source rectangle and destination position in place before a blit.
 */
#include "render/surface/SurfaceRoad.h"

#include <algorithm>

#include "render/DDInterface.h"
#include "render/NativeDisplay.h"

namespace Lumo {
namespace SurfaceRoad {

bool OpenTarget(DDImage& image, SurfaceDraw::SurfaceTarget& target) {
    if (!image.LockSurface()) {
        return false;
    }
    const Platform::SurfaceLock& desc = image.mLockedSurfaceDesc;
    // Only 16- and 32-bit surfaces are described; any other depth is closed again, which also
    // drops the memory copies, exactly as after drawing.
    if (desc.format.bitsPerPixel != 16 && desc.format.bitsPerPixel != 32) {
        CloseTarget(image);
        return false;
    }
    target = SurfaceDraw::SurfaceTarget{};
    target.mPixels = desc.bits;
    target.mPitch = desc.pitch;
    // The smaller of the image's size and the locked size, so the loops stay inside both.
    target.mWidth = std::min(image.mWidth, desc.width);
    target.mHeight = std::min(image.mHeight, desc.height);
    target.mBitsPerPixel = desc.format.bitsPerPixel;
    target.mRed = SurfaceDraw::ChannelFromMask(desc.format.redMask);
    target.mGreen = SurfaceDraw::ChannelFromMask(desc.format.greenMask);
    target.mBlue = SurfaceDraw::ChannelFromMask(desc.format.blueMask);
    // The display's own tables when they fit the surface's channels.
    const DDInterface* display = image.mDDInterface;
    // Only mRedAddTable is tested for null. The display's tables replace the ones ChannelFromMask
    // produced only when all three bit counts match the surface's masks.
    if (display != nullptr && display->mRedAddTable != nullptr &&
        display->mRedBits == target.mRed.mBits && display->mGreenBits == target.mGreen.mBits &&
        display->mBlueBits == target.mBlue.mBits) {
        target.mRed.mSaturate = display->mRedAddTable;
        target.mGreen.mSaturate = display->mGreenAddTable;
        target.mBlue.mSaturate = display->mBlueAddTable;
    }
    // Copied from the global on every open, so a change to gRedHigh reaches the loops at the next
    // OpenTarget.
    target.mRedHigh = gRedHigh;
    return true;
}

void CloseTarget(DDImage& image) {
    image.UnlockSurface();
    image.DropMemoryCopies();
}

bool HasSurfaceRoad(DDImage& image) {
    // True only when the image has a display and GetSurface returns a surface.
    return image.mDDInterface != nullptr && image.GetSurface() != nullptr;
}

bool Display3D(const DDImage& image) {
    return image.mDDInterface != nullptr && image.mDDInterface->Is3D();
}

SurfaceDraw::BlitSource ViewSource(MemoryImage& source, const DDImage& dest, bool additiveRuns) {
    return ViewSource(source, dest.mDDInterface, additiveRuns);
}

SurfaceDraw::BlitSource ViewCopySource(MemoryImage& source, const DDImage& dest) {
    return ViewCopySource(source, dest.mDDInterface);
}

SurfaceDraw::BlitSource ViewSource(MemoryImage& source, const NativeDisplay* display,
                                   bool additiveRuns) {
    SurfaceDraw::BlitSource view;
    view.mNative = source.GetNativeAlphaData(display);
    // The additive run table is built for the display; the alpha run table is fetched without it.
    view.mRunLengths = additiveRuns ? source.GetRLAdditiveData(display) : source.GetRLAlphaData();
    view.mWidth = source.mWidth;
    view.mHeight = source.mHeight;
    view.mIndices = source.mColorIndices;
    view.mPalette = source.mColorTable;
    view.mHasTrans = source.mHasTrans;
    return view;
}

SurfaceDraw::BlitSource ViewCopySource(MemoryImage& source, const NativeDisplay* display) {
    SurfaceDraw::BlitSource view = ViewSource(source, display, false);
    if (!view.mHasTrans) {
        // mNative16 is filled only for sources without transparency; otherwise it keeps the
        // BlitSource default.
        view.mNative16 = source.GetNativeData16(display);
    }
    return view;
}

SurfaceDraw::BlitSource ViewPixels(MemoryImage& source) {
    SurfaceDraw::BlitSource view;
    view.mWidth = source.mWidth;
    view.mHeight = source.mHeight;
    view.mIndices = source.mColorIndices;
    view.mPalette = source.mColorTable;
    // Palette images expose only index bytes and palette, leaving mArgb null; AccessPixels is
    // called only for images without a palette.
    view.mArgb = source.mColorTable != nullptr ? nullptr : source.AccessPixels();
    return view;
}

// Rows are cut the same way in both modes: src.mY=-3 with y=10 gives y=13, mY=0 and 3 fewer rows.
// For columns, a mirrored blit draws the source's left edge at the destination's right. Cutting
// the source's right side therefore moves x: mirrored, mX=0, width 10, source width 8, x=5 gives
// width 8, x=7. Cutting at the destination's right advances mX instead.
bool ClipBlit(int& x, int& y, Rect& src, int destWidth, int destHeight, int sourceWidth,
              int sourceHeight, bool mirrored) {
    // Rows are never mirrored.
    if (src.mY < 0) {
        y -= src.mY;
        src.mHeight += src.mY;
        src.mY = 0;
    }
    src.mHeight = std::min(src.mHeight, sourceHeight - src.mY);
    if (y < 0) {
        src.mY -= y;
        src.mHeight += y;
        y = 0;
    }
    src.mHeight = std::min(src.mHeight, destHeight - y);

    if (src.mX < 0) {
        if (!mirrored) {
            x -= src.mX;
        }
        src.mWidth += src.mX;
        src.mX = 0;
    }
    if (src.mX + src.mWidth > sourceWidth) {
        const int cut = src.mX + src.mWidth - sourceWidth;
        src.mWidth -= cut;
        if (mirrored) {
            x += cut;
        }
    }
    if (x < 0) {
        if (!mirrored) {
            src.mX -= x;
        }
        src.mWidth += x;
        x = 0;
    }
    if (x + src.mWidth > destWidth) {
        const int cut = x + src.mWidth - destWidth;
        src.mWidth -= cut;
        if (mirrored) {
            src.mX += cut;
        }
    }
    return src.mWidth > 0 && src.mHeight > 0;
}

}  // namespace SurfaceRoad
}  // namespace Lumo
