#pragma once

namespace Lumo {

// Integer rectangle covering columns x..x+width-1 and rows y..y+height-1.
// A width or height of 0 or less is empty.
struct Rect {
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;

    Rect() = default;
    Rect(int x, int y, int width, int height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

    // A negative overlap gives 0,0,0,0; an overlap of exactly 0 keeps its
    // position, so rectangles that touch meet in a zero-width rectangle.
    Rect Intersection(const Rect& other) const;
    // Empty rectangles are not special: their position still widens the result.
    Rect Union(const Rect& other) const;

    bool operator==(const Rect& other) const {
        return mX == other.mX && mY == other.mY && mWidth == other.mWidth &&
               mHeight == other.mHeight;
    }
    bool operator!=(const Rect& other) const { return !(*this == other); }
};

// Rectangle in doubles, used to clip drawing at fractional positions.
struct TRectD {
    double mX = 0;
    double mY = 0;
    double mWidth = 0;
    double mHeight = 0;

    TRectD() = default;
    TRectD(double x, double y, double width, double height)
        : mX(x), mY(y), mWidth(width), mHeight(height) {}

    // All zeros when the overlap would be negative in either direction.
    TRectD Intersection(const TRectD& other) const;
};

// A vertex of a filled polygon.
struct Point {
    int mX = 0;
    int mY = 0;

    Point() = default;
    Point(int x, int y) : mX(x), mY(y) {}
};

// One row piece of a filled shape: pixels x..x+width-1 of row y. The field
// order (y, x, width) is fixed because spans are passed around as arrays.
struct Span {
    int mY = 0;
    int mX = 0;
    int mWidth = 0;
};

}  // namespace Lumo
