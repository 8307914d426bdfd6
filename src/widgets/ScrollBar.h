#pragma once

#include "render/Rect.h"
#include "widgets/Widget.h"

namespace Lumo {

class Graphics;
class ScrollListener;

// A scroll bar as a desktop draws one: an arrow button at each end, a track
// between them and a thumb whose length shows how much of the content is in
// view. It scrolls whatever listens to it: an arrow by a line, a press on the
// track by a page toward the press, a drag of the thumb to where it is
// dragged; an arrow or the track held down repeats. Positions run from 0 to
// the content's size less the page, in the content's own units (lines,
// pixels). With nothing to scroll it shows no thumb and takes no press.
class ScrollBar : public Widget {
public:
    enum class Orientation { Vertical, Horizontal };

    // The minimum length of the thumb, so that a long content can still be
    // grabbed.
    static constexpr int kMinThumbLength = 8;
    // Updates (10 ms each) before a held arrow or track repeats, and between
    // repeats.
    static constexpr int kRepeatDelayUpdates = 35;
    static constexpr int kRepeatIntervalUpdates = 5;

    // The listener is told every position the player scrolls to, with this
    // id; it may be null and is not owned.
    ScrollBar(int id, Orientation orientation, ScrollListener* listener);

    // The content's size and how much of it is in view; the position is kept
    // within the new range.
    void SetRange(double total, double page);
    // The amount an arrow scrolls.
    void SetLineStep(double step) { mLineStep = step; }
    // Moves the thumb without telling the listener, kept within the range.
    void SetPosition(double position);
    double GetPosition() const { return mPosition; }
    // The last position: the content's size less the page, 0 at least.
    double MaxPosition() const;
    bool CanScroll() const { return MaxPosition() > 0.0; }

    // Where the parts lie, in the bar's own coordinates.
    Rect StartArrowRect() const;
    Rect EndArrowRect() const;
    // Empty when there is nothing to scroll or no room for a thumb.
    Rect ThumbRect() const;

    void Draw(Graphics& g) override;
    void MouseDownButton(int x, int y, int button, int clickCode) override;
    void MouseDrag(int x, int y) override;
    void MouseUpButton(int x, int y, int button, int clickCode) override;
    void Update() override;

private:
    enum class Part { None, StartArrow, EndArrow, TrackBefore, TrackAfter, Thumb };

    // Pixels along the bar: its length and the arrows' (its thickness).
    int Length() const;
    int Thickness() const;
    int TrackLength() const;
    int ThumbLength() const;
    // Where the thumb starts along the bar.
    int ThumbStart() const;
    // The coordinate along the bar of a local point.
    int Along(int x, int y) const;
    Part PartAt(int x, int y) const;
    // Scrolls by the held part once; the track pages only while the thumb
    // has not reached the pointer.
    void ActOnHeldPart();
    // Moves to the position and tells the listener when it changed.
    void ScrollTo(double position);
    Rect AlongRect(int start, int length) const;
    void DrawButtonFace(Graphics& g, const Rect& rect, bool pressed) const;
    void DrawArrow(Graphics& g, const Rect& rect, bool towardsStart) const;

    int mId;
    Orientation mOrientation;
    ScrollListener* mListener;
    double mTotal = 0.0;
    double mPage = 0.0;
    double mPosition = 0.0;
    double mLineStep = 1.0;
    // The part held down, where the pointer is while it is held, and the
    // updates until the next repeat.
    Part mHeld = Part::None;
    int mHeldX = 0;
    int mHeldY = 0;
    int mRepeatCountdown = 0;
    // Where along the thumb it was grabbed.
    int mGrabOffset = 0;
};

}  // namespace Lumo
