#pragma once

// Lumo::MemoryImage: the picture held in system memory.
//
// Who writes what (the class is declared here, its code lives in several files):
//   MemoryImage.cpp          storage, derived forms, caches, palette, registration
//   MemoryImageDraw.cpp      fills, clear, lines, covered spans, plain and additive blits
//   transformed drawing      BlitAtFloat, BlitRotated, BlitStretched, BlitTransformed,
//                            DrawTexturedTriangles and the helpers in the block marked
//                            "Transformed drawing" below are defined in the transformed-
//                            drawing files (src/render/MemoryImageTransform.cpp and
//                            src/render/software/*), not in the two files above.
//
// Pixels are 32-bit words 0xAARRGGBB with straight alpha, rows from the top, row
// length = width. The picture can be held in up to four forms, built lazily:
//   - mBits: the ARGB pixels, the editable master (plus one guard word after the last pixel);
//   - mColorTable + mColorIndices: a palette of at most 256 colours and one byte per pixel;
//   - mNativeAlphaData: premultiplied pixels in the display's layout (for the surface loops);
//   - mD3DData: textures made and owned by the 3D renderer.
// and two run-length tables that let blits skip or copy whole runs of a row.
// Every operation that changes the pixels ends with FlagBitsChanged.
//
// An image must not be drawn into, or have its forms rebuilt, on two threads at once;
// only registration with the application is locked (the display lock).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/Image.h"

