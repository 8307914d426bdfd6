#pragma once

#include <cstdint>
#include <string>

#include "render/Color.h"
#include "render/Matrix.h"
#include "render/Rect.h"
#include "render/TexVertex.h"

namespace Lumo {

class CelAnimation;

// The abstract base of every picture the framework draws and draws into. It
// holds the size, the source file, the grid of cels and an optional cel
// animation, and declares the drawing operations through which Graphics draws
// into an image. The base versions draw nothing, except DrawRect and FillSpans,
// which are built from FillRect.
//
// The operations trust their arguments: Graphics translates and clips before it
// calls them, and the integer-position ones (fills, clear, line, blit) do no
// clipping of their own. The colour of the blits multiplies the source pixels
// (Color::White draws them unchanged). Draw mode 0 is normal, 1 additive.
class Image {
public:
    enum DrawMode { DRAWMODE_NORMAL = 0, DRAWMODE_ADDITIVE = 1 };

    bool mDrawn = false;  // set whenever the image is the source of a drawing
    std::string mFilePath;
    int mWidth = 0;
    int mHeight = 0;
    int mNumRows = 1;  // cel grid
    int mNumCols = 1;
    CelAnimation* mAnimInfo = nullptr;  // owned; null for a still picture

    Image() = default;
    // Copies size, cel grid and a deep copy of the animation; the copy has no
    // file path and has not been drawn.
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    virtual bool FillPolygon(const Point* vertices, int numVertices, const Rect& clipRect,
                             const Color& color, int drawMode, int tx, int ty, bool unused);
    virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
    // Outlines width + 1 by height + 1 pixels with four FillRect calls.
    virtual void DrawRect(const Rect& rect, const Color& color, int drawMode);
    virtual void ClearRect(const Rect& rect);
    virtual void DrawLine(double startX, double startY, double endX, double endY,
                          const Color& color, int drawMode);
    virtual void DrawLineAA(double startX, double startY, double endX, double endY,
                            const Color& color, int drawMode);
    // One FillRect per span, in array order.
    virtual void FillSpans(const Span* spans, int numSpans, const Color& color, int drawMode);
    virtual void FillSpansCovered(const Span* spans, int numSpans, const Color& color, int drawMode,
                                  const uint8_t* coverage, int coverX, int coverY, int coverPitch,
                                  int coverHeight);
    virtual void Blit(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                      int drawMode);
    virtual void BlitAtFloat(Image* image, float x, float y, const Rect& srcRect,
                             const Rect& clipRect, const Color& color, int drawMode);
    virtual void BlitRotated(Image* image, float x, float y, const Rect& srcRect,
                             const Rect& clipRect, const Color& color, int drawMode, double angle,
                             float centerX, float centerY);
    virtual void BlitStretched(Image* image, const Rect& destRect, const Rect& srcRect,
                               const Rect& clipRect, const Color& color, int drawMode, bool quick);
    virtual void BlitTransformed(Image* image, float x, float y, const Matrix3& matrix,
                                 const Rect& clipRect, const Color& color, int drawMode,
                                 const Rect& srcRect, bool linearFilter);
    // triangles: numTriangles groups of three vertices.
    virtual void DrawTexturedTriangles(Image* image, const TexVertex (*triangles)[3],
                                       int numTriangles, const Rect& clipRect, const Color& color,
                                       int drawMode, float tx, float ty, bool linearFilter);
    virtual void BlitMirrored(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                              int drawMode);
    virtual void BlitStretchedMirrored(Image* image, const Rect& destRect, const Rect& srcRect,
                                       const Rect& clipRect, const Color& color, int drawMode,
                                       bool quick);

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetCelWidth() const;
    int GetCelHeight() const;
    // The cel shown at a time in ms; 0 without an animation.
    int GetAnimCel(int time) const;
    // The source rectangle of the cel shown at time 0.
    Rect GetFirstCelRect() const;
    // The destination takes this image's cel grid and a copy of its animation.
    void CopyCelLayout(Image* destination) const;
};

// A picture's size; 0 for no picture.
inline int WidthOf(const Image* image) {
    return image != nullptr ? image->GetWidth() : 0;
}

inline int HeightOf(const Image* image) {
    return image != nullptr ? image->GetHeight() : 0;
}

}  // namespace Lumo
