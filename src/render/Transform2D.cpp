/*
 * Records translations, one rotation or one scale as separate fields while they fit the simple
 * form, and switches to the matrix form once a call cannot be expressed that way. MakeComplex
 * first bakes the simple form into mMatrix through UpdateMatrix, so later calls multiply onto the
 * current transform. UpdateMatrix rebuilds lazily, only while mNeedsUpdate is set.
 */
#include "render/Transform2D.h"

namespace Lumo {

void Transform2D::Reset() {
    mMatrix.LoadIdentity();
    mNeedsUpdate = true;
    mComplex = false;
    mHaveRot = false;
    mHaveScale = false;
    mTransX1 = 0;
    mTransY1 = 0;
    mTransX2 = 0;
    mTransY2 = 0;
    mScaleX = 1;
    mScaleY = 1;
    mRot = 0;
}

void Transform2D::Translate(float tx, float ty) {
    if (mComplex) {
        mMatrix.Translate(tx, ty);
        return;
    }
    mNeedsUpdate = true;
    // Translations after a rotation or scale act after them, so they go to the second slot.
    if (mHaveRot || mHaveScale) {
        mTransX2 += tx;
        mTransY2 += ty;
    } else {
        mTransX1 += tx;
        mTransY1 += ty;
    }
}

void Transform2D::RotateRad(float radians) {
    if (mComplex) {
        mMatrix.Rotate(radians);
        return;
    }
    // The simple form cannot hold a rotation and a scale together.
    if (mHaveScale) {
        MakeComplex();
        mMatrix.Rotate(radians);
        return;
    }
    mRot += radians;
    mHaveRot = true;
    mNeedsUpdate = true;
}

void Transform2D::RotateDeg(float degrees) {
    // The single-precision value of pi, multiplied in extended precision.
    const long double pi = 3.1415927410125732L;
    RotateRad(static_cast<float>(static_cast<long double>(degrees) * pi / 180.0L));
}

void Transform2D::Scale(float sx, float sy) {
    // A mirror (x scale ending at exactly -1) still fits the simple form; any
    // other negative scale, or a scale combined with a rotation or with a
    // first translation, needs the matrix.
    const bool xFits = !(sx < 0) || sx * mScaleX == -1.0f;
    const bool staysSimple =
        !mComplex && !mHaveRot && mTransX1 == 0 && mTransY1 == 0 && xFits && !(sy < 0);
    if (staysSimple) {
        mScaleX *= sx;
        mScaleY *= sy;
        mHaveScale = true;
        mNeedsUpdate = true;
        return;
    }
    MakeComplex();
    mMatrix.Scale(sx, sy);
}

const Matrix3& Transform2D::GetMatrix() {
    UpdateMatrix();
    return mMatrix;
}

void Transform2D::MakeComplex() {
    if (mComplex) {
        return;
    }
    mComplex = true;
    UpdateMatrix();
}

void Transform2D::UpdateMatrix() {
    if (!mNeedsUpdate) {
        return;
    }
    mNeedsUpdate = false;
    mMatrix.LoadIdentity();
    mMatrix.m[0][2] = mTransX1;
    mMatrix.m[1][2] = mTransY1;
    mMatrix.m[2][2] = 1;
    // The simple form never has both, so scale taking precedence loses nothing.
    if (mHaveScale) {
        mMatrix.m[0][0] = mScaleX;
        mMatrix.m[1][1] = mScaleY;
    } else if (mHaveRot) {
        mMatrix.Rotate(mRot);
    }
    if (mTransX2 != 0 || mTransY2 != 0) {
        mMatrix.Translate(mTransX2, mTransY2);
    }
}

}  // namespace Lumo
