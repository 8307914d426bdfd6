/*
 * Builds shapes as signed distance functions: a Shape maps a point to its distance from the
 * outline, negative inside and positive outside. Primitives capture their parameters in closures.
 * Union, Intersect, Subtract, Grow and Rotated wrap existing closures, so nothing is sampled until
 * a point is asked for. The file also supplies seeded integer hashing, smoothed value noise with
 * fractal sums, a small deterministic dice, and paints that colour a point from its position and
 * signed distance. Shaded lights a shape from its own distance gradient.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>

namespace SampleData {

namespace {


float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// t receives the clamped projection of p onto ab, 0 at a and 1 at b, and a zero-length segment
// gives t=0. For example, p=(1,1), a=(0,0), b=(2,0) gives t=0.5 and distance 1.
float SegmentDistance(Point p, Point a, Point b, float& t) {
    const float px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
    const float len2 = bx * bx + by * by;
    t = len2 > 0 ? std::clamp((px * bx + py * by) / len2, 0.0f, 1.0f) : 0.0f;
    return Length(px - bx * t, py - by * t);
}

}  // namespace

Shape Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return Length(x - cx, y - cy) - r; };
}

// Gives an approximate distance. k is 1 on the ellipse, and scaling by the smaller radius keeps
// values from overstating distance. For example, rx=4, ry=2 at (6,0) gives k=1.5 and result 1,
// against a true distance of 2.
Shape Ellipse(float cx, float cy, float rx, float ry) {
    const float m = std::min(rx, ry);
    return [=](float x, float y) {
        const float k = Length((x - cx) / rx, (y - cy) / ry);
        return (k - 1.0f) * m;
    };
}

// The radius is capped at half the shorter side, and hx, hy are the half-sizes of the
// straight-edged core. For example, w=100, h=40, radius 26 gives r=20, hx=30, hy=0, so the short
// ends are fully round.
Shape RoundBox(float x0, float y0, float w, float h, float radius) {
    const float cx = x0 + w * 0.5f, cy = y0 + h * 0.5f;
    const float r = std::min(radius, std::min(w, h) * 0.5f);
    const float hx = w * 0.5f - r, hy = h * 0.5f - r;
    return [=](float x, float y) {
        const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
               r;
    };
}

// The radius blends from ra at a to rb at b by the projection parameter, which tapers the capsule.
Shape Capsule(Point a, Point b, float ra, float rb) {
    return [=](float x, float y) {
        float t = 0;
        const float d = SegmentDistance({x, y}, a, b, t);
        return d - (ra + (rb - ra) * t);
    };
}

Shape Polygon(std::vector<Point> points) {
    return [pts = std::move(points)](float x, float y) {
        float best = 1e9f;
        bool inside = false;
        // j starts at the last point, so the closing edge from the last point back to the first is
        // included.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            float t = 0;
            best = std::min(best, SegmentDistance({x, y}, pts[j], pts[i], t));
            const Point& a = pts[i];
            const Point& b = pts[j];
            // This counts edges that a ray towards +x crosses; an odd count means inside. The
            // first condition requires a.y != b.y, so the division never divides by zero.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
                inside = !inside;
            }
        }
        return inside ? -best : best;
    };
}

Shape Star(float cx, float cy, float outer, float inner, int points, float turn) {
    std::vector<Point> pts;
    // Vertices alternate between the outer and inner radius, 2*points in all, evenly spaced in
    // angle.
    for (int i = 0; i < points * 2; ++i) {
        const float r = (i % 2 == 0) ? outer : inner;
        const float a = (turn - 0.25f) * kTurn + i * kTurn / (points * 2);
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Polygon(std::move(pts));
}

Shape Heart(float cx, float cy, float size) {
    const float r = size * 0.3f;
    Shape lobes =
        Union(Circle(cx - r * 0.95f, cy - r * 0.55f, r), Circle(cx + r * 0.95f, cy - r * 0.55f, r));
    Shape point = Polygon(
        {{cx - r * 1.85f, cy - r * 0.2f}, {cx + r * 1.85f, cy - r * 0.2f}, {cx, cy + size * 0.5f}});
    return Grow(Union(lobes, point), -0.5f);
}

// r is the radius of the circle through both blade ends that bulges w past the midrib. For
// example, length 20 and width 8 give r=(100+16)/8=14.5 and off=10.5.
Shape LeafBlade(Point base, Point tip, float width) {
    // A vesica: the overlap of two circles whose centres sit on either side of
    // the midrib, so the blade is pointed at both ends.
    const float dx = tip.x - base.x, dy = tip.y - base.y;
    const float len = Length(dx, dy);
    const float half = len * 0.5f, w = width * 0.5f;
    const float r = (half * half + w * w) / (2 * w);
    const float mx = (base.x + tip.x) * 0.5f, my = (base.y + tip.y) * 0.5f;
    const float nx = -dy / len, ny = dx / len;
    const float off = r - w;
    return Intersect(Circle(mx + nx * off, my + ny * off, r),
                     Circle(mx - nx * off, my - ny * off, r));
}

Shape Curve(const std::vector<Point>& points, float r0, float r1) {
    // Samples a chain of quadratic pieces through the midpoints of the control
    // polygon and joins the samples with capsules of tapering thickness.
    std::vector<Point> samples;
    // Two points become one tapered segment; one point becomes a circle of radius r0.
    if (points.size() < 3) {
        samples = points;
    } else {
        samples.push_back(points[0]);
        for (size_t i = 1; i + 1 < points.size(); ++i) {
            // The first piece starts at the first point and the last ends at the last point. Inner
            // pieces run between midpoints so neighbours meet smoothly. For example, 4 points give
            // 1+2*5=11 samples.
            const Point a = i == 1 ? points[0]
                                   : Point{(points[i - 1].x + points[i].x) / 2,
                                           (points[i - 1].y + points[i].y) / 2};
            const Point c = i + 2 == points.size() ? points[i + 1]
                                                   : Point{(points[i].x + points[i + 1].x) / 2,
                                                           (points[i].y + points[i + 1].y) / 2};
            for (int s = 1; s <= 5; ++s) {
                const float t = s / 5.0f, u = 1 - t;
                samples.push_back({u * u * a.x + 2 * u * t * points[i].x + t * t * c.x,
                                   u * u * a.y + 2 * u * t * points[i].y + t * t * c.y});
            }
        }
    }
    // One closure walks all segments: far cheaper than a chain of unions.
    return [samples, r0, r1](float x, float y) {
        const size_t n = samples.size();
        if (n == 1) {
            return Length(x - samples[0].x, y - samples[0].y) - r0;
        }
        float best = 1e9f;
        for (size_t i = 0; i + 1 < n; ++i) {
            float t = 0;
            const float d = SegmentDistance({x, y}, samples[i], samples[i + 1], t);
            // along counts progress by sample index, not arc length, so the taper ignores segment
            // lengths.
            const float along = (i + t) / (n - 1);
            best = std::min(best, d - (r0 + (r1 - r0) * along));
        }
        return best;
    };
}

Shape Union(Shape a, Shape b) {
    return [a, b](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Shape Intersect(Shape a, Shape b) {
    return [a, b](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

// Negating b turns its outside into the inside that is kept.
Shape Subtract(Shape a, Shape b) {
    return [a, b](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

// A positive by moves the outline outwards and a negative one shrinks it.
Shape Grow(Shape a, float by) {
    return [a, by](float x, float y) { return a(x, y) - by; };
}

// Rotates the shape by turning the query point the opposite way about (cx, cy).
Shape Rotated(Shape a, float cx, float cy, float turns) {
    const float c = std::cos(-turns * kTurn), s = std::sin(-turns * kTurn);
    return [=](float x, float y) {
        const float px = x - cx, py = y - cy;
        return a(cx + px * c - py * s, cy + px * s + py * c);
    };
}

uint32_t HashName(const std::string& name) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : name) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

// Mixes three integers into a spread 32-bit value; ValueNoise calls it once per lattice corner.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t h =
        a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Hashes each lattice corner to [0,1] and blends the corners with smoothstep weights, so the
// result stays in [0,1]. Passing through int32 lets negative cells wrap to distinct unsigned
// indices.
float ValueNoise(float x, float y, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<uint32_t>(static_cast<int32_t>(fx));
    const auto iy = static_cast<uint32_t>(static_cast<int32_t>(fy));
    const float tx = x - fx, ty = y - fy;
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const auto v = [&](uint32_t dx, uint32_t dy) {
        return (Hash(ix + dx, iy + dy, seed) & 0xFFFF) / 65535.0f;
    };
    const float top = v(0, 0) + (v(1, 0) - v(0, 0)) * sx;
    const float bottom = v(0, 1) + (v(1, 1) - v(0, 1)) * sx;
    return top + (bottom - top) * sy;
}

// Each octave has its own seed, about double the frequency and half the weight. Dividing by the
// weight total keeps the result in [0,1]; for example, 3 octaves weigh 0.5+0.25+0.125=0.875.
float Fbm(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amplitude = 0.5f, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += ValueNoise(x, y, seed + i * 101u) * amplitude;
        total += amplitude;
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum / total;
}

float Dice::Next() {
    // Lehmer step modulo 2^31-1. A state of 0 stays 0, so every call then returns 0.
    mState = static_cast<uint32_t>((static_cast<uint64_t>(mState) * 48271u) % 2147483647u);
    // The low 24 bits divided by 2^24 give a value in [0,1).
    return (mState & 0xFFFFFF) / 16777216.0f;
}

int Dice::Int(int lo, int hi) {
    // The range is inclusive. For example, Int(1,6) with Next()=0.99 gives 1+int(5.94)=6.
    return std::min(hi, lo + static_cast<int>(Next() * (hi - lo + 1)));
}

namespace {

// The colour of the flat top of a shaded shape (normal towards the viewer).
Rgba FlatShade(const Rgba& base, float gloss) {
    // Equals Shaded with zero tilt: the normal is (0,0,1), so diffuse is lz, and
    // light=0.42+0.8*0.572≈0.878 darkens by about 0.12.
    const float lz = 0.572f, hz = lz + 1.0f,
                hl = std::sqrt(0.477f * 0.477f + 0.667f * 0.667f + hz * hz);
    const float light = 0.42f + 0.8f * lz;
    Rgba c = light > 1 ? Lighten(base, (light - 1) * 1.2f) : Lighten(base, light - 1);
    c = Lighten(c, gloss * std::pow(hz / hl, 24.0f));
    c.a = base.a;
    return c;
}

}  // namespace

Paint Shaded(const Shape& shape, Rgba base, float bevel, float gloss) {
    return [shape, base, bevel, gloss](float x, float y, float d) {
        // Deeper inside than the bevel the surface is flat: no gradient needed.
        if (-d >= bevel) {
            return FlatShade(base, gloss);
        }
        // Central differences one pixel wide give the outward direction of the distance field.
        const float gx = shape(x + 0.5f, y) - shape(x - 0.5f, y);
        const float gy = shape(x, y + 0.5f) - shape(x, y - 0.5f);
        const float g = std::max(1e-4f, Length(gx, gy));
        // Circular profile: vertical at the edge, flat `bevel` pixels inside.
        const float u = 1.0f - std::clamp(-d / std::max(bevel, 0.5f), 0.0f, 1.0f);
        const float tilt = u * 0.92f;
        const float nx = gx / g * tilt, ny = gy / g * tilt;
        const float nz = std::sqrt(std::max(0.0f, 1 - tilt * tilt));
        const float lx = -0.477f, ly = -0.667f, lz = 0.572f;
        const float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
        float light = 0.42f + 0.8f * diffuse;
        // Light above 1 brightens with a gain of 1.2; light below 1 darkens by the shortfall.
        Rgba c = light > 1 ? Lighten(base, (light - 1) * 1.2f) : Lighten(base, light - 1);
        // Specular highlight along the half vector between light and viewer.
        const float hx = lx, hy = ly, hz = lz + 1.0f;
        const float hl = Length(Length(hx, hy), hz);
        const float highlight = std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl);
        c = Lighten(c, gloss * std::pow(highlight, 24.0f));
        c.a = base.a;
        return c;
    };
}

Paint VerticalGradient(float y0, float y1, Rgba top, Rgba bottom) {
    return [=](float, float y, float) { return Mix(top, bottom, (y - y0) / (y1 - y0)); };
}

// The mix factor is the distance from the centre as a fraction of r.
Paint RadialGradient(float cx, float cy, float r, Rgba inner, Rgba outer) {
    return [=](float x, float y, float) { return Mix(inner, outer, Length(x - cx, y - cy) / r); };
}

}  // namespace SampleData
