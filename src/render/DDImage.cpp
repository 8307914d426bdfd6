/*
 * Keeps a picture in up to three forms: 32-bit memory pixels (mBits), a platform surface
 * (mSurface), and renderer textures (mD3DData). GenerateSurface builds a surface from the memory
 * pixels through FillSurface, and AccessPixels reads a surface back into memory. CommitToSurface
 * writes a changed memory copy into a surface handed in through SetSurface. mSurfaceSet separates
 * those handed-in surfaces, which the release and cache-dropping methods leave alone, from
 * surfaces the image made itself, which can be dropped and rebuilt. Each drawing call goes to the
 * renderer when the image is the 3D screen and to the matching OnSurface routine otherwise.
 */
#include "render/DDImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/CritSect.h"
#include "render/D3DInterface.h"
#include "render/DDInterface.h"
#include "render/RenderHost.h"

namespace Lumo {

namespace {

// The memory image of a surface image that is not in a surface, or a plain
// memory image: what the memory road and the renderer read.
MemoryImage* AsMemoryImage(Image* image) {
    // dynamic_cast yields null for any image that is not a MemoryImage; callers treat null as
    // nothing to draw.
    return dynamic_cast<MemoryImage*>(image);
}

// The colour key of a surface, whose value in the surface is keyValue, kept
// unless an opaque pixel has that value too; then the lowest value (of range)
// that no visible pixel has, or the key as it was when every value is taken.
// valueOf(i) is pixel i's value in the surface.
template <typename ValueOf>
uint32_t AvoidOpaqueCollision(const uint32_t* pixels, size_t count, uint32_t key, uint32_t keyValue,
                              size_t range, ValueOf valueOf) {
    // The first pass only asks whether some fully opaque pixel (alpha 255) already has the key's
    // surface value, and it stops at the first hit.
    bool collides = false;
    for (size_t i = 0; i < count && !collides; ++i) {
        collides = (pixels[i] >> 24) == 255 && valueOf(i) == keyValue;
    }
    if (!collides) {
        return key;
    }
    // Only pixels with nonzero alpha mark their value as used. range is 65536 for 16-bit surfaces
    // and 16,777,216 for 24-bit colour, so the large table is built only when a collision was
    // found.
    std::vector<bool> used(range, false);
    for (size_t i = 0; i < count; ++i) {
        if ((pixels[i] >> 24) != 0) {
            used[valueOf(i)] = true;
        }
    }
    // Example: if values 0 and 1 are taken and 2 is free, the key becomes 2. With every value
    // taken, the colliding key is kept.
    const auto unused = std::find(used.begin(), used.end(), false);
    return unused != used.end() ? static_cast<uint32_t>(unused - used.begin()) : key;
}

// Draws another image onto the 3D screen through the renderer when the image
// is the 3D screen (a source that is not a memory image draws nothing there);
// false when it is not, so the caller takes the surface road.
template <typename Draw>
bool DrawnOn3DScreen(const DDImage& screen, Image* image, Draw draw) {
    // Returning false here sends the caller to the surface road.
    if (!screen.Is3DScreen()) {
        return false;
    }
    // Returns true even when the source is not a memory image, so nothing is drawn and the surface
    // road is skipped.
    if (MemoryImage* source = AsMemoryImage(image)) {
        draw(*screen.mDDInterface->GetD3D(), source);
    }
    return true;
}

}  // namespace

DDImage::DDImage() : DDImage(gRenderHost) {}

// With a null app there is no display interface, so the image is never registered and stays a
// plain memory image.
DDImage::DDImage(RenderHost* app)
    : MemoryImage(app), mDDInterface(app != nullptr ? app->GetDisplayDevice() : nullptr) {
    StartUp();
}

DDImage::DDImage(DDInterface* display)
    : MemoryImage(display != nullptr ? display->GetApp() : nullptr), mDDInterface(display) {
    StartUp();
}

// The surface is not taken from other; the copy registers itself and builds its own surface when
// one is asked for.
DDImage::DDImage(const DDImage& other)
    : MemoryImage(other),
      mDDInterface(other.mDDInterface),
      mWantVideoMemory(other.mWantVideoMemory),
      mKeyFromTopLeft(other.mKeyFromTopLeft),
      mWantDDSurface(other.mWantDDSurface),
      mDrawToBits(other.mDrawToBits) {
    StartUp();
}

void DDImage::StartUp() {
    // Registration is undone in the destructor, so the interface only holds live images.
    if (mDDInterface != nullptr) {
        mDDInterface->RegisterDDImage(this);
    }
}

DDImage::~DDImage() {
    // The surface is released before the renderer textures are dropped and the image is
    // unregistered.
    mSurface.reset();
    if (mDDInterface != nullptr) {
        mDDInterface->DropImageTextures(this);
        mDDInterface->UnregisterDDImage(this);
    }
}

D3DInterface* DDImage::Renderer() const {
    return mDDInterface != nullptr ? mDDInterface->GetD3D() : nullptr;
}

bool DDImage::Is3DScreen() const {
    // A null surface never counts, even when the interface's draw surface is null too.
    return mDDInterface != nullptr && mDDInterface->Is3D() && mSurface != nullptr &&
           mSurface == mDDInterface->GetDrawSurface();
}

bool DDImage::IsImage3DScreen(const Image* image) {
    // Any image that is not a DDImage is never the 3D screen.
    const auto* surfaceImage = dynamic_cast<const DDImage*>(image);
    return surfaceImage != nullptr && surfaceImage->Is3DScreen();
}

// ---- Surface life ----

bool DDImage::LockSurface() {
    // Locks nest. Only the first lock writes pending memory changes and locks the surface; later
    // calls only count. GetSurface may create the surface here, and that creation locks and
    // unlocks it once before this lock. On failure the count is not raised.
    if (Is3DScreen()) {
        return false;
    }
    if (mLockCount == 0) {
        CommitToSurface();
        mLockedSurfaceDesc = Platform::SurfaceLock{};
        const Platform::SurfacePtr& surface = GetSurface();
        if (surface == nullptr || Platform::Failed(surface->Lock(mLockedSurfaceDesc))) {
            return false;
        }
    }
    ++mLockCount;
    return true;
}

bool DDImage::UnlockSurface() {
    if (Is3DScreen()) {
        return false;
    }
    // Only the last matching unlock releases the surface. An unlock with the count already at zero
    // is ignored but still reports true.
    if (mLockCount > 0 && --mLockCount == 0 && mSurface != nullptr) {
        mSurface->Unlock();
    }
    return true;
}

void DDImage::SetSurface(const Platform::SurfacePtr& surface) {
    // A handed-in surface is kept by ReleaseSystemBits, DropNativeData and DropAllCaches, and
    // FlagBitsChanged marks it stale instead of dropping it. A null surface keeps the old size.
    mSurfaceSet = true;
    mSurface = surface;
    mSurfaceStale = false;
    if (surface != nullptr) {
        mWidth = surface->Width();
        mHeight = surface->Height();
    }
    mVideoScreen = false;
}

const Platform::SurfacePtr& DDImage::GetSurface() {
    // This can still return null when GenerateSurface refuses, for example for images with alpha.
    if (mSurface == nullptr) {
        GenerateSurface();
    }
    return mSurface;
}

void DDImage::DeleteSurface() {
    // With no memory, palette or renderer form left, the pixels are read back first so the picture
    // survives losing its surface.
    if (mSurface != nullptr && mBits == nullptr && mColorTable == nullptr && mD3DData == nullptr) {
        AccessPixels();
    }
    mSurface.reset();
    mSurfaceStale = false;
}

void DDImage::DropMemoryCopies() {
    FreeMemoryForms();
    mSurfaceStale = false;
}

bool DDImage::PrepareSurface() {
    return GenerateSurface();
}

void DDImage::SetPreferVideoMemory(bool prefer) {
    if (prefer == mWantVideoMemory) {
        return;
    }
    mWantVideoMemory = prefer;
    // The pixels are pulled into memory before the surface is dropped, so the next GenerateSurface
    // rebuilds it in the requested kind of memory.
    AccessPixels();
    DeleteSurface();
}

bool DDImage::GenerateSurface() {
    if (mSurface != nullptr) {
        return true;
    }
    UpdateTransparencyFlags();
    // A colour key can only express fully on or fully off, so images with alpha get no surface.
    // Neither do zero-sized images or images without a display.
    if (mHasAlpha || mDDInterface == nullptr || mWidth <= 0 || mHeight <= 0) {
        return false;
    }
    // ReleaseSystemBits and RestoreAfterPurge read this flag to keep or rebuild the surface.
    mWantDDSurface = true;
    // A palettised image asks for its pixels through AccessPixels before FillSurface reads mBits.
    if (mColorTable != nullptr) {
        AccessPixels();
    }
    // Surface creation happens under the display interface's lock; a negative result is a failure.
    ScopedLock lock(mDDInterface->GetLock());
    Platform::SurfacePtr surface;
    if (mDDInterface->CreateSurface(mWidth, mHeight, mWantVideoMemory, surface) < 0) {
        return false;
    }
    mSurface = surface;
    if (!LockSurface()) {
        // A surface that cannot be filled would show garbage: give it back
        // and let the next use try again.
        mSurface.reset();
        return false;
    }
    FillSurface();
    UnlockSurface();
    return true;
}

// Writes the memory pixels into the locked surface; fully transparent pixels
// become the source colour key, chosen so that no opaque pixel shares it.
bool DDImage::FillSurface() {
    const Platform::SurfaceLock& desc = mLockedSurfaceDesc;
    const DDInterface& d = *mDDInterface;
    // Takes the top bits of each 8-bit channel and shifts them into place. Example for 565 with 5
    // red bits at shift 11: 0xFFFF0000 >> 19 = 0x1FFF, << 11 = 0xFFF800, masked to 0xF800. The
    // mask also removes alpha.
    auto convert = [&](uint32_t p) {
        return (((p >> (24 - d.mRedBits)) << d.mRedShift) & desc.format.redMask) |
               (((p >> (16 - d.mGreenBits)) << d.mGreenShift) & desc.format.greenMask) |
               (((p >> (8 - d.mBlueBits)) << d.mBlueShift) & desc.format.blueMask);
    };
    const uint32_t* pixels = mBits;
    const size_t count = PixelCount(mWidth, mHeight);
    // All pixels are converted first. The key starts as the converted value of the first pixel
    // that is not fully opaque, or 0 when there is none.
    if (desc.format.bitsPerPixel == 16) {
        std::vector<uint16_t> converted;
        uint32_t key = 0;
        if (pixels != nullptr) {
            converted.resize(count);
            bool keyFound = false;
            for (size_t i = 0; i < count; ++i) {
                converted[i] = static_cast<uint16_t>(convert(pixels[i]));
                if (!keyFound && (pixels[i] >> 24) < 255) {
                    key = converted[i];
                    keyFound = true;
                }
            }
        }
        if (mHasTrans && pixels != nullptr) {
            // In 16-bit form the key is already a surface value, so key and keyValue are the same.
            key = AvoidOpaqueCollision(pixels, count, key, key, size_t{1} << 16,
                                       [&](size_t i) { return uint32_t{converted[i]}; });
            for (int y = 0; y < mHeight; ++y) {
                auto* row =
                    reinterpret_cast<uint16_t*>(desc.bits + static_cast<size_t>(y) * desc.pitch);
                const size_t base = static_cast<size_t>(y) * mWidth;
                for (int x = 0; x < mWidth; ++x) {
                    // Every pixel below full alpha, partly transparent ones included, becomes the
                    // key.
                    row[x] = (pixels[base + x] >> 24) < 255 ? static_cast<uint16_t>(key)
                                                            : converted[base + x];
                }
            }
        } else if (!converted.empty()) {
            // Rows are copied one at a time, width times 2 bytes each, because the surface pitch
            // can be wider than a row.
            for (int y = 0; y < mHeight; ++y) {
                std::memcpy(desc.bits + static_cast<size_t>(y) * desc.pitch,
                            converted.data() + static_cast<size_t>(y) * mWidth,
                            static_cast<size_t>(mWidth) * 2);
            }
        }
        if (mHasTrans) {
            mSurface->SetSourceColorKey(key);
        }
        return true;
    }
    if (mHasTrans && pixels != nullptr) {
        // Any format other than 16-bit is written as 4 bytes per pixel. The collision test
        // compares the low 24 bits of the first non-opaque pixel with the low 24 bits of the
        // opaque pixels.
        uint32_t key = 0;
        for (size_t i = 0; i < count; ++i) {
            if ((pixels[i] >> 24) < 255) {
                key = pixels[i];
                break;
            }
        }
        key = AvoidOpaqueCollision(pixels, count, key, key & 0xFFFFFF, size_t{1} << 24,
                                   [&](size_t i) { return pixels[i] & 0xFFFFFF; });
        for (int y = 0; y < mHeight; ++y) {
            auto* row =
                reinterpret_cast<uint32_t*>(desc.bits + static_cast<size_t>(y) * desc.pitch);
            const size_t base = static_cast<size_t>(y) * mWidth;
            for (int x = 0; x < mWidth; ++x) {
                const uint32_t p = pixels[base + x];
                row[x] = (p >> 24) < 255 ? key : convert(p);
            }
        }
        mSurface->SetSourceColorKey(key);
    } else if (pixels != nullptr) {
        for (int y = 0; y < mHeight; ++y) {
            auto* row =
                reinterpret_cast<uint32_t*>(desc.bits + static_cast<size_t>(y) * desc.pitch);
            const size_t base = static_cast<size_t>(y) * mWidth;
            for (int x = 0; x < mWidth; ++x) {
                row[x] = convert(pixels[base + x]);
            }
        }
    }
    return true;
}

void DDImage::CommitToSurface() {
    // Only a handed-in surface whose memory copy changed since the last write is refreshed; the
    // video screen is skipped.
    if (!mSurfaceSet || !mSurfaceStale || mBits == nullptr || mSurface == nullptr || mVideoScreen) {
        return;
    }
    Platform::SurfaceLock lock;
    // A failed lock leaves the stale flag set, so a later call tries again.
    if (Platform::Failed(mSurface->Lock(lock))) {
        return;
    }
    // Only the overlap of the two sizes is copied; the rest of a larger surface is left untouched.
    const int width = std::min(mWidth, lock.width);
    const int height = std::min(mHeight, lock.height);
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = mBits + static_cast<size_t>(y) * mWidth;
        uint8_t* out = lock.bits + static_cast<size_t>(y) * lock.pitch;
        if (lock.format == Platform::PixelFormat::Rgb32()) {
            auto* row = reinterpret_cast<uint32_t*>(out);
            for (int x = 0; x < width; ++x) {
                // The alpha byte is dropped for the 32-bit form.
                row[x] = in[x] & 0xFFFFFF;
            }
        } else if (lock.format == Platform::PixelFormat::Rgb565()) {
            auto* row = reinterpret_cast<uint16_t*>(out);
            for (int x = 0; x < width; ++x) {
                const uint32_t p = in[x];
                // Example: 0x00FF8040 becomes 0xF800 | 0x400 | 0x08 = 0xFC08.
                row[x] = static_cast<uint16_t>(((p >> 8) & 0xF800) | ((p >> 5) & 0x7E0) |
                                               ((p >> 3) & 0x1F));
            }
        } else {
            for (int x = 0; x < width; ++x) {
                // Any other format is packed by the platform and copied at that format's byte
                // width.
                const uint32_t packed = Platform::PackPixel(lock.format, in[x]);
                std::memcpy(out + static_cast<size_t>(x) * lock.format.BytesPerPixel(), &packed,
                            static_cast<size_t>(lock.format.BytesPerPixel()));
            }
        }
    }
    mSurface->Unlock();
    mSurfaceStale = false;
}

