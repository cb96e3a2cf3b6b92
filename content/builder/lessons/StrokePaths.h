// The exact shape of each stroke, as the pen's actions travel it, as fine polylines in
// picture space. The images and the checkpoints are made from these.
#pragma once

#include <vector>

#include "content/builder/lessons/Lesson.h"

namespace content {

using Polyline = std::vector<Point>;

// One polyline per pen unit that draws without lifting: one per oval or arc turn, one
// for a polyline stroke, one for a spline. `arcTrimSeconds` shortens every arc by that
// much pen time, so that an image never reaches past where a cut-off can stop the pen.
std::vector<Polyline> strokePaths(const Stroke& stroke, double arcTrimSeconds);

// A point of the cardinal spline through `controls` with tension 0 at segment `p`,
// local fraction `u` (indices clamped to the ends), as the spline action computes it.
Point splinePoint(const std::vector<Point>& controls, int p, double u);

// The path length that one unit of `time` covers: a full turn of the largest oval (ovals
// and arcs), the mean segment (polylines), the whole curve (splines).
double unitLength(const Stroke& stroke);

}  // namespace content
