/*
 * Checks the world math helpers against small cases worked out by hand. These cover vector and
 * rectangle basics, headings and projective transforms, quaternion conversion, interpolation and
 * inversion, matrix inversion through the adjugate and determinant, a three-point spline and an
 * easing curve. Several cases pin down the behaviour on degenerate input: a zero vector, a zero
 * quaternion, a singular matrix, a point added too close, a one-point spline. ExpectQuatNear
 * compares quaternions component by component within a tolerance. Each test builds its own values,
 * so no state is shared.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "world/toolkit/Spline3.h"
#include "world/toolkit/WorldMath.h"

namespace {

using namespace Lumo;

constexpr float kPi = 3.14159265f;

void ExpectQuatNear(const Quat& a, const Quat& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

TEST(WorldMathTest, VectorsAndRectangles) {
    // (3, 4) has length 5, which gives (0.6, 0.8). Normalizing the zero vector below gives zero
    // rather than dividing by zero.
    const LumoVector2 unit = LumoVector2::Normalize(LumoVector2(3, 4));
    EXPECT_FLOAT_EQ(unit.x, 0.6f);
    EXPECT_FLOAT_EQ(unit.y, 0.8f);
    EXPECT_FLOAT_EQ(LumoVector2::Normalize(LumoVector2()).x, 0.0f);
    EXPECT_FLOAT_EQ(LumoVector2::Length(LumoVector2(3, 4)), 5.0f);

    const FRect rect{0, 0, 10, 10};
    // The rectangle holds its edges at 0 but not those at 10 on either axis.
    EXPECT_TRUE(FRect::Contains(rect, LumoVector2(0, 0)));
    EXPECT_FALSE(FRect::Contains(rect, LumoVector2(10, 5)));
    EXPECT_FALSE(FRect::Contains(rect, LumoVector2(5, 10)));

    // The result equals z × v = (-y, x, 0): (1, 2, 3) gives (-2, 1, 0).
    const Vec3 cross = CrossZAxis(Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(cross.x, -2.0f);
    EXPECT_FLOAT_EQ(cross.y, 1.0f);
    EXPECT_FLOAT_EQ(cross.z, 0.0f);
}

TEST(WorldMathTest, HeadingAngleInTheScenePlane) {
    // The four values fit atan2(x, z), with y ignored, so straight up falls back to 0.
    EXPECT_FLOAT_EQ(HeadingAngle(Vec3(0, 0, 1)), 0.0f);
    EXPECT_NEAR(HeadingAngle(Vec3(1, 0, 0)), kPi / 2, 1e-6f);
    EXPECT_NEAR(HeadingAngle(Vec3(-1, 0, 0)), -kPi / 2, 1e-6f);
    EXPECT_FLOAT_EQ(HeadingAngle(Vec3(0, 1, 0)), 0.0f);
}

TEST(WorldMathTest, MatrixTransformDividesByW) {
    const Vec3 same = Matrix4::Transform(Matrix4(), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(same.x, 1.0f);
    EXPECT_FLOAT_EQ(same.z, 3.0f);
    Matrix4 projective;
    // These two entries make w equal to z, so (2, 4, 2) is divided by 2 and becomes (1, 2, 1).
    projective.m[14] = 1.0f;
    projective.m[15] = 0.0f;
    const Vec3 projected = Matrix4::Transform(projective, Vec3(2, 4, 2));
    EXPECT_FLOAT_EQ(projected.x, 1.0f);
    EXPECT_FLOAT_EQ(projected.y, 2.0f);
    EXPECT_FLOAT_EQ(projected.z, 1.0f);
}

TEST(WorldMathTest, AxisAngleRoundTrip) {
    // Half a turn about y has w = cos(π/2) = 0 and y = sin(π/2) = 1.
    const Quat half = QuatFromAxisAngle(Vec3(0, 1, 0), kPi);
    ExpectQuatNear(half, Quat(0, 1, 0, 0));
    float angle = 0.0f;
    Vec3 axis;
    QuatToAxisAngle(half, angle, axis);
    EXPECT_NEAR(angle, kPi, 1e-5f);
    EXPECT_FLOAT_EQ(axis.y, 1.0f);
    // The identity gives angle 0 and falls back to the x axis.
    QuatToAxisAngle(Quat::Identity(), angle, axis);
    EXPECT_FLOAT_EQ(angle, 0.0f);
    EXPECT_FLOAT_EQ(axis.x, 1.0f);
}

TEST(WorldMathTest, SlerpTakesTheShorterWay) {
    const Quat q = QuatFromAxisAngle(Vec3(0, 1, 0), 0.7f);
    // -q is the same rotation. Taking the shorter way keeps the result at q, where a plain blend
    // of q and -q would average to zero.
    ExpectQuatNear(QuatSlerp(q, Quat(-q.x, -q.y, -q.z, -q.w), 0.5f), q);
    ExpectQuatNear(QuatSlerp(q, q, 0.3f), q);
    const Quat quarter = QuatFromAxisAngle(Vec3(0, 1, 0), kPi / 2);
    // Halfway from no turn to a quarter turn is an eighth of a turn.
    ExpectQuatNear(QuatSlerp(Quat::Identity(), quarter, 0.5f),
                   QuatFromAxisAngle(Vec3(0, 1, 0), kPi / 4));
}

TEST(WorldMathTest, InverseAndNormalizeHandleTheZeroQuaternion) {
    const Quat q = QuatFromAxisAngle(Vec3(0, 0, 1), 1.2f);
    // For a unit quaternion the inverse is the conjugate. The zero quaternion's inverse stays
    // zero.
    ExpectQuatNear(QuatInverse(q), Quat(-q.x, -q.y, -q.z, q.w));
    ExpectQuatNear(QuatInverse(Quat(0, 0, 0, 0)), Quat(0, 0, 0, 0));
    Quat zero(0, 0, 0, 0);
    // QuatNormalize returns the squared length it found and resets a zero quaternion to the
    // identity. For (0, 0, 0, 2) that length is 2² = 4.
    EXPECT_FLOAT_EQ(QuatNormalize(zero), 0.0f);
    ExpectQuatNear(zero, Quat::Identity());
    Quat doubled(0, 0, 0, 2);
    EXPECT_FLOAT_EQ(QuatNormalize(doubled), 4.0f);
    ExpectQuatNear(doubled, Quat::Identity());
}

TEST(WorldMathTest, RotatingAVectorMatchesTheProduct) {
    const Quat q = QuatFromAxisAngle(Vec3(0, 1, 0), kPi / 2);
    // A quarter turn about y carries +z to +x.
    const Vec3 r = QuatRotateVector(q, Vec3(0, 0, 1));
    EXPECT_NEAR(r.x, 1.0f, 1e-6f);
    EXPECT_NEAR(r.z, 0.0f, 1e-6f);
}

TEST(WorldMathTest, AdjugateOverDeterminantInvertsAMatrix) {
    const Matrix4 m = Matrix4Init(2, 0, 1, 3, 1, 3, 0, 2, 0, 1, 4, 1, 1, 0, 2, 5);
    const float determinant = Matrix4Determinant(m);
    ASSERT_NE(determinant, 0.0f);
    const Matrix4 product =
        Matrix4Multiply(Matrix4Scale(Matrix4Adjugate(m), 1.0f / determinant), m);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(product.m[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-5f) << i;
    }
    const Matrix4 identity = Matrix4Adjugate(Matrix4());
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(identity.m[i], i % 5 == 0 ? 1.0f : 0.0f);
    }
}

TEST(WorldMathTest, ASingularMatrixHasNoInverse) {
    // The second row is twice the first, so the determinant is 0.
    const Matrix4 singular = Matrix4Init(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 1, 0, 0, 1);
    Matrix4 out = Matrix4Scale(Matrix4(), 7.0f);
    EXPECT_FALSE(Matrix4Inverse(singular, out));
    // On failure, out is left as it was, still 7.
    EXPECT_FLOAT_EQ(out.m[0], 7.0f);
    EXPECT_TRUE(Matrix4Inverse(Matrix4(), out));
    EXPECT_FLOAT_EQ(out.m[0], 1.0f);
}

TEST(WorldMathTest, RowVectorTimesMatrix) {
    // The arguments are given row by row, and the row vector (1, 1, 1, 1) sums each column: 1 + 5
    // = 6, 2 + 1 + 6 = 9, 1 + 7 = 8 and w = 1.
    const Matrix4 m = Matrix4Init(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1);
    const Vec4 r = Vec4TimesMatrix4(Vec4{1, 1, 1, 1}, m);
    EXPECT_FLOAT_EQ(r.x, 6.0f);
    EXPECT_FLOAT_EQ(r.y, 9.0f);
    EXPECT_FLOAT_EQ(r.z, 8.0f);
    EXPECT_FLOAT_EQ(r.w, 1.0f);
}

TEST(WorldMathTest, SplineThroughThreePointsFollowsItsArc) {
    Spline3 spline;
    ASSERT_TRUE(spline.AddPoint(Vec3(0, 0, 0)));
    ASSERT_TRUE(spline.AddPoint(Vec3(50, -100, 0)));
    ASSERT_TRUE(spline.AddPoint(Vec3(100, 0, 0)));
    // A fourth point 0.005 from the last is refused, and the count stays 3.
    EXPECT_FALSE(spline.AddPoint(Vec3(100.005f, 0, 0)));
    EXPECT_EQ(spline.PointCount(), 3);

    const Vec3 start = spline.Evaluate(0.0f);
    EXPECT_FLOAT_EQ(start.x, 0.0f);
    const Vec3 middle = spline.Evaluate(0.5f);
    EXPECT_NEAR(middle.x, 50.0f, 0.5f);
    EXPECT_NEAR(middle.y, -100.0f, 0.5f);
    const Vec3 end = spline.Evaluate(1.0f);
    // At t = 1 the curve stops just short of the last point.
    EXPECT_NEAR(end.x, 100.0f, 0.1f);
    EXPECT_LT(end.x, 100.0f);
}

TEST(WorldMathTest, ASplineOfOnePointEvaluatesToZero) {
    Spline3 spline;
    spline.AddPoint(Vec3(5, 5, 5));
    // A single point evaluates to the origin, not to the point itself.
    const Vec3 p = spline.Evaluate(0.3f);
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
}

TEST(WorldMathTest, EasingRunsFromZeroToOneWithALinearMiddle) {
    EXPECT_NEAR(EaseInLinearOut(0.0f, 0.3f, 0.7f), 0.0f, 1e-6f);
    EXPECT_NEAR(EaseInLinearOut(1.0f, 0.3f, 0.7f), 1.0f, 1e-6f);
    // The curve is symmetric about one half for (0.3, 0.7), so 0.5 maps to 0.5.
    EXPECT_NEAR(EaseInLinearOut(0.5f, 0.3f, 0.7f), 0.5f, 1e-6f);
    EXPECT_NEAR(EaseInLinearOut(1.0f, 0.6f, 0.99f), 1.0f, 1e-5f);
    float previous = 0.0f;
    // Over 100 steps the curve never falls.
    for (int i = 1; i <= 100; ++i) {
        const float value = EaseInLinearOut(i / 100.0f, 0.6f, 0.99f);
        EXPECT_GE(value, previous);
        previous = value;
    }
}

}  // namespace