uint32_t* DDImage::AccessPixels() {
    if (mBits != nullptr) {
        return mBits;
    }
    // The order is: existing bits, then pixels purged into renderer textures (only when there is
    // no palette), then the base image's own forms.
    if (mSurface == nullptr) {
        // Pixels purged into the renderer's textures come back from them.
        if (mColorTable == nullptr && mD3DData != nullptr && Renderer() != nullptr &&
            Renderer()->RecoverBits(this)) {
            return mBits;
        }
        return MemoryImage::AccessPixels();
    }
    // The video screen and a surface that cannot be locked both give null.
    if (mVideoScreen || !LockSurface()) {
        return nullptr;
    }
    const Platform::SurfaceLock& desc = mLockedSurfaceDesc;
    const size_t count = PixelCount(mWidth, mHeight);
    // One extra element past the last pixel holds the guard value kBitsGuard.
    auto* pixels = new uint32_t[count + 1];
    pixels[count] = kBitsGuard;
    uint32_t key = 0;
    // Pixels in the colour key were transparent when the surface was made;
    // they come back transparent so the picture survives the round trip.
    const bool keyed = !mSurfaceSet && mSurface->GetSourceColorKey(key);
    const int width = std::min(mWidth, desc.width);
    const int height = std::min(mHeight, desc.height);
    // Zero-filling leaves the area outside a smaller surface transparent black.
    std::fill(pixels, pixels + count, 0u);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = desc.bits + static_cast<size_t>(y) * desc.pitch;
        uint32_t* out = pixels + static_cast<size_t>(y) * mWidth;
        for (int x = 0; x < width; ++x) {
            uint32_t s = 0;
            // Anything other than 16 bits is read as 4 bytes.
            if (desc.format.bitsPerPixel == 16) {
                uint16_t value;
                std::memcpy(&value, row + x * 2, 2);
                s = value;
            } else {
                std::memcpy(&s, row + x * 4, 4);
            }
            out[x] = keyed && s == key ? 0u : Platform::UnpackPixel(desc.format, s);
        }
    }
    // The new copy matches the surface, so it is not stale. It is freed with delete[] in SetSize
    // and ReleaseSystemBits.
    mBits = pixels;
    mSurfaceStale = false;
    UnlockSurface();
    return mBits;
}

