#pragma once

#include "render/Matrix.h"

namespace Lumo {

// A 2D transform that keeps simple combinations as separate values, so the
// drawing context can use the cheap plain, mirrored, stretched or rotated
// drawing, and becomes a full matrix only when it must.
//
// Simple form (mComplex false), applied to a point in this order: first
// translation, then the scale (mHaveScale) or the rotation (mHaveRot), then the
// second translation. It never holds a rotation and a scale at once, and while
// it holds a scale the first translation is 0, 0. In the matrix form only
// mMatrix counts. The drawing context reads the fields directly.
class Transform2D {
public:
    Matrix3 mMatrix;
    bool mNeedsUpdate = true;  // mMatrix is stale and must be rebuilt from the simple form
    bool mComplex = false;
    bool mHaveRot = false;
    bool mHaveScale = false;
    float mTransX1 = 0;
    float mTransY1 = 0;
    float mTransX2 = 0;
    float mTransY2 = 0;
    float mScaleX = 1;
    float mScaleY = 1;
    float mRot = 0;  // radians

    Transform2D() { Reset(); }

    void Reset();
    void Translate(float tx, float ty);
    void RotateRad(float radians);
    void RotateDeg(float degrees);
    void Scale(float sx, float sy);

    const Matrix3& GetMatrix();
    void MakeComplex();
    void UpdateMatrix();
};

}  // namespace Lumo
