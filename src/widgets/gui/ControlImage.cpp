/*
 * Fills a rectangle with a picture in one of three ways: stretched over it, tiled in cells from
 * its top-left corner, or, for three-part pictures, as two end pieces at opposite edges with a
 * middle between them. The tiling helpers share one test for a missing graphics or an empty image.
 * The three-part Draw methods size the middle from the ends' widths or heights, draw it through
 * ControlImage::Draw, and then draw the ends.
 */
#include "widgets/gui/ControlImage.h"

#include <algorithm>

#include "render/Graphics.h"
#include "render/Image.h"

namespace Lumo::GUI {

namespace {

// The image must be nonempty: with a width or height of 0 the tiling loops would step by 0 and
// never end.
bool CanTile(const Image* image, const Graphics* g) {
    return image != nullptr && g != nullptr && image->GetWidth() > 0 && image->GetHeight() > 0;
}

// Draws at whatever rectangle size it is given, without looking at the image's size.
void DrawStretched(Image* image, const Rect& rect, Graphics* g) {
    if (image != nullptr && g != nullptr) {
        g->DrawImageStretched(image, rect.mX, rect.mY, rect.mWidth, rect.mHeight);
    }
}

}  // namespace

void TileImage(Image* image, const Rect& rect, Graphics* g) {
    if (!CanTile(image, g)) {
        return;
    }
    // Each pass draws one cell, and its offset is the rectangle's size minus what remains.
    // Example: a width of 25 over an image 10 wide gives cells at x offsets 0, 10 and 20, with
    // widths 10, 10 and 5.
    int remainingHeight = rect.mHeight;
    int remainingWidth = rect.mWidth;
    while (remainingHeight > 0 && remainingWidth > 0) {
        g->DrawImageStretched(image, rect.mX + rect.mWidth - remainingWidth,
                              rect.mY + rect.mHeight - remainingHeight,
                              std::min(image->GetWidth(), remainingWidth),
                              std::min(image->GetHeight(), remainingHeight));
        remainingWidth -= image->GetWidth();
        // At the end of a row the width starts over and the next row begins one image height
        // lower. The loop ends when no height remains, or at once when the rectangle is empty.
        if (remainingWidth <= 0) {
            remainingWidth = rect.mWidth;
            remainingHeight -= image->GetHeight();
        }
    }
}

void TileImageHorizontally(Image* image, const Rect& rect, Graphics* g) {
    if (!CanTile(image, g)) {
        return;
    }
    // Steps like one row of TileImage; a rectangle of zero or negative width draws nothing.
    for (int remaining = rect.mWidth; remaining > 0; remaining -= image->GetWidth()) {
        g->DrawImageStretched(image, rect.mX + rect.mWidth - remaining, rect.mY,
                              std::min(image->GetWidth(), remaining), rect.mHeight);
    }
}

void TileImageVertically(Image* image, const Rect& rect, Graphics* g) {
    if (!CanTile(image, g)) {
        return;
    }
    for (int remaining = rect.mHeight; remaining > 0; remaining -= image->GetHeight()) {
        g->DrawImageStretched(image, rect.mX, rect.mY + rect.mHeight - remaining, rect.mWidth,
                              std::min(image->GetHeight(), remaining));
    }
}

void ControlImage::Draw(Graphics* g, const Rect& rect) {
    // Stretching takes precedence over the tile mode.
    if (mStretch) {
        DrawStretched(mImage, rect, g);
        return;
    }
    switch (mTileMode) {
        case 0:
            TileImage(mImage, rect, g);
            break;
        case 1:
            TileImageHorizontally(mImage, rect, g);
            break;
        case 2:
            TileImageVertically(mImage, rect, g);
            break;
        default:
            break;
    }
}

void HorPartControlImage::Draw(Graphics* g, const Rect& rect) {
    const int rightWidth = WidthOf(mRightImage);
    const Rect left(rect.mX, rect.mY, WidthOf(mLeftImage), rect.mHeight);
    // The right piece is laid inward from the right edge. When the rectangle is narrower than both
    // pieces together they overlap, and the right one, drawn last, lies on top.
    const Rect right(rect.mX + rect.mWidth - rightWidth, rect.mY, rightWidth, rect.mHeight);
    if (mStretch) {
        DrawStretched(mLeftImage, left, g);
        DrawStretched(mRightImage, right, g);
    } else {
        TileImageVertically(mLeftImage, left, g);
        TileImageVertically(mRightImage, right, g);
    }
}

void VertPartControlImage::Draw(Graphics* g, const Rect& rect) {
    const int bottomHeight = HeightOf(mBottomImage);
    const Rect top(rect.mX, rect.mY, rect.mWidth, HeightOf(mTopImage));
    const Rect bottom(rect.mX, rect.mY + rect.mHeight - bottomHeight, rect.mWidth, bottomHeight);
    if (mStretch) {
        DrawStretched(mTopImage, top, g);
        DrawStretched(mBottomImage, bottom, g);
    } else {
        TileImageHorizontally(mTopImage, top, g);
        TileImageHorizontally(mBottomImage, bottom, g);
    }
}

void HorControlImage::Draw(Graphics* g, const Rect& rect) {
    const int leftWidth = WidthOf(mEnds.mLeftImage);
    const int rightWidth = WidthOf(mEnds.mRightImage);
    // Example: a rectangle 100 wide with ends 8 and 6 wide gets its middle at x + 8, 86 wide; the
    // ends are then drawn at the outer edges.
    ControlImage::Draw(
        g, Rect(rect.mX + leftWidth, rect.mY, rect.mWidth - rightWidth - leftWidth, rect.mHeight));
    mEnds.Draw(g, rect);
}

void VertControlImage::Draw(Graphics* g, const Rect& rect) {
    const int topHeight = HeightOf(mEnds.mTopImage);
    const int bottomHeight = HeightOf(mEnds.mBottomImage);
    ControlImage::Draw(g, Rect(rect.mX, rect.mY + topHeight, rect.mWidth,
                               rect.mHeight - bottomHeight - topHeight));
    mEnds.Draw(g, rect);
}

}  // namespace Lumo::GUI
