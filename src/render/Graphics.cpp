/*
 * A drawing context: it keeps a destination image, a translation, a scale with its origin, a clip
 * rectangle in destination pixels, a colour, a draw mode and filtering flags, and turns each draw
 * request into one call on the destination image. Unscaled integer draws translate, clip and trim
 * the source rectangle here, so the destination gets a source already cut to fit. Float,
 * stretched, rotated, matrix and triangle draws pass the clip down and leave cutting to the
 * destination. Transform-driven draws read the transform's flags and take the cheapest draw that
 * matches them. PushState and PopState save and restore the state on a stack, and copies of a
 * context serve as sub-contexts with a narrower clip that leave the original untouched.
 */
#include "render/Graphics.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "render/DDImage.h"
#include "render/Image.h"
#include "render/Transform2D.h"

namespace Lumo {

namespace {

// A part drawn from a picture must lie inside it on every side: a source
// rectangle reaching outside draws nothing.
bool LiesInsidePicture(const Image& image, const Rect& srcRect) {
    // Widening to int64_t keeps the sum from wrapping: mX 2,000,000,000 plus width 500,000,000
    // would pass INT_MAX in int and could then seem to fit.
    return srcRect.mX >= 0 && srcRect.mY >= 0 &&
           int64_t{srcRect.mX} + srcRect.mWidth <= image.GetWidth() &&
           int64_t{srcRect.mY} + srcRect.mHeight <= image.GetHeight();
}

}  // namespace

// The destination of every context made without an image: 0 x 0, and the base
// image's drawing operations draw nothing. Made on first use so that contexts
// built during static initialisation find it ready.
Image* Graphics::GetEmptyImage() {
    // A function-local static is built on its first call, and the language makes that first build
    // happen once even with several threads.
    static Image emptyImage;
    return &emptyImage;
}

Graphics::Graphics(Image* destImage) {
    // Every later method reads mDestImage without a null check, so a null image is replaced here.
    mDestImage = destImage ? destImage : GetEmptyImage();
    // Drawing onto the 3D screen takes the renderer's road (float positions,
    // matrices); every other destination draws in whole pixels.
    mIs3D = DDImage::IsImage3DScreen(mDestImage);
    // The clip is sized from the destination, so this call must come after mDestImage and mIs3D
    // are set.
    ResetClip();
}

// The copy is built from the other context's GraphicsState part alone; CloneContext and the
// sub-contexts of the 3x3 box rely on this.
Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

Graphics::~Graphics() = default;

Graphics* Graphics::CloneContext() const {
    return new Graphics(*this);
}

void Graphics::PushState() {
    // Saves a copy of the current state; each PushState should be matched by a PopState.
    mStateStack.push_back(*this);
}

void Graphics::PopState() {
    // A PopState with nothing saved is ignored and leaves the state as it is.
    if (mStateStack.empty()) {
        return;
    }
    // Assigns only the GraphicsState part, then drops the saved entry, so states come back in
    // reverse order of saving.
    static_cast<GraphicsState&>(*this) = mStateStack.back();
    mStateStack.pop_back();
}

void Graphics::SetColor(const Color& color) {
    mColor.mRed = color.mRed;
    mColor.mGreen = color.mGreen;
    mColor.mBlue = color.mBlue;
    mColor.mAlpha = color.mAlpha;
}

void Graphics::SetScale(float scaleX, float scaleY, float originX, float originY) {
    // The scale is read only by the integer image draws below, which keep the origin fixed: a
    // point at x maps to floor((x - origin) * scale) + origin.
    mScaleX = scaleX;
    mScaleY = scaleY;
    mScaleOrigX = originX;
    mScaleOrigY = originY;
}

void Graphics::Translate(int dx, int dy) {
    // Offsets add up: Translate(10, 0) twice leaves a translation of 20.
    mTransX += dx;
    mTransY += dy;
}

// The float translation and the integer are added in double precision and the
// sum truncated toward zero, so -0.5 + 0 lands on 0.
int Graphics::TranslatedX(int x) const {
    return static_cast<int>(static_cast<double>(mTransX) + x);
}

int Graphics::TranslatedY(int y) const {
    return static_cast<int>(static_cast<double>(mTransY) + y);
}

const Color& Graphics::ImageColor() const {
    // Images are tinted by the current colour only when mTintImages is set; otherwise white is
    // passed.
    return mTintImages ? mColor : Color::White;
}

void Graphics::ResetClip() {
    // The clip is in destination pixels and ignores the translation; IntersectClip only narrows it
    // until the next reset.
    mClipRect = Rect(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight());
}

void Graphics::IntersectClip(int x, int y, int width, int height) {
    // The rectangle is translated first because the clip is stored untranslated: with translation
    // (10, 5), IntersectClip(0, 0, 50, 50) on a 640 x 480 clip gives (10, 5, 50, 50).
    mClipRect = mClipRect.Intersection(Rect(TranslatedX(x), TranslatedY(y), width, height));
}

void Graphics::IntersectClipRect(const Rect& rect) {
    IntersectClip(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

void Graphics::FillRect(int x, int y, int width, int height) {
    // A fully transparent colour would change nothing, so no call is made.
    if (mColor.mAlpha == 0) {
        return;
    }
    const Rect rect(TranslatedX(x), TranslatedY(y), width, height);
    mDestImage->FillRect(rect.Intersection(mClipRect), mColor, mDrawMode);
}

void Graphics::DrawRect(int x, int y, int width, int height) {
    if (mColor.mAlpha == 0) {
        return;
    }
    // The outline covers width + 1 by height + 1 pixels, its right and bottom edges at x + width
    // and y + height.
    const Rect outline(TranslatedX(x), TranslatedY(y), width + 1, height + 1);
    // Only an outline wholly inside the clip goes to the destination in one call; a cut one is
    // drawn as four one-pixel fills, each clipped by FillRect.
    if (outline.Intersection(mClipRect) == outline) {
        mDestImage->DrawRect(Rect(outline.mX, outline.mY, width, height), mColor, mDrawMode);
        return;
    }
    // For DrawRect(0, 0, 10, 5): top (0, 0, 11, 1), bottom (0, 5, 11, 1), left (0, 1, 1, 4), right
    // (10, 1, 1, 4); the sides skip the corner pixels so none is drawn twice.
    FillRect(x, y, width + 1, 1);
    FillRect(x, y + height, width + 1, 1);
    FillRect(x, y + 1, 1, height - 1);
    FillRect(x + width, y + 1, 1, height - 1);
}

void Graphics::DrawLine(int startX, int startY, int endX, int endY) {
    // Endpoints are translated in double so a fractional translation survives; ClipLine then moves
    // them in place.
    double x0 = static_cast<double>(mTransX) + startX;
    double y0 = static_cast<double>(mTransY) + startY;
    double x1 = static_cast<double>(mTransX) + endX;
    double y1 = static_cast<double>(mTransY) + endY;
    // A line wholly outside the clip draws nothing.
    if (ClipLine(x0, y0, x1, y1, mClipRect)) {
        mDestImage->DrawLine(x0, y0, x1, y1, mColor, mDrawMode);
    }
}

// Left and top edges clip to the first pixel; right and bottom edges test one
// past the last pixel and clip to the last one.
bool Graphics::ClipLine(double& x0, double& y0, double& x1, double& y1, const Rect& clip) {
    // The x edges are clipped with the endpoints ordered by x, the y edges later with them ordered
    // by y.
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    if (clip.mX > x0) {
        // When both ends lie on one side the line is rejected before any division, so a vertical
        // or horizontal line never divides by zero here.
        if (clip.mX > x1) {
            return false;
        }
        // With clip (0, 0, 100, 100), the line (-10, 0) to (10, 20) has slope 1, so y0 becomes 10
        // and x0 becomes 0.
        y0 += (y1 - y0) / (x1 - x0) * (clip.mX - x0);
        x0 = clip.mX;
    }
    if (x1 >= clip.mX + clip.mWidth) {
        if (x0 >= clip.mX + clip.mWidth) {
            return false;
        }
        const double right = clip.mX + clip.mWidth - 1;
        // The line (50, 0) to (150, 100) in that clip ends at x1 = 99, y1 = 100 + 1 * (99 - 150) =
        // 49.
        y1 += (y1 - y0) / (x1 - x0) * (right - x1);
        x1 = right;
    }
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    if (clip.mY > y0) {
        if (clip.mY > y1) {
            return false;
        }
        x0 += (x1 - x0) / (y1 - y0) * (clip.mY - y0);
        y0 = clip.mY;
    }
    if (y1 >= clip.mY + clip.mHeight) {
        if (y0 >= clip.mY + clip.mHeight) {
            return false;
        }
        const double bottom = clip.mY + clip.mHeight - 1;
        x1 += (x1 - x0) / (y1 - y0) * (bottom - y1);
        y1 = bottom;
    }
    return true;
}

void Graphics::DrawImage(Image* image, int x, int y) {
    // Any scale sends the whole image through DrawImagePart, whose scaled path handles it.
    if (mScaleX != 1 || mScaleY != 1) {
        DrawImagePart(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()));
        return;
    }
    const int destX = TranslatedX(x);
    const int destY = TranslatedY(y);
    const Rect clipped =
        Rect(destX, destY, image->GetWidth(), image->GetHeight()).Intersection(mClipRect);
    if (clipped.mWidth <= 0 || clipped.mHeight <= 0) {
        return;
    }
    // The source starts as far in as the clip cut off the destination: drawn at x -5 with the clip
    // at 0, source x is 5.
    const Rect source(clipped.mX - destX, clipped.mY - destY, clipped.mWidth, clipped.mHeight);
    mDestImage->Blit(image, clipped.mX, clipped.mY, source, ImageColor(), mDrawMode);
}

void Graphics::DrawImagePart(Image* image, int x, int y, const Rect& srcRect) {
    // A source rectangle reaching outside the picture rejects the whole draw; it is not trimmed.
    if (!LiesInsidePicture(*image, srcRect)) {
        return;
    }
    const int destX = TranslatedX(x);
    const int destY = TranslatedY(y);
    if (mScaleX == 1 && mScaleY == 1) {
        const Rect clipped =
            Rect(destX, destY, srcRect.mWidth, srcRect.mHeight).Intersection(mClipRect);
        if (clipped.mWidth <= 0 || clipped.mHeight <= 0) {
            return;
        }
        const Rect source(srcRect.mX + clipped.mX - destX, srcRect.mY + clipped.mY - destY,
                          clipped.mWidth, clipped.mHeight);
        mDestImage->Blit(image, clipped.mX, clipped.mY, source, ImageColor(), mDrawMode);
        return;
    }
    // The scaled size rounds up and the scaled position rounds down: width 15 at scale 1.5 gives
    // 22.5, drawn 23 wide, and x 110 with origin 100 at scale 2 lands on 120.
    const int width = static_cast<int>(std::ceil(static_cast<float>(srcRect.mWidth * mScaleX)));
    const int height = static_cast<int>(std::ceil(static_cast<float>(srcRect.mHeight * mScaleY)));
    const int scaledX = static_cast<int>(
        std::floor(static_cast<float>((destX - mScaleOrigX) * mScaleX)) + mScaleOrigX);
    const int scaledY = static_cast<int>(
        std::floor(static_cast<float>((destY - mScaleOrigY) * mScaleY)) + mScaleOrigY);
    mDestImage->BlitStretched(image, Rect(scaledX, scaledY, width, height), srcRect, mClipRect,
                              ImageColor(), mDrawMode, mQuickStretch);
}

void Graphics::DrawImageMirror(Image* image, int x, int y, bool mirror) {
    DrawImageMirrorPart(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()), mirror);
}

void Graphics::DrawImageMirrorPart(Image* image, int x, int y, const Rect& srcRect, bool mirror) {
    if (!mirror) {
        DrawImagePart(image, x, y, srcRect);
        return;
    }
    if (!LiesInsidePicture(*image, srcRect)) {
        return;
    }
    const int destX = TranslatedX(x);
    const int destY = TranslatedY(y);
    const Rect clipped =
        Rect(destX, destY, srcRect.mWidth, srcRect.mHeight).Intersection(mClipRect);
    if (clipped.mWidth <= 0 || clipped.mHeight <= 0) {
        return;
    }
    // Cutting the destination on the right removes source columns on the left.
    const Rect source(srcRect.mX + srcRect.mWidth - (clipped.mX - destX) - clipped.mWidth,
                      srcRect.mY + (clipped.mY - destY), clipped.mWidth, clipped.mHeight);
    // For a 20-wide source at x 0 drawn at 0 with the clip ending at 15, the clipped width is 15
    // and the source starts at 20 - 0 - 15 = 5, so the mirrored columns 5 to 19 fill pixels 0 to
    // 14.
    mDestImage->BlitMirrored(image, clipped.mX, clipped.mY, source, ImageColor(), mDrawMode);
}

void Graphics::DrawImageStretched(Image* image, int x, int y, int width, int height) {
    DrawImageStretchedPart(image, Rect(x, y, width, height),
                           Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

void Graphics::DrawImageStretchedPart(Image* image, const Rect& destRect, const Rect& srcRect) {
    // Only the destination corner is translated; stretching and clipping are left to the
    // destination image.
    const Rect dest(TranslatedX(destRect.mX), TranslatedY(destRect.mY), destRect.mWidth,
                    destRect.mHeight);
    mDestImage->BlitStretched(image, dest, srcRect, mClipRect, ImageColor(), mDrawMode,
                              mQuickStretch);
}

void Graphics::DrawImageMirrorStretched(Image* image, const Rect& destRect, const Rect& srcRect,
                                        bool mirror) {
    if (!mirror) {
        DrawImageStretchedPart(image, destRect, srcRect);
        return;
    }
    const Rect dest(TranslatedX(destRect.mX), TranslatedY(destRect.mY), destRect.mWidth,
                    destRect.mHeight);
    mDestImage->BlitStretchedMirrored(image, dest, srcRect, mClipRect, ImageColor(), mDrawMode,
                                      mQuickStretch);
}

void Graphics::DrawImageF(Image* image, float x, float y, const Rect& srcRect) {
    // The translation is added in float with no rounding; the source rectangle goes down as given.
    mDestImage->BlitAtFloat(image, mTransX + x, mTransY + y, srcRect, mClipRect, ImageColor(),
                            mDrawMode);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                                const Rect* srcRect) {
    // The integer form draws through the float one with the same values.
    DrawImageRotatedF(image, static_cast<float>(x), static_cast<float>(y), angle,
                      static_cast<float>(centerX), static_cast<float>(centerY), srcRect);
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX,
                                 float centerY, const Rect* srcRect) {
    // A null source rectangle means the whole image.
    const Rect source = srcRect ? *srcRect : Rect(0, 0, image->GetWidth(), image->GetHeight());
    mDestImage->BlitRotated(image, mTransX + x, mTransY + y, source, mClipRect, ImageColor(),
                            mDrawMode, angle, centerX, centerY);
}

void Graphics::DrawImageMatrixF(Image* image, const Matrix3& matrix, const Rect& srcRect, float x,
                                float y) {
    // The matrix draw is the only one here that also passes mLinearFiltering.
    mDestImage->BlitTransformed(image, mTransX + x, mTransY + y, matrix, mClipRect, ImageColor(),
                                mDrawMode, srcRect, mLinearFiltering);
}

void Graphics::DrawImageTransformF(Image* image, Transform2D& transform, float x, float y) {
    DrawImageTransformHelper(image, transform, Rect(0, 0, image->GetWidth(), image->GetHeight()), x,
                             y, true);
}

void Graphics::DrawImageTransformFRect(Image* image, Transform2D& transform, const Rect& srcRect,
                                       float x, float y) {
    DrawImageTransformHelper(image, transform, srcRect, x, y, true);
}

void Graphics::DrawImageTransform(Image* image, Transform2D& transform, const Rect& srcRect,
                                  float x, float y) {
    // Positions on this road are truncated to whole pixels wherever an integer draw is taken.
    DrawImageTransformHelper(image, transform, srcRect, x, y, false);
}

// The transform acts on the source rectangle centred on the origin; (x, y) is
// where the origin lands. Simple transforms take the cheap plain, mirrored,
// stretched or rotated draws; only complex ones need the matrix.
void Graphics::DrawImageTransformHelper(Image* image, Transform2D& transform, const Rect& srcRect,
                                        float x, float y, bool useFloat) {
    const float halfWidth = static_cast<float>(srcRect.mWidth * 0.5);
    const float halfHeight = static_cast<float>(srcRect.mHeight * 0.5);
    const Transform2D& t = transform;

    // Complex transforms, and float draws onto the 3D screen, always take the matrix; the other
    // branches read only the translations, rotation and scales.
    if (t.mComplex || (mIs3D && useFloat)) {
        DrawImageMatrixF(image, transform.GetMatrix(), srcRect, x, y);
        return;
    }
    if (t.mHaveRot) {
        // The rotation centre is measured from the source's top-left: a 20-wide source with
        // mTransX1 0 turns about x 10.
        const float centerX = halfWidth - t.mTransX1;
        const float centerY = halfHeight - t.mTransY1;
        // Adding 0.5 before truncation rounds to the nearest pixel for positions not below zero: x
        // 100 with that source gives 90.5, drawn at 90.
        const float drawX = x + t.mTransX2 - centerX + 0.5f;
        const float drawY = y + t.mTransY2 - centerY + 0.5f;
        if (useFloat) {
            DrawImageRotatedF(image, drawX, drawY, t.mRot, centerX, centerY, &srcRect);
        } else {
            DrawImageRotated(image, static_cast<int>(drawX), static_cast<int>(drawY), t.mRot,
                             static_cast<int>(centerX), static_cast<int>(centerY), &srcRect);
        }
        return;
    }
    // The first translation moves the image before the second places it; the same 20-wide source
    // at x 100 with no translation starts at 90.5.
    const float plainX = t.mTransX1 + x + t.mTransX2 - halfWidth + 0.5f;
    const float plainY = t.mTransY1 + y + t.mTransY2 - halfHeight + 0.5f;
    if (!t.mHaveScale) {
        if (useFloat) {
            DrawImageF(image, plainX, plainY, srcRect);
        } else {
            DrawImagePart(image, static_cast<int>(plainX), static_cast<int>(plainY), srcRect);
        }
        return;
    }
    // An exact horizontal flip at unit height needs no stretch, so it takes the mirrored blit at
    // the rounded position even on the float road.
    if (t.mScaleX == -1 && t.mScaleY == 1) {
        DrawImageMirrorPart(image, static_cast<int>(plainX), static_cast<int>(plainY), srcRect,
                            true);
        return;
    }
    // A negative x scale is a mirrored stretch of the positive size; a negative
    // width would leave nothing to draw.
    const bool mirror = t.mScaleX < 0;
    // With mScaleX -2 and a 20-wide source, the half width becomes 20, the destination 40 wide
    // starting at x - 20, drawn mirrored.
    const float scaledHalfWidth = static_cast<float>(std::fabs(t.mScaleX) * halfWidth);
    const float scaledHalfHeight = static_cast<float>(t.mScaleY * halfHeight);
    const Rect dest(static_cast<int>(static_cast<float>(t.mTransX2 + x - scaledHalfWidth)),
                    static_cast<int>(static_cast<float>(t.mTransY2 + y - scaledHalfHeight)),
                    static_cast<int>(scaledHalfWidth * 2.0),
                    static_cast<int>(scaledHalfHeight * 2.0));
    DrawImageMirrorStretched(image, dest, srcRect, mirror);
}

void Graphics::DrawTexturedTriangles(Image* image, const TexVertex (*triangles)[3],
                                     int numTriangles, TextureU addressU) {
    // Wrapped addressing rebuilds the triangles into mWrapped, and the draw then uses those in
    // place of the caller's.
    if (addressU == TextureU::Wrap) {
        mWrapped.Build(triangles, numTriangles);
        triangles = mWrapped.Triangles();
        numTriangles = mWrapped.Count();
    }
    // The translation is passed apart from the triangles, which stay untranslated.
    mDestImage->DrawTexturedTriangles(image, triangles, numTriangles, mClipRect, ImageColor(),
                                      mDrawMode, mTransX, mTransY, mLinearFiltering);
}

void Graphics::DrawImageBox3x3(Image* image, const Rect& destRect) {
    DrawImageBox3x3Rect(image, destRect, Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

// Corners are kept, edges and middle are tiled; tile counts round up so the
// last tile of a row is cut by the sub-context's clip.
void Graphics::DrawImageBox3x3Rect(Image* image, const Rect& d, const Rect& s) {
    // An empty source draws nothing; past this check middleWidth is at least 1, so the tile counts
    // below never divide by zero.
    if (s.mWidth <= 0 || s.mHeight <= 0) {
        return;
    }
    // Each corner takes a third of the source: a 10-wide source gives corners 3 wide and a middle
    // 4 wide.
    const int cornerWidth = s.mWidth / 3;
    const int cornerHeight = s.mHeight / 3;
    const int middleWidth = s.mWidth - 2 * cornerWidth;
    const int middleHeight = s.mHeight - 2 * cornerHeight;
    const int rightX = d.mX + d.mWidth - cornerWidth;
    const int bottomY = d.mY + d.mHeight - cornerHeight;
    const int rightSourceX = s.mX + cornerWidth + middleWidth;
    const int bottomSourceY = s.mY + cornerHeight + middleHeight;

    DrawImagePart(image, d.mX, d.mY, Rect(s.mX, s.mY, cornerWidth, cornerHeight));
    DrawImagePart(image, rightX, d.mY, Rect(rightSourceX, s.mY, cornerWidth, cornerHeight));
    DrawImagePart(image, d.mX, bottomY, Rect(s.mX, bottomSourceY, cornerWidth, cornerHeight));
    DrawImagePart(image, rightX, bottomY,
                  Rect(rightSourceX, bottomSourceY, cornerWidth, cornerHeight));

    // Counts round up: a 31-wide destination leaves 25 pixels between corners, so (25 + 3) / 4 = 7
    // tiles, 28 wide, the last cut by the clip.
    const int columns = (d.mWidth - 2 * cornerWidth + middleWidth - 1) / middleWidth;
    const int rows = (d.mHeight - 2 * cornerHeight + middleHeight - 1) / middleHeight;

    // Copies of this context narrow the clip to each band, so round-up tiles cannot spill over the
    // corners, while this context's clip stays as it was.
    Graphics edges(*this);
    edges.IntersectClip(d.mX + cornerWidth, d.mY, d.mWidth - 2 * cornerWidth, d.mHeight);
    for (int i = 0; i < columns; ++i) {
        const int x = d.mX + cornerWidth + i * middleWidth;
        edges.DrawImagePart(image, x, d.mY,
                            Rect(s.mX + cornerWidth, s.mY, middleWidth, cornerHeight));
        edges.DrawImagePart(image, x, bottomY,
                            Rect(s.mX + cornerWidth, bottomSourceY, middleWidth, cornerHeight));
    }

    Graphics sides(*this);
    // The side band leaves out the top and bottom rows, where the edges and corners lie.
    sides.IntersectClip(d.mX, d.mY + cornerHeight, d.mWidth, d.mHeight - 2 * cornerHeight);
    for (int j = 0; j < rows; ++j) {
        const int y = d.mY + cornerHeight + j * middleHeight;
        sides.DrawImagePart(image, d.mX, y,
                            Rect(s.mX, s.mY + cornerHeight, cornerWidth, middleHeight));
        sides.DrawImagePart(image, rightX, y,
                            Rect(rightSourceX, s.mY + cornerHeight, cornerWidth, middleHeight));
    }

    Graphics middle(*this);
    // The middle band leaves out all four borders and is tiled in both directions.
    middle.IntersectClip(d.mX + cornerWidth, d.mY + cornerHeight, d.mWidth - 2 * cornerWidth,
                         d.mHeight - 2 * cornerHeight);
    const Rect middleSource(s.mX + cornerWidth, s.mY + cornerHeight, middleWidth, middleHeight);
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            middle.DrawImagePart(image, d.mX + cornerWidth + i * middleWidth,
                                 d.mY + cornerHeight + j * middleHeight, middleSource);
        }
    }
}

void Graphics::DrawImageCel(Image* image, int x, int y, int cel) {
    // An image without columns has no cels, so nothing is drawn.
    const int columns = image->mNumCols;
    if (columns <= 0) {
        return;
    }
    // The cel index runs across rows: with 4 columns, cel 9 is column 1, row 2.
    DrawImageCelColRow(image, x, y, cel % columns, cel / columns);
}

void Graphics::DrawImageCelColRow(Image* image, int x, int y, int column, int row) {
    // A cel outside the grid, including one from a negative index, draws nothing.
    if (column < 0 || row < 0 || column >= image->mNumCols || row >= image->mNumRows) {
        return;
    }
    const int celWidth = image->GetCelWidth();
    const int celHeight = image->GetCelHeight();
    DrawImagePart(image, x, y, Rect(column * celWidth, row * celHeight, celWidth, celHeight));
}

void Graphics::DrawAnimCel(Image* image, int x, int y, int time) {
    // The cel drawn is the one GetAnimCel returns for the time.
    DrawImageCel(image, x, y, image->GetAnimCel(time));
}

void Graphics::DrawImageCelTransform(Image* image, float x, float y, Transform2D& transform,
                                     int cel) {
    const int columns = image->mNumCols;
    if (columns <= 0) {
        return;
    }
    // The cel is split and checked as in DrawImageCel before any transform is read.
    const int column = cel % columns;
    const int row = cel / columns;
    if (column < 0 || row < 0 || column >= image->mNumCols || row >= image->mNumRows) {
        return;
    }
    const int celWidth = image->GetCelWidth();
    const int celHeight = image->GetCelHeight();
    const Rect celRect(column * celWidth, row * celHeight, celWidth, celHeight);
    const Transform2D& t = transform;

    // Here only a complex transform takes the matrix, even on the 3D screen, and positions are
    // measured from the cel's top-left rather than its centre.
    if (t.mComplex) {
        DrawImageMatrixF(image, transform.GetMatrix(), celRect, x, y);
        return;
    }
    if (t.mHaveRot) {
        // The cel turns about its own top-left corner, placed at both translations plus the
        // position.
        DrawImageRotatedF(image, x + t.mTransX2 + t.mTransX1 + 0.5f,
                          y + t.mTransY2 + t.mTransY1 + 0.5f, t.mRot, 0, 0, &celRect);
        return;
    }
    const float plainX = t.mTransX1 + x + t.mTransX2 + 0.5f;
    const float plainY = t.mTransY1 + y + t.mTransY2 + 0.5f;
    if (!t.mHaveScale) {
        DrawImageF(image, plainX, plainY, celRect);
        return;
    }
    if (t.mScaleX == -1 && t.mScaleY == 1) {
        DrawImageMirrorPart(image, static_cast<int>(plainX), static_cast<int>(plainY), celRect,
                            true);
        return;
    }
    // Any other scale: a stretch that keeps the cel's top-left corner on the
    // origin (a negative x scale mirrors it to the left of the origin).
    const float width = celWidth * t.mScaleX;
    // With a 16-wide cel and mScaleX -2, the width is -32, so the stretch starts 32 to the left
    // and is drawn 32 wide mirrored.
    const float height = celHeight * t.mScaleY;
    const float left = t.mTransX2 + x + (width < 0 ? width : 0);
    const Rect dest(static_cast<int>(left), static_cast<int>(t.mTransY2 + y),
                    static_cast<int>(std::fabs(width)), static_cast<int>(height));
    DrawImageMirrorStretched(image, dest, celRect, width < 0);
}

}  // namespace Lumo
