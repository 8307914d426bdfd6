#pragma once

#include <vector>

#include "world/toolkit/WorldMath.h"

namespace Lumo {

// A 3D Hermite spline through its control points, evaluated by arc length so
// that equal steps of t cover equal distances along the whole path. A spline
// whose last point equals its first is closed and gets matching end tangents.
class Spline3 {
public:
    // False, and nothing added, for a point closer than 0.01 to the last one.
    bool AddPoint(const Vec3& point);
    // Replaces an existing control point.
    void SetPoint(int index, const Vec3& point);
    void Clear();
    int PointCount() const { return static_cast<int>(mPoints.size()); }
    const Vec3& GetPoint(int index) const { return mPoints[index]; }

    void ComputeTangents();
    // The point at u in 0..1 of the segment from point i to the next one.
    Vec3 EvaluateSegment(int segment, float u) const;
    void BuildLengthTable();
    // The point at the share t of the path's length; t is kept in [0, 0.99999].
    Vec3 Evaluate(float t);

    float TotalLength() const { return mTotalLength; }

private:
    float mTotalLength = 0.0f;
    std::vector<float> mSegmentLengths;
    std::vector<Vec3> mPoints;
    std::vector<Vec3> mTangents;
    bool mAutoTangents = true;
};

}  // namespace Lumo
