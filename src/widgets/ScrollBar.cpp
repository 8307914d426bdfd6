/*
 * Turns a scroll position in content units into pixels along a bar, and back again. The bar has an
 * arrow square at each end and a track between them. The thumb's length follows the page's share
 * of the total, and its start follows the position's share of the maximum. A press picks a part
 * with PartAt: arrows and track act once, then repeat through the countdown in Update while held,
 * and a thumb press stores a grab offset that MouseDrag turns back into a position. ScrollTo
 * notifies the listener only when the clamped position changes, while SetPosition never does.
 */
#include "widgets/ScrollBar.h"

#include <algorithm>
#include <cmath>

#include "render/Color.h"
#include "render/Graphics.h"
#include "widgets/ScrollListener.h"

namespace Lumo {

namespace {

const Color kFace(212, 208, 200);
const Color kTrack(234, 232, 228);
const Color kHighlight(255, 255, 255);
const Color kShadow(128, 128, 128);
const Color kDarkShadow(64, 64, 64);
const Color kGlyph(0, 0, 0);
const Color kDisabledGlyph(160, 160, 160);

// The rows of an arrow's triangle, from its tip.
constexpr int kArrowRows = 4;

}  // namespace

ScrollBar::ScrollBar(int id, Orientation orientation, ScrollListener* listener)
    : mId(id), mOrientation(orientation), mListener(listener) {}

void ScrollBar::SetRange(double total, double page) {
    // Negative sizes become 0, so MaxPosition and the thumb arithmetic never see them.
    mTotal = std::max(total, 0.0);
    mPage = std::max(page, 0.0);
    // Re-applies the current position to clamp it into the new range, so a shrunk total pulls it
    // back to the new maximum.
    SetPosition(mPosition);
    // The thumb's length follows the share in view.
    Invalidate();
}

void ScrollBar::SetPosition(double position) {
    // With total 100 and page 30, a request of 90 becomes 70; when the page covers the total,
    // every request becomes 0.
    const double kept = std::min(std::max(position, 0.0), MaxPosition());
    // ScrollTo compares mPosition around this call, so a request that clamps to the current
    // position notifies nobody.
    if (kept != mPosition) {
        mPosition = kept;
        Invalidate();
    }
}

double ScrollBar::MaxPosition() const {
    return std::max(mTotal - mPage, 0.0);
}

int ScrollBar::Length() const {
    return mOrientation == Orientation::Vertical ? mHeight : mWidth;
}

int ScrollBar::Thickness() const {
    return mOrientation == Orientation::Vertical ? mWidth : mHeight;
}

int ScrollBar::TrackLength() const {
    // Each arrow takes a square of the bar's thickness, so a bar shorter than two of them has no
    // track.
    return std::max(Length() - 2 * Thickness(), 0);
}

int ScrollBar::ThumbLength() const {
    // Gives no thumb when nothing scrolls or the track cannot hold the minimum length; PartAt and
    // ThumbRect treat 0 as no thumb.
    if (!CanScroll() || mTotal <= 0.0 || TrackLength() < kMinThumbLength) {
        return 0;
    }
    // Track 100, page 20 and total 100 give 20; page 1 of total 1000 gives 0, which is raised to
    // kMinThumbLength 8 below.
    const int share = static_cast<int>(std::lround(TrackLength() * mPage / mTotal));
    return std::min(std::max(share, kMinThumbLength), TrackLength());
}

int ScrollBar::ThumbStart() const {
    const int room = TrackLength() - ThumbLength();
    const double max = MaxPosition();
    // Track 100 with thumb 20 leaves room 80, so position 40 of max 80 gives offset 40; with
    // thickness 16 the thumb starts at 56.
    const int offset = max > 0.0 ? static_cast<int>(std::lround(room * mPosition / max)) : 0;
    return Thickness() + offset;
}

Rect ScrollBar::AlongRect(int start, int length) const {
    if (mOrientation == Orientation::Vertical) {
        return Rect(0, start, mWidth, length);
    }
    return Rect(start, 0, length, mHeight);
}

Rect ScrollBar::StartArrowRect() const {
    // Capped at half the length, so a short bar is split between its arrows: length 20 with
    // thickness 16 gives arrows of 10.
    return AlongRect(0, std::min(Thickness(), Length() / 2));
}

Rect ScrollBar::EndArrowRect() const {
    const int length = std::min(Thickness(), Length() / 2);
    return AlongRect(Length() - length, length);
}

Rect ScrollBar::ThumbRect() const {
    const int length = ThumbLength();
    return length > 0 ? AlongRect(ThumbStart(), length) : Rect();
}

int ScrollBar::Along(int x, int y) const {
    return mOrientation == Orientation::Vertical ? y : x;
}

ScrollBar::Part ScrollBar::PartAt(int x, int y) const {
    const int along = Along(x, y);
    const int arrow = std::min(Thickness(), Length() / 2);
    // Arrows are tested first with the same capped length as their rects, so they win over the
    // track.
    if (along < arrow) {
        return Part::StartArrow;
    }
    if (along >= Length() - arrow) {
        return Part::EndArrow;
    }
    const int thumb = ThumbLength();
    // Without a thumb the track answers nothing, so a press there neither pages nor repeats.
    if (thumb == 0) {
        return Part::None;
    }
    const int start = ThumbStart();
    if (along < start) {
        return Part::TrackBefore;
    }
    return along < start + thumb ? Part::Thumb : Part::TrackAfter;
}

void ScrollBar::ScrollTo(double position) {
    const double before = mPosition;
    SetPosition(position);
    if (mPosition != before && mListener != nullptr) {
        mListener->ScrollPositionChanged(mId, mPosition);
    }
}

void ScrollBar::ActOnHeldPart() {
    switch (mHeld) {
        case Part::StartArrow:
            ScrollTo(mPosition - mLineStep);
            break;
        case Part::EndArrow:
            ScrollTo(mPosition + mLineStep);
            break;
        case Part::TrackBefore:
        case Part::TrackAfter:
            // A held track pages until the thumb reaches the pointer.
            if (PartAt(mHeldX, mHeldY) == mHeld) {
                // ScrollTo clamps at both ends, so a last partial page stops at 0 or MaxPosition.
                ScrollTo(mPosition + (mHeld == Part::TrackBefore ? -mPage : mPage));
            }
            break;
        default:
            break;
    }
}

void ScrollBar::MouseDownButton(int x, int y, int button, int clickCode) {
    (void)clickCode;
    // The left button scrolls; with nothing to scroll no part answers.
    if (button != 0 || !CanScroll()) {
        return;
    }
    // The part and the pointer are kept so Update can repeat the action and Draw can show it
    // pressed; a press on no part stores None, which never acts.
    mHeld = PartAt(x, y);
    mHeldX = x;
    mHeldY = y;
    if (mHeld == Part::Thumb) {
        // The distance from the thumb's start lets a drag move the thumb without jumping its
        // grabbed point to the pointer.
        mGrabOffset = Along(x, y) - ThumbStart();
    } else {
        ActOnHeldPart();
        // The first action happens at once, and the repeat waits for the countdown in Update.
        mRepeatCountdown = kRepeatDelayUpdates;
    }
    Invalidate();
}

void ScrollBar::MouseDrag(int x, int y) {
    // The pointer is tracked for every held part, because a held track checks it on each repeat.
    mHeldX = x;
    mHeldY = y;
    if (mHeld != Part::Thumb) {
        return;
    }
    const int room = TrackLength() - ThumbLength();
    // A thumb that fills the track has nowhere to move, and the division below would be by zero.
    if (room <= 0) {
        return;
    }
    const int start = Along(x, y) - mGrabOffset - Thickness();
    // This is ThumbStart in reverse: room 80 and max 80 turn a start 40 pixels into the track into
    // position 40, and SetPosition clamps drags past either end.
    ScrollTo(MaxPosition() * start / room);
}

void ScrollBar::MouseUpButton(int x, int y, int button, int clickCode) {
    (void)x;
    (void)y;
    (void)clickCode;
    // Only the left button releases the part, the same button the press accepts.
    if (button == 0 && mHeld != Part::None) {
        mHeld = Part::None;
        Invalidate();
    }
}

void ScrollBar::Update() {
    Widget::Update();
    // A countdown of 35 fires on the 35th update after the press and then every 5th; a held thumb
    // never repeats.
    if (mHeld == Part::None || mHeld == Part::Thumb || --mRepeatCountdown > 0) {
        return;
    }
    ActOnHeldPart();
    mRepeatCountdown = kRepeatIntervalUpdates;
}

void ScrollBar::DrawButtonFace(Graphics& g, const Rect& rect, bool pressed) const {
    // The empty rect that ThumbRect gives without a thumb draws nothing.
    if (rect.mWidth <= 0 || rect.mHeight <= 0) {
        return;
    }
    g.SetColor(kFace);
    g.FillRect(rect);
    if (pressed) {
        g.SetColor(kShadow);
        g.DrawRect(rect.mX, rect.mY, rect.mWidth - 1, rect.mHeight - 1);
        return;
    }
    // Raised: light on the top and left edges, dark on the bottom and right.
    g.SetColor(kHighlight);
    g.FillRect(rect.mX + 1, rect.mY + 1, rect.mWidth - 2, 1);
    g.FillRect(rect.mX + 1, rect.mY + 1, 1, rect.mHeight - 2);
    g.SetColor(kShadow);
    g.FillRect(rect.mX + 1, rect.mY + rect.mHeight - 2, rect.mWidth - 2, 1);
    g.FillRect(rect.mX + rect.mWidth - 2, rect.mY + 1, 1, rect.mHeight - 2);
    g.SetColor(kDarkShadow);
    g.FillRect(rect.mX, rect.mY + rect.mHeight - 1, rect.mWidth, 1);
    g.FillRect(rect.mX + rect.mWidth - 1, rect.mY, 1, rect.mHeight);
}

void ScrollBar::DrawArrow(Graphics& g, const Rect& rect, bool towardsStart) const {
    // An arrow looks pressed while its part is held, even after the pointer leaves it.
    const bool pressed = mHeld == (towardsStart ? Part::StartArrow : Part::EndArrow);
    DrawButtonFace(g, rect, pressed);
    g.SetColor(CanScroll() ? kGlyph : kDisabledGlyph);
    const int shift = pressed ? 1 : 0;
    const int centreX = rect.mX + rect.mWidth / 2 + shift;
    const int centreY = rect.mY + rect.mHeight / 2 + shift;
    // The triangle's tip points along the bar, away from the track.
    for (int row = 0; row < kArrowRows; ++row) {
        // Rows widen 1, 3, 5, 7. Offsets -2..1 put the one-pixel tip nearest the start, and 1..-2
        // put it nearest the end.
        const int across = 2 * row + 1;
        const int offset = towardsStart ? row - kArrowRows / 2 : kArrowRows / 2 - row - 1;
        if (mOrientation == Orientation::Vertical) {
            g.FillRect(centreX - row, centreY + offset, across, 1);
        } else {
            g.FillRect(centreX + offset, centreY - row, 1, across);
        }
    }
}

void ScrollBar::Draw(Graphics& g) {
    g.SetColor(kTrack);
    g.FillRect(0, 0, mWidth, mHeight);
    // A held track darkens where it pages toward.
    if (mHeld == Part::TrackBefore || mHeld == Part::TrackAfter) {
        // Before the thumb, the dark span runs from the start arrow to the thumb; after it, from
        // the thumb's end to the end arrow.
        const int start = mHeld == Part::TrackBefore ? Thickness() : ThumbStart() + ThumbLength();
        const int end = mHeld == Part::TrackBefore ? ThumbStart() : Length() - Thickness();
        g.SetColor(kDarkShadow);
        g.FillRect(AlongRect(start, end - start));
    }
    // Arrows and thumb are drawn after the track fill so they sit over it.
    DrawArrow(g, StartArrowRect(), true);
    DrawArrow(g, EndArrowRect(), false);
    DrawButtonFace(g, ThumbRect(), false);
}

}  // namespace Lumo