void DDImage::UpdateTransparencyFlags() {
    // For a surface the image made itself, the flags stay as they were when the surface was built.
    if (mSurface != nullptr && !mSurfaceSet) {
        return;
    }
    MemoryImage::UpdateTransparencyFlags();
}

void DDImage::FlagBitsChanged() {
    MemoryImage::FlagBitsChanged();
    if (mSurfaceSet) {
        // The working copy of the screen or a cursor area: written into the
        // surface before it is read.
        mSurfaceStale = mBits != nullptr;
        return;
    }
    // A surface the image made no longer matches the changed pixels, so it is dropped; the next
    // GetSurface rebuilds it.
    mSurface.reset();
}

void DDImage::SetSize(int width, int height) {
    delete[] mBits;
    mBits = nullptr;
    // The indices of the old size would be read as the new picture's pixels.
    FreePalette();
    // Negative sizes are clamped to 0. FlagBitsChanged then drops the image's own surface, or
    // marks a handed-in one stale only when bits exist.
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    FlagBitsChanged();
}

void DDImage::ReleaseSystemBits() {
    if (mSurfaceSet) {
        return;
    }
    mPurgeBits = true;
    UpdateTransparencyFlags();
    // In 3D mode the pixels are pulled out of any surface and the surface is dropped, so only the
    // renderer path holds the picture.
    if (mDDInterface != nullptr && mDDInterface->Is3D()) {
        if (mSurface != nullptr) {
            AccessPixels();
            DeleteSurface();
        }
        ReleaseSystemBitsFor(mDDInterface);
        return;
    }
    // Once a surface holds the picture, every memory form is freed; AccessPixels reads the picture
    // back from the surface later.
    if (mWantDDSurface && GenerateSurface()) {
        delete[] mBits;
        mBits = nullptr;
        delete[] mColorIndices;
        mColorIndices = nullptr;
        delete[] mColorTable;
        mColorTable = nullptr;
        return;
    }
    ReleaseSystemBitsFor(mDDInterface);
}

