#pragma once

#include <cstddef>

#include "platform/display/Surface.h"
#include "render/MemoryImage.h"

namespace Lumo {

class DDInterface;
class RenderHost;

// The surface image: a MemoryImage that can also hold its picture in a surface
// of the display device. Every picture the application loads is one, and so
// are the screen and the software cursor's two cursor areas.
//
// Each drawing operation takes one road: the 3D renderer when this image is
// the screen of a display running in 3D; otherwise the surface road (the
// XxxOnSurface operations below): a blit between surfaces, the pixel loops on
// the locked surface, or the memory image's code where the surface cannot
// hold the result (partial alpha, transparency, a display running in 3D, no
// surface to be had). Drawing into the surface drops the memory forms, so the
// surface is then the only copy of the picture.
//
// A change of the memory pixels releases the surface of a picture, which is
// made again from them at its next use. A surface supplied from outside (the
// screen, the cursor areas) cannot be released: when the memory road draws
// on one, its memory pixels are the newer copy and are written into the
// surface before anything locks, blits or presents it (CommitToSurface).
class DDImage : public MemoryImage {
public:
    // On the process's application and its display device.
    DDImage();
    // On the application's display device (none without an application).
    explicit DDImage(RenderHost* app);
    // On the given device and its application.
    explicit DDImage(DDInterface* display);
    // Neither application nor device: a memory picture that never gets a surface.
    explicit DDImage(std::nullptr_t) : DDImage(static_cast<RenderHost*>(nullptr)) {}
    // A memory copy of the picture; the copy has no surface.
    DDImage(const DDImage& other);
    ~DDImage() override;

    // ---- Drawing ----
    bool FillPolygon(const Point* vertices, int numVertices, const Rect& clipRect,
                     const Color& color, int drawMode, int tx, int ty, bool unused) override;
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void DrawLine(double startX, double startY, double endX, double endY, const Color& color,
                  int drawMode) override;
    void DrawLineAA(double startX, double startY, double endX, double endY, const Color& color,
                    int drawMode) override;
    void FillSpansCovered(const Span* spans, int numSpans, const Color& color, int drawMode,
                          const uint8_t* coverage, int coverX, int coverY, int coverPitch,
                          int coverHeight) override;
    void Blit(Image* image, int x, int y, const Rect& srcRect, const Color& color,
              int drawMode) override;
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
    void BlitMirrored(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                      int drawMode) override;
    void BlitStretchedMirrored(Image* image, const Rect& destRect, const Rect& srcRect,
                               const Rect& clipRect, const Color& color, int drawMode,
                               bool quick) override;

    // ---- Storage ----
    void ReleaseSystemBits() override;
    // Asks this image's own display device to free its textures.
    void DropD3DData() override;
    void DropAllCaches() override;
    void RestoreAfterPurge() override;
    void FlagBitsChanged() override;
    void UpdateTransparencyFlags() override;
    void DropNativeData() override;
    void SetSize(int width, int height) override;
    uint32_t* AccessPixels() override;
    bool Palettize() override;

    // ---- Surface ----
    virtual void SetPreferVideoMemory(bool prefer);
    virtual bool PrepareSurface();
    virtual bool LockSurface();
    virtual bool UnlockSurface();
    virtual void SetSurface(const Platform::SurfacePtr& surface);

    bool Is3DScreen() const;
    static bool IsImage3DScreen(const Image* image);
    const Platform::SurfacePtr& GetSurface();
    const Platform::SurfacePtr& PeekSurface() const { return mSurface; }
    bool GenerateSurface();
    void DeleteSurface();
    void DropMemoryCopies();
    // Writes the memory pixels of a surface supplied from outside into it
    // when the memory road drew them last; nothing when the surface is current.
    void CommitToSurface();

