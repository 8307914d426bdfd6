/*
 * Implements the 3x3 matrix: Multiply forms left x right, and Translate, Rotate and Scale each set
 * up an elementary matrix on a fresh identity and multiply it in on the left. Successive calls
 * therefore act on points in the order they were made.
 */
#include "render/Matrix.h"

#include <cmath>

namespace Lumo {

void Matrix3::LoadIdentity() {
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            m[row][col] = row == col ? 1.0f : 0.0f;
        }
    }
}

Matrix3 Matrix3::Multiply(const Matrix3& left, const Matrix3& right) {
    Matrix3 product;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) {
                // Each product is kept as a float before it is added, so the rounding follows k =
                // 0, 1, 2.
                const float term = left.m[row][k] * right.m[k][col];
                sum = sum + term;
            }
            product.m[row][col] = sum;
        }
    }
    return product;
}

Vector2 Matrix3::TransformPoint(const Vector2& point) const {
    // The last row is never read: the point is taken as (x, y, 1).
    return Vector2(m[0][0] * point.mX + m[0][1] * point.mY + m[0][2],
                   m[1][0] * point.mX + m[1][1] * point.mY + m[1][2]);
}

Vector3 Matrix3::TransformVector(const Vector3& v) const {
    return Vector3(m[0][0] * v.mX + m[0][1] * v.mY + m[0][2] * v.mZ,
                   m[1][0] * v.mX + m[1][1] * v.mY + m[1][2] * v.mZ,
                   m[2][0] * v.mX + m[2][1] * v.mY + m[2][2] * v.mZ);
}

void Matrix3::Translate(float tx, float ty) {
    // The constructor makes this an identity, so only the translation column is set. For example,
    // Translate(5, 2) maps (1, 1) to (6, 3).
    Matrix3 elementary;
    elementary.m[0][2] = tx;
    elementary.m[1][2] = ty;
    *this = Multiply(elementary, *this);
}

void Matrix3::Rotate(float radians) {
    // Computed in double, then rounded to float. With radians = pi/2, the point (1, 0) maps to
    // about (0, -1).
    const float cosine = static_cast<float>(std::cos(static_cast<double>(radians)));
    const float sine = static_cast<float>(std::sin(static_cast<double>(radians)));
    Matrix3 elementary;
    elementary.m[0][0] = cosine;
    elementary.m[0][1] = sine;
    elementary.m[1][0] = -sine;
    elementary.m[1][1] = cosine;
    *this = Multiply(elementary, *this);
}

void Matrix3::Scale(float sx, float sy) {
    Matrix3 elementary;
    elementary.m[0][0] = sx;
    elementary.m[1][1] = sy;
    *this = Multiply(elementary, *this);
}

}  // namespace Lumo