void DDImage::RestoreAfterPurge() {
    MemoryImage::RestoreAfterPurge();
    if (mWantDDSurface) {
        // After the base image restores its pixels, the wanted surface is rebuilt from them.
        GenerateSurface();
    }
}

void DDImage::DropNativeData() {
    if (mSurfaceSet) {
        return;
    }
    MemoryImage::DropNativeData();
    // The surface is dropped after the base data; DeleteSurface reads the pixels back first if no
    // other form is left.
    DeleteSurface();
}

void DDImage::DropD3DData() {
    if (mDDInterface == nullptr) {
        MemoryImage::DropD3DData();
        return;
    }
    // With a display interface, the textures are dropped through it rather than by the base image.
    mDDInterface->DropImageTextures(this);
}

void DDImage::DropAllCaches() {
    if (mSurfaceSet) {
        return;
    }
    MemoryImage::DropAllCaches();
    DeleteSurface();
}

bool DDImage::Palettize() {
    if (mSurface != nullptr && !mSurfaceSet) {
        // Only a surface the image made is dropped; DeleteSurface saves its pixels before the base
        // image palettises.
        DeleteSurface();
    }
    return MemoryImage::Palettize();
}

// ---- Drawing: the 3D screen goes to the renderer, everything else takes the
// surface road (DDImageDraw.cpp, DDImageTransform.cpp), which falls back to
// the memory image's code where a surface cannot hold the result ----

