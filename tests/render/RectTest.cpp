/*
 * Checks integer and double Rect intersection and union by value. The table runs each pair both
 * ways, so intersection must be symmetric. When edges touch, the result keeps a zero width at its
 * position. Any disjoint pair collapses to an empty rectangle at the origin.
 */
#include <gtest/gtest.h>

#include "render/Rect.h"

namespace Lumo {
namespace {

struct IntersectionCase {
    Rect a, b, expected;
};

TEST(RectTest, IntersectionTable) {
    const IntersectionCase cases[] = {
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}},  // touching: zero width kept
        {{0, 0, 10, 10}, {11, 0, 5, 5}, {0, 0, 0, 0}},   // disjoint: empty at origin
        {{0, 0, 10, 10}, {0, 20, 5, 5}, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {2, 3, 4, 20}, {2, 3, 4, 7}},
        {{-5, -5, 10, 10}, {0, 0, 800, 600}, {0, 0, 5, 5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.Intersection(c.b), c.expected);
        EXPECT_EQ(c.b.Intersection(c.a), c.expected);
    }
}

// An empty rectangle still counts: Rect(0, 0, 0, 0) pulls the union's corner to the origin, giving
// 0..15 rather than just the second rectangle.
TEST(RectTest, UnionWidensWithEmptyRectanglesPosition) {
    EXPECT_EQ(Rect(0, 0, 0, 0).Union(Rect(10, 10, 5, 5)), Rect(0, 0, 15, 15));
    // x 2..6 with -1..1 gives -1..6 (width 7); y 3..8 with 4..14 gives 3..14 (height 11).
    EXPECT_EQ(Rect(2, 3, 4, 5).Union(Rect(-1, 4, 2, 10)), Rect(-1, 3, 7, 11));
}

TEST(RectTest, DoubleIntersection) {
    TRectD a(0.5, 0.5, 10, 10);
    // x 0.5..10.5 against 5.25..105.25 leaves 5.25..10.5 (width 5.25); y 0.5..10.5 against 0..3
    // leaves 0.5..3 (height 2.5).
    TRectD r = a.Intersection(TRectD(5.25, 0, 100, 3));
    EXPECT_DOUBLE_EQ(r.mX, 5.25);
    EXPECT_DOUBLE_EQ(r.mY, 0.5);
    EXPECT_DOUBLE_EQ(r.mWidth, 5.25);
    EXPECT_DOUBLE_EQ(r.mHeight, 2.5);
    TRectD none = a.Intersection(TRectD(20, 20, 1, 1));
    EXPECT_EQ(none.mX, 0);
    EXPECT_EQ(none.mWidth, 0);
    EXPECT_EQ(none.mHeight, 0);
}

}  // namespace
}  // namespace Lumo