    // The pixel loops on the locked surface; they lock and unlock themselves
    // and end by dropping the memory forms once they have drawn.
    virtual void FillRectPlain(const Rect& rect, const Color& color);
    virtual void FillRectAdditive(const Rect& rect, const Color& color);
    virtual void BlitPlain(Image* image, int x, int y, const Rect& srcRect, const Color& color);
    virtual void BlitAdditive(Image* image, int x, int y, const Rect& srcRect, const Color& color);
    virtual void DrawLinePlain(double startX, double startY, double endX, double endY,
                               const Color& color);
    virtual void DrawLineAdditive(double startX, double startY, double endX, double endY,
                                  const Color& color);
    virtual void DrawLineAAPlain(double startX, double startY, double endX, double endY,
                                 const Color& color);
    // Drawn as the additive one-pixel line.
    virtual void DrawLineAAAdditive(double startX, double startY, double endX, double endY,
                                    const Color& color);
    virtual void BlitMirroredPlain(Image* image, int x, int y, const Rect& srcRect,
                                   const Color& color);
    virtual void BlitMirroredAdditive(Image* image, int x, int y, const Rect& srcRect,
                                      const Color& color);

    DDInterface* mDDInterface = nullptr;
    Platform::SurfacePtr mSurface;
    bool mSurfaceSet = false;       // supplied from outside (screen, cursor areas)
    bool mVideoScreen = false;      // the screen while it draws into video memory
    bool mWantVideoMemory = false;  // prefer video memory for the surface
    bool mKeyFromTopLeft = false;   // nothing sets it
    bool mWantDDSurface = false;    // the image is to live in a surface
    bool mDrawToBits = false;       // always draw in memory; nothing sets it
    int mLockCount = 0;
    Platform::SurfaceLock mLockedSurfaceDesc;
    // The memory pixels of an outside surface are newer than the surface.
    bool mSurfaceStale = false;

private:
    // ---- The surface road (DDImageDraw.cpp, DDImageTransform.cpp) ----
    // Each XxxOnSurface is the operation for an image that is not the 3D
    // screen: the pixel loops on the locked surface, a blit between surfaces,
    // or the memory image's code, as the image, its source and the display
    // allow. An image that can have no surface (no display, partial alpha)
    // draws in memory.
    void FillRectOnSurface(const Rect& rect, const Color& color, int drawMode);
    void DrawLineOnSurface(double startX, double startY, double endX, double endY,
                           const Color& color, int drawMode);
    void DrawLineAAOnSurface(double startX, double startY, double endX, double endY,
                             const Color& color, int drawMode);
    void BlitOnSurface(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                       int drawMode);
    void BlitMirroredOnSurface(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                               int drawMode);
    void BlitRotatedOnSurface(Image* image, float x, float y, const Rect& srcRect,
                              const Rect& clipRect, const Color& color, int drawMode, double angle,
                              float centerX, float centerY);
    void BlitStretchedOnSurface(Image* image, const Rect& destRect, const Rect& srcRect,
                                const Rect& clipRect, const Color& color, int drawMode, bool quick);
    void BlitStretchedMirroredOnSurface(Image* image, const Rect& destRect, const Rect& srcRect,
                                        const Rect& clipRect, const Color& color, int drawMode);
    // On a surface the draw mode is not used (always normal); an image that
    // draws in memory passes it on.
    void BlitTransformedOnSurface(Image* image, float x, float y, const Matrix3& matrix,
                                  const Rect& clipRect, const Color& color, int drawMode,
                                  const Rect& srcRect, bool linearFilter);
    void DrawTexturedTrianglesOnSurface(Image* image, const TexVertex (*triangles)[3],
                                        int numTriangles, const Rect& clipRect, const Color& color,
                                        int drawMode, float tx, float ty, bool linearFilter);
    void FillSpansCoveredOnSurface(const Span* spans, int numSpans, const Color& color,
                                   int drawMode, const uint8_t* coverage, int coverX, int coverY,
                                   int coverPitch, int coverHeight);
    // The 3D screen's covered spans: filled into a temporary image from a
    // copy of the spans (the caller's array is left as it was), then blitted.
    void FillSpansCoveredOn3DScreen(const Span* spans, int numSpans, const Color& color,
                                    int drawMode, const uint8_t* coverage, int coverX, int coverY,
                                    int coverPitch, int coverHeight);
    // A blit from an area of the source's surface into an area of this
    // image's surface (stretched when the sizes differ), keyed when the source
    // has transparency. An open lock is closed around it; false when it cannot
    // be opened again afterwards.
    bool BlitSurfaceToSurface(DDImage* source, const Platform::DisplayRect& destRect,
                              const Platform::DisplayRect& fromRect);

    void StartUp();
    bool FillSurface();
    class D3DInterface* Renderer() const;
};

}  // namespace Lumo