bool DDImage::FillPolygon(const Point* vertices, int numVertices, const Rect& clipRect,
                          const Color& color, int drawMode, int tx, int ty, bool unused) {
    (void)unused;
    // Returns false off the 3D screen so the caller draws the polygon another way. The last
    // parameter is ignored.
    if (Is3DScreen()) {
        Renderer()->FillPoly(vertices, numVertices, &clipRect, color, drawMode, tx, ty);
        return true;
    }
    return false;
}

void DDImage::FillRect(const Rect& rect, const Color& color, int drawMode) {
    if (Is3DScreen()) {
        Renderer()->FillRect(rect, color, drawMode);
        return;
    }
    FillRectOnSurface(rect, color, drawMode);
}

void DDImage::DrawLine(double startX, double startY, double endX, double endY, const Color& color,
                       int drawMode) {
    if (Is3DScreen()) {
        Renderer()->DrawLine(startX, startY, endX, endY, color, drawMode);
        return;
    }
    DrawLineOnSurface(startX, startY, endX, endY, color, drawMode);
}

// The renderer has no smoothed line: the 3D screen gets the plain one.
void DDImage::DrawLineAA(double startX, double startY, double endX, double endY, const Color& color,
                         int drawMode) {
    if (Is3DScreen()) {
        // Same call as DrawLine: the smoothing is lost on the 3D screen.
        Renderer()->DrawLine(startX, startY, endX, endY, color, drawMode);
        return;
    }
    DrawLineAAOnSurface(startX, startY, endX, endY, color, drawMode);
}

