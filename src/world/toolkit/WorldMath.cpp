/*
 * Implements the math kit's free functions: quaternion algebra, a cofactor-based 4x4 inverse,
 * matrix products, point and row-vector transforms, and the ease curve. Every matrix is read as
 * m[row * 4 + column]. Transform multiplies the point as a column, while Vec4TimesMatrix4
 * multiplies v as a row. Matrix4Inverse chains Cofactor into Matrix4Determinant and
 * Matrix4Adjugate, then scales with Matrix4Scale.
 */
#include "world/toolkit/WorldMath.h"

#include <cmath>

namespace Lumo {

namespace {
// 2/pi: scaling the sine pieces of the ease curve by this gives them slope 1 where they meet the
// linear middle.
constexpr double kTwoOverPi = 0.6366197546520227;
}  // namespace

LumoVector2 LumoVector2::Normalize(const LumoVector2& v) {
    const float length = Length(v);
    if (length == 0.0f) {
        return v;
    }
    return LumoVector2(v.x / length, v.y / length);
}

float LumoVector2::Length(const LumoVector2& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// With a unit quaternion used for rotation, a * b applies b's rotation first and a's after it.
Quat operator*(const Quat& a, const Quat& b) {
    return Quat(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

Vec3 Matrix4::Transform(const Matrix4& matrix, const Vec3& p) {
    const float* m = matrix.m;
    const float w = m[12] * p.x + m[13] * p.y + m[14] * p.z + m[15];
    const float inverseW = 1.0f / w;
    return Vec3((m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3]) * inverseW,
                (m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7]) * inverseW,
                (m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]) * inverseW);
}

bool FRect::Contains(const FRect& r, const LumoVector2& p) {
    return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}

bool FRect::Overlaps(const FRect& a, const FRect& b) {
    return a.x < b.x + b.width && a.y < b.y + b.height && a.x + a.width > b.x &&
           a.y + a.height > b.y;
}

Vec3 CrossZAxis(const Vec3& v) {
    return Vec3(-v.y, v.x, 0.0f);
}

float HeadingAngle(const Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.z * v.z);
    if (length <= 1e-6f) {
        return 0.0f;
    }
    // acos gives 0..pi from the z part and the sign of x picks the side: (1, 0, 0) gives pi/2,
    // (-1, 0, 0) gives -pi/2 and (0, 0, -1) gives pi.
    const float angle = std::acos(v.z / length);
    return v.x < 0.0f ? -angle : angle;
}

