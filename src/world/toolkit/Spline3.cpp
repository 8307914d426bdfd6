/*
 * Holds control points with central-difference tangents and evaluates them as cubic Hermite
 * segments. AddPoint and SetPoint recompute all tangents while mAutoTangents is set.
 * BuildLengthTable measures each segment by short chords, and Evaluate uses those lengths to turn
 * a share of the whole path into a segment and a local u. Evaluate builds the table only while the
 * stored total is zero, and Clear sets it back to zero.
 */
#include "world/toolkit/Spline3.h"

#include <cmath>

namespace Lumo {

namespace {

float Distance(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

bool SamePoint(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The Hermite basis in rows.
const Matrix4 kHermiteBasis = Matrix4Init(2, -2, 1, 1, -3, 3, -2, -1, 0, 0, 1, 0, 1, 0, 0, 0);

}  // namespace

bool Spline3::AddPoint(const Vec3& point) {
    // Only the last point is checked, so a point may repeat an earlier one; a closed spline ends
    // on its first point this way.
    if (!mPoints.empty() && Distance(point, mPoints.back()) < 0.01f) {
        return false;
    }
    mPoints.push_back(point);
    if (mAutoTangents) {
        ComputeTangents();
    }
    return true;
}

void Spline3::SetPoint(int index, const Vec3& point) {
    mPoints[index] = point;
    if (mAutoTangents) {
        ComputeTangents();
    }
}

void Spline3::Clear() {
    mPoints.clear();
    mTangents.clear();
    mTotalLength = 0.0f;
}

void Spline3::ComputeTangents() {
    const size_t n = mPoints.size();
    if (n < 2) {
        return;
    }
    // Exact equality: a last point that only nearly matches the first leaves the spline open, with
    // one-sided end tangents.
    const bool closed = SamePoint(mPoints.front(), mPoints.back());
    mTangents.resize(n);
    // In a closed spline point n-1 repeats point 0, so the neighbour before the shared end is
    // point n-2.
    mTangents[0] = closed ? (mPoints[1] - mPoints[n - 2]) * 0.5f : (mPoints[1] - mPoints[0]) * 0.5f;
    for (size_t i = 1; i + 1 < n; ++i) {
        mTangents[i] = (mPoints[i + 1] - mPoints[i - 1]) * 0.5f;
    }
    mTangents[n - 1] = closed ? mTangents[0] : (mPoints[n - 1] - mPoints[n - 2]) * 0.5f;
}

Vec3 Spline3::EvaluateSegment(int i, float u) const {
    const int n = PointCount();
    if (i < 0 || i >= n) {
        return Vec3();
    }
    // The last point's segment wraps to point 0; with a single point i equals j and that point
    // comes back.
    const int j = i + 1 < n ? i + 1 : 0;
    if (i == j || u <= 0.0f) {
        return mPoints[i];
    }
    if (u >= 1.0f) {
        return mPoints[j];
    }
    // The row (u³, u², u, 1) times the basis gives the four Hermite weights; at u = 0.5 they are
    // 0.5, 0.5, 0.125 and -0.125.
    Vec4 powers;
    powers.x = u * u * u;
    powers.y = u * u;
    powers.z = u;
    powers.w = 1.0f;
    const Vec4 weights = Vec4TimesMatrix4(powers, kHermiteBasis);
    const Vec3& pi = mPoints[i];
    const Vec3& pj = mPoints[j];
    // Missing tangents count as zero, which still gives a smooth blend between the two points.
    const Vec3 ti = i < static_cast<int>(mTangents.size()) ? mTangents[i] : Vec3();
    const Vec3 tj = j < static_cast<int>(mTangents.size()) ? mTangents[j] : Vec3();
    return pi * weights.x + pj * weights.y + ti * weights.z + tj * weights.w;
}

void Spline3::BuildLengthTable() {
    mSegmentLengths.clear();
    mTotalLength = 0.0f;
    // Only segments between consecutive points are measured; the wrapping segment from the last
    // point never is.
    for (int i = 0; i + 1 < PointCount(); ++i) {
        Vec3 previous = EvaluateSegment(i, 0.0f);
        float length = 0.0f;
        // About 1000 chords per segment; the sum stops near u = 0.999.
        for (float u = 0.0f; u < 1.0f; u += 0.001f) {
            const Vec3 point = EvaluateSegment(i, u);
            length += Distance(point, previous);
            previous = point;
        }
        mSegmentLengths.push_back(length);
        mTotalLength += length;
    }
}

Vec3 Spline3::Evaluate(float t) {
    if (t < 0.0f) {
        t = 0.0f;
    } else if (t >= 1.0f) {
        // Keeping t below 1 keeps it inside the last segment's share, so the loop below finds a
        // segment.
        t = 0.99999f;
    }
    if (mTotalLength <= 1e-6f) {
        BuildLengthTable();
    }
    if (mTotalLength <= 1e-6f) {
        return Vec3();
    }
    float start = 0.0f;
    for (size_t i = 0; i < mSegmentLengths.size(); ++i) {
        // With lengths 3 and 1 and t = 0.8, the first share is 0.75, and the second segment is
        // used at u = (0.8 - 0.75) / 0.25 = 0.2.
        const float share = mSegmentLengths[i] / mTotalLength;
        if (t < start + share) {
            return EvaluateSegment(static_cast<int>(i), (t - start) / share);
        }
        start += share;
    }
    return Vec3();
}

}  // namespace Lumo