void DDImage::FillSpansCovered(const Span* spans, int numSpans, const Color& color, int drawMode,
                               const uint8_t* coverage, int coverX, int coverY, int coverPitch,
                               int coverHeight) {
    if (Is3DScreen()) {
        FillSpansCoveredOn3DScreen(spans, numSpans, color, drawMode, coverage, coverX, coverY,
                                   coverPitch, coverHeight);
        return;
    }
    FillSpansCoveredOnSurface(spans, numSpans, color, drawMode, coverage, coverX, coverY,
                              coverPitch, coverHeight);
}

void DDImage::Blit(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                   int drawMode) {
    if (DrawnOn3DScreen(*this, image, [&](D3DInterface& renderer, MemoryImage* source) {
            renderer.Blt(source, static_cast<float>(x), static_cast<float>(y), srcRect, color,
                         drawMode, false);
        })) {
        return;
    }
    BlitOnSurface(image, x, y, srcRect, color, drawMode);
}

void DDImage::BlitAtFloat(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                          const Color& color, int drawMode) {
    // Off the 3D screen, the blit goes through BlitRotated with angle 0.
    if (!Is3DScreen()) {
        // The rotated loops at angle 0 filter the fractional position.
        BlitRotated(image, x, y, srcRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
        return;
    }
    MemoryImage* source = AsMemoryImage(image);
    if (source == nullptr) {
        return;
    }
    const TRectD placed(x, y, srcRect.mWidth, srcRect.mHeight);
    const TRectD visible =
        placed.Intersection(TRectD(clipRect.mX, clipRect.mY, clipRect.mWidth, clipRect.mHeight));
    // Example: placed at 10,10 with size 20x20 and a clip of 0,0,25,25 gives a 15x15 visible area,
    // so BltF clips. A fully visible blit uses plain Blt, and a fully clipped one draws nothing.
    if (visible.mWidth == placed.mWidth && visible.mHeight == placed.mHeight) {
        Renderer()->Blt(source, x, y, srcRect, color, drawMode, true);
    } else if (visible.mWidth != 0 && visible.mHeight != 0) {
        Renderer()->BltF(source, x, y, srcRect, clipRect, color, drawMode);
    }
}

void DDImage::BlitRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                          const Color& color, int drawMode, double angle, float centerX,
                          float centerY) {
    // Only blits between surfaces reach a screen in video memory, whichever road.
    if (mVideoScreen) {
        return;
    }
    if (DrawnOn3DScreen(*this, image, [&](D3DInterface& renderer, MemoryImage* source) {
            renderer.BltRotated(source, x, y, srcRect, color, drawMode, centerX, centerY, &clipRect,
                                angle);
        })) {
        return;
    }
    BlitRotatedOnSurface(image, x, y, srcRect, clipRect, color, drawMode, angle, centerX, centerY);
}

