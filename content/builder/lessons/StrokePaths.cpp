/*
 * Samples strokes into polylines and measures them. Ovals and arcs share one sampler, splines are
 * evaluated segment by segment, and polyline strokes pass through unchanged. The length function
 * reuses the same samplers, so its results are sums of chords.
 */
#include "content/builder/lessons/StrokePaths.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

constexpr double kTwoPi = 6.283185307179586;

Polyline ovalPath(Point centre, Point radii, double fromPhase, double turns) {
    // Fine enough that the chord error stays far below a pixel.
    const double circumference = kTwoPi * std::max(radii.x, radii.y);
    // Chords are about 2 points long: a full turn at radius 50 is 314.2 round, so 158 steps. Short
    // arcs still get 16.
    const int steps = std::max(16, static_cast<int>(std::ceil(circumference * turns / 2.0)));
    Polyline out;
    out.reserve(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        // Phases are fractions of a turn. The loop includes both ends, so a full turn repeats its
        // first point and closes.
        double u = fromPhase - turns * i / steps;  // the pen turns clockwise
        out.push_back({centre.x + radii.x * std::cos(kTwoPi * u), centre.y + radii.y * std::sin(kTwoPi * u)});
    }
    return out;
}

}  // namespace

Point splinePoint(const std::vector<Point>& c, int p, double u) {
    const int n = static_cast<int>(c.size());
    // Clamping repeats the end points as missing neighbours; it needs at least one control point.
    auto at = [&](int i) { return c[static_cast<std::size_t>(std::clamp(i, 0, n - 1))]; };
    const double s = 0.5;  // (1 - tension) / 2 with tension 0
    const double u2 = u * u, u3 = u2 * u;
    // The four weights sum to 1. At u = 0 only b2 is 1 and at u = 1 only b3, so the curve passes
    // through its control points.
    const double b1 = s * (-u3 + 2 * u2 - u);
    const double b2 = s * (-u3 + u2) + (2 * u3 - 3 * u2 + 1);
    const double b3 = s * (u3 - 2 * u2 + u) + (-2 * u3 + 3 * u2);
    const double b4 = s * (u3 - u2);
    Point a = at(p - 1), b = at(p), d = at(p + 1), e = at(p + 2);
    return {a.x * b1 + b.x * b2 + d.x * b3 + e.x * b4, a.y * b1 + b.y * b2 + d.y * b3 + e.y * b4};
}

std::vector<Polyline> strokePaths(const Stroke& s, double arcTrimSeconds) {
    std::vector<Polyline> out;
    switch (s.type) {
    case StrokeType::Oval:
        for (Point r : s.points) out.push_back(ovalPath(s.centre, r, s.angle, 1.0));
        break;
    case StrokeType::Arc: {
        // One turn takes s.time: with time 4, endTime 3 and a trim of 1, half a turn is drawn. A
        // trim beyond endTime gives zero turns.
        const double turns = std::max(0.0, (s.endTime - arcTrimSeconds) / s.time);
        for (Point r : s.points) out.push_back(ovalPath(s.centre, r, s.angle, std::min(1.0, turns)));
        break;
    }
    case StrokeType::Polyline:
        out.push_back(s.points);
        break;
    case StrokeType::Spline: {
        Polyline line;
        const int segments = static_cast<int>(s.points.size()) - 1;
        for (int p = 0; p < segments; ++p) {
            const double len = std::hypot(s.points[p + 1].x - s.points[p].x, s.points[p + 1].y - s.points[p].y);
            const int steps = std::max(8, static_cast<int>(std::ceil(len / 2.0)));
            // Later segments skip i = 0, which would duplicate the previous segment's last point.
            for (int i = (p == 0 ? 0 : 1); i <= steps; ++i)
                line.push_back(splinePoint(s.points, p, static_cast<double>(i) / steps));
        }
        out.push_back(std::move(line));
        break;
    }
    }
    return out;
}

double unitLength(const Stroke& s) {
    auto length = [](const Polyline& l) {
        double total = 0;
        for (std::size_t i = 1; i < l.size(); ++i) total += std::hypot(l[i].x - l[i - 1].x, l[i].y - l[i - 1].y);
        return total;
    };
    switch (s.type) {
    case StrokeType::Oval:
    case StrokeType::Arc: {
        double longest = 0;  // one full turn of the largest oval
        // An arc also counts as a full turn here, whatever its endTime, because its time is that
        // of one turn.
        for (Point r : s.points) longest = std::max(longest, length(ovalPath(s.centre, r, 0.0, 1.0)));
        return longest;
    }
    case StrokeType::Polyline:
        // Vertices (0, 0), (30, 0), (30, 10) give 40 / 2 = 20.
        return s.points.size() > 1 ? length(s.points) / static_cast<double>(s.points.size() - 1) : 0.0;
    case StrokeType::Spline:
        // front() is valid even without points, since the spline case pushes exactly one polyline.
        return length(strokePaths(s, 0.0).front());
    }
    return 0.0;
}

}  // namespace content
