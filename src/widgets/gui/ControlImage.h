#pragma once

#include "render/Rect.h"

namespace Lumo {
class Graphics;
class Image;
}  // namespace Lumo

namespace Lumo::GUI {

// A picture that can fill any rectangle of a control.
class AbstractControlImage {
public:
    virtual ~AbstractControlImage() = default;
    virtual void Draw(Graphics* g, const Rect& rect) = 0;
};

// Whole-image cells laid from the rectangle's top-left corner, row by row; the
// cells of the last column and row are smaller and show the image squeezed
// into them, not cut. An image of zero width or height draws nothing.
void TileImage(Image* image, const Rect& rect, Graphics* g);
// Cells side by side, each the rectangle's full height.
void TileImageHorizontally(Image* image, const Rect& rect, Graphics* g);
// Cells one below the other, each the rectangle's full width.
void TileImageVertically(Image* image, const Rect& rect, Graphics* g);

// One picture (not owned) stretched over the rectangle or tiled: tile mode 0
// in both directions, 1 horizontally, 2 vertically, any other draws nothing.
class ControlImage : public AbstractControlImage {
public:
    ControlImage() = default;
    ControlImage(Image* image, bool stretch, int tileMode = 0)
        : mImage(image), mStretch(stretch), mTileMode(tileMode) {}

    void Draw(Graphics* g, const Rect& rect) override;

    Image* mImage = nullptr;
    bool mStretch = false;
    int mTileMode = 0;
};

// The two end pieces of a horizontal three-part picture: the left one at the
// rectangle's left edge, the right one at its right edge, each its own width
// and the rectangle's height (stretched, or tiled vertically).
class HorPartControlImage : public AbstractControlImage {
public:
    void Draw(Graphics* g, const Rect& rect) override;

    Image* mLeftImage = nullptr;
    Image* mRightImage = nullptr;
    bool mStretch = false;
};

// The two end pieces of a vertical three-part picture (stretched, or tiled
// horizontally).
class VertPartControlImage : public AbstractControlImage {
public:
    void Draw(Graphics* g, const Rect& rect) override;

    Image* mTopImage = nullptr;
    Image* mBottomImage = nullptr;
    bool mStretch = false;
};

// A horizontal three-part picture: its own image is the middle, drawn between
// the ends, then the ends.
class HorControlImage : public ControlImage {
public:
    void Draw(Graphics* g, const Rect& rect) override;

    HorPartControlImage mEnds;
};

// A vertical three-part picture: the middle between the top and bottom ends.
class VertControlImage : public ControlImage {
public:
    void Draw(Graphics* g, const Rect& rect) override;

    VertPartControlImage mEnds;
};

}  // namespace Lumo::GUI