void DDImage::BlitStretched(Image* image, const Rect& destRect, const Rect& srcRect,
                            const Rect& clipRect, const Color& color, int drawMode, bool quick) {
    if (DrawnOn3DScreen(*this, image, [&](D3DInterface& renderer, MemoryImage* source) {
            renderer.StretchBlt(srcRect, destRect, source, &clipRect, color, drawMode, quick,
                                false);
        })) {
        return;
    }
    BlitStretchedOnSurface(image, destRect, srcRect, clipRect, color, drawMode, quick);
}

// Off the 3D screen the mirrored stretch always samples the nearest pixel.
void DDImage::BlitStretchedMirrored(Image* image, const Rect& destRect, const Rect& srcRect,
                                    const Rect& clipRect, const Color& color, int drawMode,
                                    bool quick) {
    if (DrawnOn3DScreen(*this, image, [&](D3DInterface& renderer, MemoryImage* source) {
            // The final true asks the renderer for the mirrored stretch.
            renderer.StretchBlt(srcRect, destRect, source, &clipRect, color, drawMode, quick, true);
        })) {
        return;
    }
    // quick is not passed on this road.
    BlitStretchedMirroredOnSurface(image, destRect, srcRect, clipRect, color, drawMode);
}

void DDImage::BlitTransformed(Image* image, float x, float y, const Matrix3& matrix,
                              const Rect& clipRect, const Color& color, int drawMode,
                              const Rect& srcRect, bool linearFilter) {
    if (DrawnOn3DScreen(*this, image, [&](D3DInterface& renderer, MemoryImage* source) {
            renderer.BltTransformed(source, &clipRect, color, drawMode, srcRect, matrix,
                                    linearFilter, x, y, true);
        })) {
        return;
    }
    BlitTransformedOnSurface(image, x, y, matrix, clipRect, color, drawMode, srcRect, linearFilter);
}

void DDImage::DrawTexturedTriangles(Image* image, const TexVertex (*triangles)[3], int numTriangles,
                                    const Rect& clipRect, const Color& color, int drawMode,
                                    float tx, float ty, bool linearFilter) {
    if (DrawnOn3DScreen(*this, image, [&](D3DInterface& renderer, MemoryImage* source) {
            renderer.DrawTrianglesTex(source, triangles, numTriangles, color, drawMode, tx, ty,
                                      linearFilter);
        })) {
        return;
    }
    DrawTexturedTrianglesOnSurface(image, triangles, numTriangles, clipRect, color, drawMode, tx,
                                   ty, linearFilter);
}

void DDImage::BlitMirrored(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                           int drawMode) {
    if (DrawnOn3DScreen(*this, image, [&](D3DInterface& renderer, MemoryImage* source) {
            renderer.BltMirror(srcRect, source, static_cast<float>(x), static_cast<float>(y), color,
                               drawMode);
        })) {
        return;
    }
    BlitMirroredOnSurface(image, x, y, srcRect, color, drawMode);
}

}  // namespace Lumo