Quat QuatFromAxisAngle(const Vec3& axis, float angle) {
    // The axis is used as given, so only a unit axis yields a unit quaternion.
    const float s = std::sin(angle * 0.5f);
    return Quat(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

void QuatToAxisAngle(const Quat& q, float& angle, Vec3& axis) {
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z;
    // A vector part this small has no usable direction.
    if (lengthSquared > 1e-8f) {
        // Clamping keeps acos defined when rounding pushes a near-unit quaternion's w just past
        // ±1.
        const float w = q.w > 1.0f ? 1.0f : (q.w < -1.0f ? -1.0f : q.w);
        angle = 2.0f * std::acos(w);
        const float length = std::sqrt(lengthSquared);
        axis = Vec3(q.x / length, q.y / length, q.z / length);
    } else {
        angle = 0.0f;
        axis = Vec3(1.0f, 0.0f, 0.0f);
    }
}

Quat QuatInverse(const Quat& q) {
    // For a unit quaternion n is 1, and the result is the plain conjugate.
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (n > 0.0f) {
        return Quat(-q.x / n, -q.y / n, -q.z / n, q.w / n);
    }
    return Quat(0.0f, 0.0f, 0.0f, 0.0f);
}

Vec3 QuatRotateVector(const Quat& q, const Vec3& v) {
    const Vec3 u(q.x, q.y, q.z);
    auto cross = [](const Vec3& a, const Vec3& b) {
        return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    };
    // v + 2w (u × v) + 2 u × (u × v) rotates v by a unit q without building a matrix.
    const Vec3 uv = cross(u, v);
    const Vec3 uuv = cross(u, uv);
    return v + uv * (2.0f * q.w) + uuv * 2.0f;
}

Quat QuatSlerp(const Quat& from, Quat to, float t) {
    float c = from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w;
    // q and -q are the same rotation; flipping to makes the dot product non-negative, so the path
    // takes the shorter arc.
    if (c < 0.0f) {
        c = -c;
        to = Quat(-to.x, -to.y, -to.z, -to.w);
    }
    float wFrom = 1.0f - t;
    float wTo = t;
    // Nearly equal quaternions have sin(a) near zero, so they keep the linear weights instead of
    // dividing by it.
    if (1.0f - c > 1e-6f) {
        const float a = std::acos(c);
        const float sinA = std::sin(a);
        wFrom = std::sin((1.0f - t) * a) / sinA;
        wTo = std::sin(t * a) / sinA;
    }
    return Quat(from.x * wFrom + to.x * wTo, from.y * wFrom + to.y * wTo,
                from.z * wFrom + to.z * wTo, from.w * wFrom + to.w * wTo);
}

float QuatNormalize(Quat& q) {
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (lengthSquared <= 0.0f) {
        q = Quat::Identity();
        return 0.0f;
    }
    const float length = std::sqrt(lengthSquared);
    q = Quat(q.x / length, q.y / length, q.z / length, q.w / length);
    return lengthSquared;
}

Matrix4 Matrix4Init(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                    float m8, float m9, float m10, float m11, float m12, float m13, float m14,
                    float m15) {
    Matrix4 r;
    const float values[16] = {m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15};
    for (int i = 0; i < 16; ++i) {
        r.m[i] = values[i];
    }
    return r;
}

float Matrix4Minor(const Matrix4& matrix, int r0, int r1, int r2, int c0, int c1, int c2) {
    auto at = [&matrix](int row, int column) { return matrix.m[row * 4 + column]; };
    // Expands the 3x3 determinant along its first chosen row.
    return at(r0, c0) * (at(r1, c1) * at(r2, c2) - at(r2, c1) * at(r1, c2)) -
           at(r0, c1) * (at(r1, c0) * at(r2, c2) - at(r2, c0) * at(r1, c2)) +
           at(r0, c2) * (at(r1, c0) * at(r2, c1) - at(r2, c0) * at(r1, c1));
}

namespace {

// The signed minor without the given row and column.
float Cofactor(const Matrix4& m, int row, int column) {
    int rows[3];
    int columns[3];
    // Collects the three rows and three columns that remain once the given row and column are left
    // out; r and c advance independently.
    for (int i = 0, r = 0, c = 0; i < 4; ++i) {
        if (i != row) {
            rows[r++] = i;
        }
        if (i != column) {
            columns[c++] = i;
        }
    }
    const float minor =
        Matrix4Minor(m, rows[0], rows[1], rows[2], columns[0], columns[1], columns[2]);
    // The sign is (-1)^(row + column).
    return (row + column) % 2 == 0 ? minor : -minor;
}

}  // namespace

Matrix4 Matrix4Adjugate(const Matrix4& m) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The indices are swapped because the adjugate is the transposed cofactor matrix.
            r.m[i * 4 + j] = Cofactor(m, j, i);
        }
    }
    return r;
}

float Matrix4Determinant(const Matrix4& m) {
    float sum = 0.0f;
    for (int j = 0; j < 4; ++j) {
        // Laplace expansion along row 0.
        sum += m.m[j] * Cofactor(m, 0, j);
    }
    return sum;
}

Matrix4 Matrix4Scale(const Matrix4& m, float factor) {
    Matrix4 r;
    for (int i = 0; i < 16; ++i) {
        r.m[i] = m.m[i] * factor;
    }
    return r;
}

Matrix4 Matrix4Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[i * 4 + k] * b.m[k * 4 + j];
            }
            r.m[i * 4 + j] = sum;
        }
    }
    return r;
}

bool Matrix4Inverse(const Matrix4& m, Matrix4& out) {
    const float determinant = Matrix4Determinant(m);
    // isfinite also rejects a determinant that overflowed to infinity or became NaN, whose
    // reciprocal would be 0 or NaN.
    if (determinant == 0.0f || !std::isfinite(determinant)) {
        return false;
    }
    out = Matrix4Scale(Matrix4Adjugate(m), 1.0f / determinant);
    return true;
}

Vec4 Vec4TimesMatrix4(const Vec4& v, const Matrix4& matrix) {
    const float* m = matrix.m;
    Vec4 r;
    // Each output is v dotted with one column of m.
    r.x = v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12];
    r.y = v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13];
    r.z = v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14];
    r.w = v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15];
    return r;
}

float EaseInLinearOut(float t, float a, float b) {
    // g is the value reached at t = a, and h is the unscaled value at t = 1; dividing every piece
    // by h maps the end to 1.
    const float g = static_cast<float>(2.0 * a / kPi);
    const float h = g + (b - a) + static_cast<float>(2.0 * (1.0 - b) / kPi);
    // With a = 0.25 and b = 0.75, g ≈ 0.159 and h ≈ 0.818, so t = 0.5 on the linear part gives
    // (0.159 + 0.25) / 0.818 ≈ 0.5.
    if (t < a) {
        return static_cast<float>((std::sin(t / a * kPi / 2.0f - kPi / 2.0f) + 1.0f) * a *
                                  kTwoOverPi) /
               h;
    }
    if (t < b) {
        return (g + t - a) / h;
    }
    return static_cast<float>(
               std::sin((t - b) / (1.0f - b) * kPi / 2.0f) * (1.0f - b) * kTwoOverPi + g + b - a) /
           h;
}

}  // namespace Lumo
