/*
 * Keeps a value from 0 to 1 and maps it linearly to the thumb picture's offset within the length
 * left over by the thumb. A press on the thumb stores a grab offset that MouseDrag turns back into
 * a value, telling the listener at each change. A press elsewhere sets the value straight from the
 * pointer. Every release reports the value and the drag's end. The cursor switches between the
 * drag and arrow shapes as the pointer crosses the thumb. The track picture stretches by repeating
 * its middle third.
 */
#include "widgets/Slider.h"

#include <algorithm>

#include "render/Graphics.h"
#include "render/Image.h"
#include "widgets/SliderListener.h"
#include "widgets/StockResources.h"
#include "widgets/WidgetHost.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {


}  // namespace

Slider::Slider(SliderListener* listener)
    : mListener(listener),
      mTrackImage(CurrentStockResources().mTrack),
      mThumbImage(CurrentStockResources().mThumb) {}

void Slider::SetValue(double value) {
    // Values outside the range are clamped, so 1.5 becomes 1.
    mValue = std::clamp(value, 0.0, 1.0);
    InvalidateWithBelow();
}

int Slider::ThumbLength() const {
    if (mThumbImage == nullptr) {
        return 0;
    }
    return mHorizontal ? mThumbImage->GetWidth() : mThumbImage->GetHeight();
}

int Slider::ThumbPosition() const {
    // Truncates toward zero: length 200, thumb 20 and value 0.5 put the thumb's edge at 90, and
    // value 1 puts it flush with the end at 180.
    return static_cast<int>((Length() - ThumbLength()) * mValue);
}

bool Slider::IsOnThumb(int x, int y) const {
    const int along = Along(x, y);
    const int thumb = ThumbPosition();
    // Only the coordinate along the slider is checked, over a half-open span.
    return along >= thumb && along < thumb + ThumbLength();
}

// The track is cut into three cells along the slider: the first and last are
// drawn once at the ends, the middle one repeated between them inside a clip,
// so the track stretches to any length without scaling.
void Slider::DrawTrack(Graphics& g) {
    Image* track = mTrackImage;
    if (mHorizontal) {
        // A picture 90 wide gives cells of 30: the first is drawn at 0 and the last at mWidth -
        // 30.
        const int cell = track->GetWidth() / 3;
        const int trackHeight = track->GetHeight();
        const int y = (mHeight - trackHeight) / 2;
        g.DrawImagePart(track, 0, y, Rect(0, 0, cell, trackHeight));
        // This guards the division in the repeat count against pictures less than three pixels
        // long.
        if (cell > 0) {
            Graphics middle(g);
            middle.IntersectClip(cell, y, mWidth - 2 * cell, trackHeight);
            // Width 200 with cell 30 gives 5 copies at 30..150; the last runs to 180, and the clip
            // cuts it at the end cell's edge, 170.
            const int repeats = (mWidth - cell - 1) / cell;
            for (int i = 1; i <= repeats; ++i) {
                middle.DrawImagePart(track, i * cell, y, Rect(cell, 0, cell, trackHeight));
            }
        }
        g.DrawImagePart(track, mWidth - cell, y, Rect(2 * cell, 0, cell, trackHeight));
    } else {
        const int cell = track->GetHeight() / 3;
        const int trackWidth = track->GetWidth();
        g.DrawImagePart(track, 0, 0, Rect(0, 0, trackWidth, cell));
        if (cell > 0) {
            Graphics middle(g);
            middle.IntersectClip(0, cell, trackWidth, mHeight - 2 * cell);
            const int repeats = (mHeight - cell - 1) / cell;
            for (int i = 1; i <= repeats; ++i) {
                middle.DrawImagePart(track, 0, i * cell, Rect(0, cell, trackWidth, cell));
            }
        }
        g.DrawImagePart(track, 0, mHeight - cell, Rect(0, 2 * cell, trackWidth, cell));
    }
}

void Slider::Draw(Graphics& g) {
    if (mTrackImage != nullptr) {
        DrawTrack(g);
    }
    if (mThumbImage != nullptr) {
        if (mHorizontal) {
            g.DrawImage(mThumbImage, ThumbPosition(), (mHeight - mThumbImage->GetHeight()) / 2);
        } else {
            g.DrawImage(mThumbImage, (mWidth - mThumbImage->GetWidth()) / 2, ThumbPosition());
        }
    }
}

void Slider::MouseDown(int x, int y, int clickCode) {
    (void)clickCode;
    if (IsOnThumb(x, y)) {
        SelectAppCursor(kCursorDrag);
        mDragging = true;
        // Only the offset along the slider matters, and MouseDrag picks it by orientation.
        mGrabOffsetX = mHorizontal ? x - ThumbPosition() : 0;
        mGrabOffsetY = mHorizontal ? 0 : y - ThumbPosition();
    } else if (Length() > 0) {
        // Pointer over length: x 100 of width 200 gives 0.5, so the thumb's edge lands at 90, not
        // centred on the pointer; the listener hears of it on release.
        SetValue(static_cast<double>(Along(x, y)) / Length());
    }
}

void Slider::MouseMove(int x, int y) {
    SelectAppCursor(IsOnThumb(x, y) ? kCursorDrag : kCursorArrow);
}

void Slider::MouseDrag(int x, int y) {
    if (!mDragging) {
        return;
    }
    const int travel = Length() - ThumbLength();
    const int grab = mHorizontal ? mGrabOffsetX : mGrabOffsetY;
    // Along 110, grab 10 and travel 180 give 100/180, about 0.56.
    double value = travel > 0 ? static_cast<double>(Along(x, y) - grab) / travel : 0.0;
    value = std::clamp(value, 0.0, 1.0);
    // An unchanged value skips both the listener and the repaint.
    if (value == mValue) {
        return;
    }
    mValue = value;
    if (mListener != nullptr) {
        mListener->SliderMoved(mId, mValue);
    }
    InvalidateWithBelow();
}

void Slider::MouseUpAt(int x, int y) {
    (void)x;
    (void)y;
    mDragging = false;
    SelectAppCursor(kCursorArrow);
    // This runs on every release, drag or not, so a jump press also reaches the listener here.
    if (mListener != nullptr) {
        mListener->SliderMoved(mId, mValue);
        mListener->SliderDragEnded(mId);
    }
}

void Slider::MouseLeave() {
    // The pointer may leave during a drag, so the drag cursor stays until release.
    if (!mDragging) {
        SelectAppCursor(kCursorArrow);
    }
}

}  // namespace Lumo
