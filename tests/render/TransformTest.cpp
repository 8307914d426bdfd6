/*
 * Checks that Matrix3 applies each new scale, move or turn after the ones already made. It also
 * checks that Transform2D keeps a short form (first translation, rotation, scale, second
 * translation, with mHaveRot and mHaveScale) until a step that form cannot hold sets mComplex.
 * GetMatrix gives the same mapping either way.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/Transform2D.h"

namespace Lumo {
namespace {

// (1, 1) scales to (2, 3), then moves to (12, 23); a vector with z 0 takes the scale but not the
// move.
TEST(MatrixTest, MultiplyAndTransformPoint) {
    Matrix3 m;
    m.Scale(2, 3);
    m.Translate(10, 20);  // acts after the scale
    Vector2 p = m.TransformPoint(Vector2(1, 1));
    EXPECT_FLOAT_EQ(p.mX, 12);
    EXPECT_FLOAT_EQ(p.mY, 23);
    Vector3 v = m.TransformVector(Vector3(1, 1, 0));
    EXPECT_FLOAT_EQ(v.mX, 2);
    EXPECT_FLOAT_EQ(v.mY, 3);
    EXPECT_FLOAT_EQ(v.mZ, 0);
}

TEST(MatrixTest, PositiveRotationTurnsXAxisUpwards) {
    Matrix3 m;
    m.Rotate(static_cast<float>(M_PI / 2));
    Vector2 p = m.TransformPoint(Vector2(1, 0));
    EXPECT_NEAR(p.mX, 0, 1e-6);
    EXPECT_NEAR(p.mY, -1, 1e-6);
}

// Traced: the origin moves to (5, 0), turns to (0, -5), then moves to (100, -5). The moves before
// and after the turn go to separate fields, and building the matrix leaves the short form in
// place.
TEST(TransformTest, TranslateRotateTranslateStaysSimple) {
    Transform2D t;
    t.Translate(5, 0);
    t.RotateDeg(90);
    t.Translate(100, 0);
    EXPECT_FALSE(t.mComplex);
    EXPECT_TRUE(t.mHaveRot);
    EXPECT_FLOAT_EQ(t.mTransX1, 5);
    EXPECT_FLOAT_EQ(t.mTransY1, 0);
    EXPECT_FLOAT_EQ(t.mTransX2, 100);
    EXPECT_FLOAT_EQ(t.mTransY2, 0);
    EXPECT_FLOAT_EQ(t.mRot, static_cast<float>(M_PI / 2));
    Vector2 p = t.GetMatrix().TransformPoint(Vector2(0, 0));
    EXPECT_NEAR(p.mX, 100, 1e-4);
    EXPECT_NEAR(p.mY, -5, 1e-4);
    EXPECT_FALSE(t.mComplex);
}

// Moving first and then scaling needs the matrix: (1, 1) moves to (2, 1), then scales to (4, 2).
TEST(TransformTest, ScaleAfterFirstTranslationNeedsMatrix) {
    Transform2D t;
    t.Translate(1, 0);
    t.Scale(2, 2);
    EXPECT_TRUE(t.mComplex);
    Vector2 p = t.GetMatrix().TransformPoint(Vector2(1, 1));
    EXPECT_FLOAT_EQ(p.mX, 4);
    EXPECT_FLOAT_EQ(p.mY, 2);

    Transform2D fresh;
    fresh.Scale(2, 2);
    EXPECT_FALSE(fresh.mComplex);
    EXPECT_TRUE(fresh.mHaveScale);
}

struct ScaleCase {
    float sx, sy;
    bool complex;
};

// In these cases a mirror of -1 on x and positive factors stay simple, while -2 on x or -1 on y
// needs the matrix.
TEST(TransformTest, NegativeScalesOnFreshTransform) {
    const ScaleCase cases[] = {
        {-1, 1, false},  // a mirror stays simple
        {-2, 1, true},
        {1, -1, true},
        {0.5f, 3, false},
    };
    for (const auto& c : cases) {
        Transform2D t;
        t.Scale(c.sx, c.sy);
        EXPECT_EQ(t.mComplex, c.complex) << c.sx << "," << c.sy;
        if (!c.complex) {
            EXPECT_FLOAT_EQ(t.mScaleX, c.sx);
            EXPECT_FLOAT_EQ(t.mScaleY, c.sy);
        }
    }
}

// Scales multiply: -1 then 2 gives -2 and stays simple, though -2 given at once on a fresh
// transform does not.
TEST(TransformTest, MirrorThenScaleStaysSimple) {
    Transform2D t;
    t.Scale(-1, 1);
    t.Scale(2, 1);
    EXPECT_FALSE(t.mComplex);
    EXPECT_FLOAT_EQ(t.mScaleX, -2);
}

// A zero turn still counts as a rotation, so the later scale needs the matrix even though the
// mapping is a plain scale.
TEST(TransformTest, RotationByZeroThenScaleNeedsMatrix) {
    Transform2D t;
    t.RotateRad(0);
    EXPECT_TRUE(t.mHaveRot);
    t.Scale(2, 2);
    EXPECT_TRUE(t.mComplex);
    Vector2 p = t.GetMatrix().TransformPoint(Vector2(1, 3));
    EXPECT_FLOAT_EQ(p.mX, 2);
    EXPECT_FLOAT_EQ(p.mY, 6);
}

// A move after a scale goes to the second translation: (1, 1) scales to (2, 3), then moves to (12,
// 3).
TEST(TransformTest, ScaleWithSecondTranslation) {
    Transform2D t;
    t.Scale(2, 3);
    t.Translate(10, 0);
    EXPECT_FALSE(t.mComplex);
    EXPECT_FLOAT_EQ(t.mTransX2, 10);
    Vector2 p = t.GetMatrix().TransformPoint(Vector2(1, 1));
    EXPECT_FLOAT_EQ(p.mX, 12);
    EXPECT_FLOAT_EQ(p.mY, 3);
}

// Reset clears mComplex and marks the matrix for rebuilding, so GetMatrix gives the identity.
TEST(TransformTest, ResetReturnsToSimpleIdentity) {
    Transform2D t;
    t.Scale(1, -1);
    ASSERT_TRUE(t.mComplex);
    t.Reset();
    EXPECT_FALSE(t.mComplex);
    EXPECT_TRUE(t.mNeedsUpdate);
    Vector2 p = t.GetMatrix().TransformPoint(Vector2(7, 8));
    EXPECT_FLOAT_EQ(p.mX, 7);
    EXPECT_FLOAT_EQ(p.mY, 8);
}

}  // namespace
}  // namespace Lumo
