#pragma once

#include "widgets/Widget.h"

namespace Lumo {

class Image;
class SliderListener;

// A value from 0 to 1 shown as a thumb picture on a track picture, across
// (horizontal) or down. A press on the thumb starts a drag, which rests on the
// manager's capture; a press elsewhere jumps the thumb there. The listener
// hears the value while dragging and, on release, the final value and the end
// of the drag. Its pictures are the catalog's track and thumb at construction.
class Slider : public Widget {
public:
    // The listener may be null and is not owned.
    explicit Slider(SliderListener* listener);

    // Clamps to 0..1 and repaints, without telling the listener.
    virtual void SetValue(double value);
    virtual bool ReturnsTrue() { return true; }

    void Draw(Graphics& g) override;
    void MouseDown(int x, int y, int clickCode) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseUpAt(int x, int y) override;
    void MouseLeave() override;

    // Where the thumb's left (or top) edge lies for the current value.
    int ThumbPosition() const;

    SliderListener* mListener;
    double mValue = 0.0;
    int mId = -1;
    Image* mTrackImage;
    Image* mThumbImage;
    bool mDragging = false;
    // Where in the thumb the drag holds it.
    int mGrabOffsetX = 0;
    int mGrabOffsetY = 0;
    bool mHorizontal = true;

private:
    // The thumb's extent along the slider; 0 without a thumb picture.
    int ThumbLength() const;
    // The pointer coordinate along the slider, and the slider's length.
    int Along(int x, int y) const { return mHorizontal ? x : y; }
    int Length() const { return mHorizontal ? mWidth : mHeight; }
    bool IsOnThumb(int x, int y) const;
    void DrawTrack(Graphics& g);
};

}  // namespace Lumo
