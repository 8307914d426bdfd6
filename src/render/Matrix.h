#pragma once

namespace Lumo {

struct Vector2 {
    float mX = 0;
    float mY = 0;

    Vector2() = default;
    Vector2(float x, float y) : mX(x), mY(y) {}
};

struct Vector3 {
    float mX = 0;
    float mY = 0;
    float mZ = 0;

    Vector3() = default;
    Vector3(float x, float y, float z) : mX(x), mY(y), mZ(z) {}
};

// 3x3 float matrix acting on column vectors: (x, y) maps to
// (m[0][0] x + m[0][1] y + m[0][2], m[1][0] x + m[1][1] y + m[1][2]).
// Matrices built by the transform operations keep the last row 0, 0, 1.
class Matrix3 {
public:
    float m[3][3];

    Matrix3() { LoadIdentity(); }

    void LoadIdentity();

    // left x right; every partial sum is rounded to a float, accumulated in
    // column order, so results are the same on every compiler.
    static Matrix3 Multiply(const Matrix3& left, const Matrix3& right);

    Vector2 TransformPoint(const Vector2& point) const;
    Vector3 TransformVector(const Vector3& vector) const;

    // Each replaces this matrix by (elementary x this): the new operation acts
    // after everything the matrix already does.
    void Translate(float tx, float ty);
    // Positive angles turn the x axis towards negative y (upwards on screen).
    void Rotate(float radians);
    void Scale(float sx, float sy);
};

}  // namespace Lumo
