/*
 * Works out the transforms that take more than a line of arithmetic: rotation, bounding box,
 * product and inverse.
 */
#include "engine/base/AffineTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

AffineTransform AffineTransform::rotationClockwise(float degrees) {
    // A matrix built from cos and sin turns counterclockwise with y up, so the angle is negated:
    // 90 degrees gives b = -1 and c = 1, and (1, 0) lands on (0, -1).
    const double r = -static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const auto cs = static_cast<float>(std::cos(r));
    const auto sn = static_cast<float>(std::sin(r));
    return {cs, sn, -sn, cs, 0, 0};
}

Rect AffineTransform::apply(const Rect& r) const {
    // A rotation can make any corner the outermost one, so all four are transformed.
    const Vec2 p0 = apply(Vec2{r.minX(), r.minY()});
    const Vec2 p1 = apply(Vec2{r.maxX(), r.minY()});
    const Vec2 p2 = apply(Vec2{r.minX(), r.maxY()});
    const Vec2 p3 = apply(Vec2{r.maxX(), r.maxY()});
    const float x0 = std::min({p0.x, p1.x, p2.x, p3.x}), x1 = std::max({p0.x, p1.x, p2.x, p3.x});
    const float y0 = std::min({p0.y, p1.y, p2.y, p3.y}), y1 = std::max({p0.y, p1.y, p2.y, p3.y});
    return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::operator*(const AffineTransform& o) const {
    return {a * o.a + c * o.b,        b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d,        a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

AffineTransform AffineTransform::inverted() const {
    const float det = a * d - b * c;
    // A transform that flattens the plane, such as a scale of 0, has no inverse; identity stands
    // in and avoids dividing by zero.
    if (det == 0.0f) return identity();
    const float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace engine