namespace Lumo {

// The pixels of a width x height picture; none when a side is 0 or less.
inline size_t PixelCount(int width, int height) {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

class DDInterface;
class RenderHost;
class NativeDisplay;
struct TRectD;

class MemoryImage : public Image {
public:
    // Stored after the last pixel of every pixel array.
    static constexpr uint32_t kBitsGuard = 0x4BEEFADE;

    // 3D texture wishes read by the renderer (mD3DFlags).
    enum D3DFlag : uint32_t {
        D3DFLAG_MINSUBDIVIDE = 1,
        D3DFLAG_A4R4G4B4 = 4,
        D3DFLAG_A8R8G8B8 = 8,
    };

    uint32_t* mBits = nullptr;       // width x height + 1 words, or null
    int mBitsChangedCount = 0;       // +1 on every change of the pixels
    std::vector<int32_t> mRowSpans;  // GetRowSpans's table
    int mRowSpansCount = -1;         // mBitsChangedCount when it was made
    void* mD3DData = nullptr;        // the renderer's; never touched here
    uint32_t mD3DFlags = 0;
    uint32_t* mColorTable = nullptr;       // 256 palette words; exists exactly with mColorIndices
    uint8_t* mColorIndices = nullptr;      // width x height palette indices
    bool mForcedMode = false;              // the transparency flags were set from outside
    bool mHasTrans = false;                // some pixel has alpha 0
    bool mHasAlpha = false;                // some pixel has alpha strictly between 0 and 255
    bool mIsVolatile = false;              // changes often: surface loops use the ARGB/palette form
    bool mPurgeBits = false;               // drop mBits whenever another form holds the picture
    bool mWantPal = false;                 // wanted in palette form
    uint32_t* mNativeAlphaData = nullptr;  // width x height words (256 when palettized)
    uint16_t* mNativeData16 = nullptr;     // their low halves on a 16-bit display, for row copies
    uint8_t* mRLAlphaData = nullptr;       // width x height run lengths by alpha class
    uint8_t* mRLAdditiveData = nullptr;    // width x height run lengths by black / non-black
    bool mBitsChanged = false;             // the transparency flags must be recomputed
    RenderHost* mApp = nullptr;            // not owned; null when there is no application

    // The display format mNativeAlphaData was built with, used to read it back.
    const NativeDisplay* mNativeFormat = nullptr;

    // Registers with the application's memory-image set (under the display lock).
    // Without an application (unit tests, tools) registration is skipped.
    MemoryImage();
    explicit MemoryImage(RenderHost* app);
    // Deep copy of every form; the 3D data is not copied. The source ends as it was.
    MemoryImage(const MemoryImage& other);
    MemoryImage& operator=(const MemoryImage&) = delete;
    ~MemoryImage() override;

    // ---- Drawing (MemoryImageDraw.cpp) ----
    bool FillPolygon(const Point* vertices, int numVertices, const Rect& clipRect,
                     const Color& color, int drawMode, int tx, int ty, bool unused) override;
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void ClearRect(const Rect& rect) override;
    void DrawLine(double startX, double startY, double endX, double endY, const Color& color,
                  int drawMode) override;
    void DrawLineAA(double startX, double startY, double endX, double endY, const Color& color,
                    int drawMode) override;
    void FillSpansCovered(const Span* spans, int numSpans, const Color& color, int drawMode,
                          const uint8_t* coverage, int coverX, int coverY, int coverPitch,
                          int coverHeight) override;
    void Blit(Image* image, int x, int y, const Rect& srcRect, const Color& color,
              int drawMode) override;
    // A memory image draws nothing mirrored; the surface image has its own.
    void BlitMirrored(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                      int drawMode) override;
    void BlitStretchedMirrored(Image* image, const Rect& destRect, const Rect& srcRect,
                               const Rect& clipRect, const Color& color, int drawMode,
                               bool quick) override;

    // ---- Transformed drawing (defined in the transformed-drawing files, not here) ----
    void BlitAtFloat(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                     const Color& color, int drawMode) override;
    void BlitRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                     const Color& color, int drawMode, double angle, float centerX,
                     float centerY) override;
    void BlitStretched(Image* image, const Rect& destRect, const Rect& srcRect,
                       const Rect& clipRect, const Color& color, int drawMode, bool quick) override;
    void BlitTransformed(Image* image, float x, float y, const Matrix3& matrix,
                         const Rect& clipRect, const Color& color, int drawMode,
                         const Rect& srcRect, bool linearFilter) override;
    void DrawTexturedTriangles(Image* image, const TexVertex (*triangles)[3], int numTriangles,
                               const Rect& clipRect, const Color& color, int drawMode, float tx,
                               float ty, bool linearFilter) override;
    // Destination area of a rotated blit, intersected with the clip; false when empty.
    static bool ClipRotatedBounds(const Rect& srcRect, float x, float y, float centerX,
                                  float centerY, double angle, const Rect& clipRect,
                                  TRectD& bounds);
    // Clipped destination and the matching source area; false when nothing is left.
    static bool ClipStretchRects(const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                                 Rect& clippedDest, TRectD& srcArea);
    // As ClipStretchRects, but what is cut off the right of the destination is
    // taken off the left of the source.
    static bool ClipStretchRectsMirrored(const Rect& destRect, const Rect& srcRect,
                                         const Rect& clipRect, Rect& clippedDest, TRectD& srcArea);
    void StretchBlitQuick(MemoryImage* source, const Rect& clippedDest, const TRectD& srcArea,
                          const Color& color);
    void StretchBlitSmooth(MemoryImage* source, const Rect& clippedDest, const TRectD& srcArea);
    // ---- end of transformed drawing ----

    // ---- Storage and caches (MemoryImage.cpp) ----
    virtual uint32_t* GetNativeAlphaData(const NativeDisplay* display);
    // The native words narrowed to the 16-bit display's own pixels, so that an
    // opaque blit onto it copies whole rows; null for palette pictures and other
    // depths.
    const uint16_t* GetNativeData16(const NativeDisplay* display);
    virtual uint8_t* GetRLAlphaData();
    virtual uint8_t* GetRLAdditiveData(const NativeDisplay* display);
    virtual void ReleaseSystemBits();
    virtual void DropSoftwareCaches();
    virtual void DropD3DData();
    virtual void DropAllCaches();
    virtual void RestoreAfterPurge();
    virtual void FlagBitsChanged();
    virtual void UpdateTransparencyFlags();
    virtual void DropNativeData();
    virtual void ClearAll();
    virtual void SetBits(const uint32_t* bits, int width, int height, bool updateFlags);
    // Takes `bits` over as the pixels instead of copying them: width x height
    // words from new[] and one spare word after them for the guard.
    void AdoptBits(std::unique_ptr<uint32_t[]> bits, int width, int height, bool updateFlags);
    virtual void SetSize(int width, int height);
    // Never fails: without any form the picture is transparent black.
    virtual uint32_t* AccessPixels();
    virtual void ForceTransparencyMode(bool hasTrans, bool hasAlpha);
    virtual void SetVolatile(bool isVolatile);
    // False (and the image stays in ARGB form) for more than 256 colours.
    virtual bool Palettize();

    // Fills indices and palette from the pixels in order of first appearance;
    // false when the picture has more than 256 colours. Palette entries past the
    // last colour are left as they are.
    static bool BuildPalette(const uint32_t* pixels, int width, int height, uint8_t* indices,
                             uint32_t* palette);

    // The pixel at (x, y) of the source form a blit reads: palette when present,
    // else the ARGB pixels. The caller makes sure one of them exists.
    uint32_t GetSourcePixel(int x, int y) const {
        const int i = y * mWidth + x;
        return mColorTable ? mColorTable[mColorIndices[i]] : mBits[i];
    }

    // The application's clamp table (entry i = min(i, 255) for 0..511), or the
    // same table built in when the image has no application.
    const uint8_t* GetAddClampTable() const;

    // For each row of the ARGB pixels the columns [first, end) outside which
    // every pixel is clear (alpha 0), two entries a row, {0, 0} for a clear
    // row; worked out again after the pixels change. Null without pixels.
    const int32_t* GetRowSpans();

protected:
    // The image another image is drawn from: marked as drawn, then handed back
    // as a memory image; null when there is none or it is not a memory image.
    static MemoryImage* DrawSource(Image* image);

    // Frees every memory form of the picture (pixels, palette, native and
    // run-length tables); what a subclass keeps elsewhere is not touched.
    void FreeMemoryForms();
    void FreePalette();
    // Purges as ReleaseSystemBits does, on the given display (null: none):
    // in 3D the pixels go once textures hold the picture, in 2D once the
    // native data in the display's format does.
    void ReleaseSystemBitsFor(const DDInterface* display);

private:
    void RegisterWithApp();
    void FreePixels();
    // Sets the guard after new pixels and tells the forms made from the old ones.
    void FinishNewBits(bool updateFlags);
    void FreeNativeData();
    void FreeRunLengthTables();
    uint32_t* NewPixelArray(int width, int height);

    void BlitPlain(MemoryImage* source, int x, int y, const Rect& srcRect, const Color& color);
    void BlitAdditive(MemoryImage* source, int x, int y, const Rect& srcRect, const Color& color);
    void DrawLinePlain(double startX, double startY, double endX, double endY, const Color& color);
    void DrawLineAdditive(double startX, double startY, double endX, double endY,
                          const Color& color);
    void DrawLineAAPlain(double startX, double startY, double endX, double endY,
                         const Color& color);
};

}  // namespace Lumo
