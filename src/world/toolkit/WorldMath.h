#pragma once

// The world's small math kit: 2D and 3D vectors, quaternions (x, y, z, w with
// Hamilton products), row-major 4x4 matrices, the float rectangle and the
// easing curve of the node animations. Single precision throughout.
namespace Lumo {

constexpr float kPi = 3.1415927f;
// Fades, scales and alphas this close to 0 or 1 have reached it.
constexpr float kTiny = 1e-6f;
constexpr float kFull = 0.999999f;

struct LumoVector2 {
    float x = 0.0f;
    float y = 0.0f;

    LumoVector2() = default;
    LumoVector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    LumoVector2 operator+(const LumoVector2& o) const { return LumoVector2(x + o.x, y + o.y); }
    LumoVector2 operator-(const LumoVector2& o) const { return LumoVector2(x - o.x, y - o.y); }
    LumoVector2 operator*(float f) const { return LumoVector2(x * f, y * f); }

    // v divided by its length; v itself when the length is 0.
    static LumoVector2 Normalize(const LumoVector2& v);
    static float Length(const LumoVector2& v);
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec3() = default;
    Vec3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}
    Vec3 operator+(const Vec3& o) const { return Vec3(x + o.x, y + o.y, z + o.z); }
    Vec3 operator-(const Vec3& o) const { return Vec3(x - o.x, y - o.y, z - o.z); }
    Vec3 operator*(float f) const { return Vec3(x * f, y * f, z * f); }
};

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    Quat() = default;
    Quat(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}
    static Quat Identity() { return Quat(); }
};

// Hamilton product a b.
Quat operator*(const Quat& a, const Quat& b);

// Sixteen floats in rows: m[0..3] the first row, m[12..15] the last.
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // The column point (x, y, z, 1) times the matrix from the right, divided
    // by w = m12 x + m13 y + m14 z + m15.
    static Vec3 Transform(const Matrix4& matrix, const Vec3& point);
};

struct FRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // Left and top edges inside, right and bottom edges outside.
    static bool Contains(const FRect& rect, const LumoVector2& point);
    // Whether the two share some area; rectangles that only touch do not.
    static bool Overlaps(const FRect& a, const FRect& b);
};

// The cross product of the z axis with v: (-v.y, v.x, 0).
Vec3 CrossZAxis(const Vec3& v);

// In the scene's plane (a 2D point (x, y) held as (y, 0, x)): the angle of
// the 2D vector from the 2D x axis towards the 2D y axis, in (-pi, pi]; 0 for
// a vector without length in that plane.
float HeadingAngle(const Vec3& v);

Quat QuatFromAxisAngle(const Vec3& axis, float angle);
// Angle 0 and axis (1, 0, 0) for a rotation without a vector part.
void QuatToAxisAngle(const Quat& q, float& angle, Vec3& axis);
// The conjugate over the squared length; zero for the zero quaternion.
Quat QuatInverse(const Quat& q);
Vec3 QuatRotateVector(const Quat& q, const Vec3& v);
// The shorter way; not normalised.
Quat QuatSlerp(const Quat& from, Quat to, float t);
// Divides q by its length and answers the squared length it had. A zero
// quaternion has no direction and becomes the identity (answer 0).
float QuatNormalize(Quat& q);

Matrix4 Matrix4Init(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                    float m8, float m9, float m10, float m11, float m12, float m13, float m14,
                    float m15);
// Determinant of the 3x3 submatrix of the given rows and columns.
float Matrix4Minor(const Matrix4& m, int r0, int r1, int r2, int c0, int c1, int c2);
Matrix4 Matrix4Adjugate(const Matrix4& m);
float Matrix4Determinant(const Matrix4& m);
Matrix4 Matrix4Scale(const Matrix4& m, float factor);
Matrix4 Matrix4Multiply(const Matrix4& a, const Matrix4& b);
// The inverse as adjugate / determinant; false, with out untouched, for a
// singular matrix instead of a division by zero.
bool Matrix4Inverse(const Matrix4& m, Matrix4& out);
// The row vector v times m.
Vec4 Vec4TimesMatrix4(const Vec4& v, const Matrix4& m);

// 0 at t = 0 and 1 at t = 1: a sine-shaped acceleration up to a, constant
// speed from a to b, a sine-shaped deceleration from b to 1 (0 < a < b < 1).
float EaseInLinearOut(float t, float a, float b);

}  // namespace Lumo
