/*
 * Supplies the image base's bookkeeping and its default drawing operations. Every drawing hook is
 * empty, and FillPolygon reports false, except DrawRect and FillSpans, which are built from the
 * virtual FillRect, so a subclass that implements FillRect gets outlines and span fills through
 * it. The cel helpers divide the picture into an mNumCols by mNumRows grid and ask the optional
 * CelAnimation which cel to show. Each image owns its own animation copy.
 */
#include "render/Image.h"

#include "render/CelAnimation.h"

namespace Lumo {

// The animation is cloned rather than shared, so each CelAnimation has one owner and each
// destructor can delete its own.
Image::Image(const Image& other)
    : mWidth(other.mWidth),
      mHeight(other.mHeight),
      mNumRows(other.mNumRows),
      mNumCols(other.mNumCols),
      mAnimInfo(other.mAnimInfo ? new CelAnimation(*other.mAnimInfo) : nullptr) {}

Image::~Image() {
    delete mAnimInfo;
}

bool Image::FillPolygon(const Point*, int, const Rect&, const Color&, int, int, int, bool) {
    return false;
}

void Image::FillRect(const Rect&, const Color&, int) {}

void Image::DrawRect(const Rect& rect, const Color& color, int drawMode) {
    const int x = rect.mX;
    const int y = rect.mY;
    const int w = rect.mWidth;
    const int h = rect.mHeight;
    // Example: rect (10, 20, 5, 3) fills rows y 20 and y 23 from x 10 to 15, then columns x 10 and
    // x 15 for y 21 and 22. The sides start one row lower and are h - 1 tall so no corner pixel is
    // filled twice.
    FillRect(Rect(x, y, w + 1, 1), color, drawMode);
    FillRect(Rect(x, y + h, w + 1, 1), color, drawMode);
    FillRect(Rect(x, y + 1, 1, h - 1), color, drawMode);
    FillRect(Rect(x + w, y + 1, 1, h - 1), color, drawMode);
}

void Image::ClearRect(const Rect&) {}

void Image::DrawLine(double, double, double, double, const Color&, int) {}

void Image::DrawLineAA(double, double, double, double, const Color&, int) {}

void Image::FillSpans(const Span* spans, int numSpans, const Color& color, int drawMode) {
    for (int i = 0; i < numSpans; ++i) {
        FillRect(Rect(spans[i].mX, spans[i].mY, spans[i].mWidth, 1), color, drawMode);
    }
}

void Image::FillSpansCovered(const Span*, int, const Color&, int, const uint8_t*, int, int, int,
                             int) {}

void Image::Blit(Image*, int, int, const Rect&, const Color&, int) {}

void Image::BlitAtFloat(Image*, float, float, const Rect&, const Rect&, const Color&, int) {}

void Image::BlitRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int, double,
                        float, float) {}

void Image::BlitStretched(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

void Image::BlitTransformed(Image*, float, float, const Matrix3&, const Rect&, const Color&, int,
                            const Rect&, bool) {}

void Image::DrawTexturedTriangles(Image*, const TexVertex (*)[3], int, const Rect&, const Color&,
                                  int, float, float, bool) {}

void Image::BlitMirrored(Image*, int, int, const Rect&, const Color&, int) {}

void Image::BlitStretchedMirrored(Image*, const Rect&, const Rect&, const Rect&, const Color&, int,
                                  bool) {}

int Image::GetCelWidth() const {
    // Zero columns falls back to the whole width instead of dividing by zero. Otherwise the
    // remainder is dropped: a 101-pixel image with 4 columns gives cels 25 wide.
    return mNumCols != 0 ? mWidth / mNumCols : mWidth;
}

int Image::GetCelHeight() const {
    return mNumRows != 0 ? mHeight / mNumRows : mHeight;
}

int Image::GetAnimCel(int time) const {
    return mAnimInfo ? mAnimInfo->GetCel(time) : 0;
}

Rect Image::GetFirstCelRect() const {
    // More than one column reads the grid as a row of full-height cels, else as a column of
    // full-width ones. A 300 x 50 image with three columns and cel 2 gives (200, 0, 100, 50).
    const int cel = GetAnimCel(0);
    const int celWidth = GetCelWidth();
    const int celHeight = GetCelHeight();
    if (mNumCols > 1) {
        return Rect(cel * celWidth, 0, celWidth, mHeight);
    }
    return Rect(0, cel * celHeight, mWidth, celHeight);
}

void Image::CopyCelLayout(Image* destination) const {
    // Copying onto itself would delete mAnimInfo before reading it.
    if (destination == nullptr || destination == this) {
        return;
    }
    destination->mNumCols = mNumCols;
    destination->mNumRows = mNumRows;
    delete destination->mAnimInfo;
    destination->mAnimInfo = mAnimInfo ? new CelAnimation(*mAnimInfo) : nullptr;
}

}  // namespace Lumo
