// CardinalSplineMove: moves the target through a list of control points (parent
// coordinates) along a cardinal spline, in the given time.
//
// The duration is shared equally among the stretches between neighbouring control
// points (segmentShare() = 1 / (count - 1)). At fraction t the stretch is
// p = floor(t / share) and the local fraction u = (t - share * p) / share (t = 1: the
// last point, u = 1); the position is cardinalSplinePoint() of the points p-1..p+2,
// indices clamped to the list. Tension 0 is the Catmull-Rom spline, which passes through
// every control point. Outside movement of the node is carried along: it is added up in
// accumulatedOffset_ and added to every later spline point.
//
// Subclasses (the game's drawing spline) may override update() and use the protected
// state and helpers; updatePosition() is the hook that places the node.
// A single control point holds the node there; an empty list fails creation (null).
#pragma once

#include <vector>

#include "engine/actions/IntervalAction.h"
#include "engine/base/Geometry.h"

namespace engine {

class CardinalSplineMove : public IntervalAction {
public:
    static CardinalSplineMove* create(float duration, std::vector<Vec2> points, float tension);

    // The cardinal-spline point between p1 and p2 at local fraction u (0..1):
    // s = (1 - tension) / 2 and the usual four cubic weights.
    static Vec2 cardinalSplinePoint(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float tension, float u);

    // Segment share, previous position := the target's position, offset := (0, 0).
    void startWithTarget(Node* target) override;
    void update(float t) override;
    CardinalSplineMove* clone() const override;
    // The same spline run backwards (the control points reversed).
    CardinalSplineMove* reverse() const override;

    const std::vector<Vec2>& controlPoints() const { return points_; }
    float tension() const { return tension_; }
    float segmentShare() const { return deltaT_; }

protected:
    CardinalSplineMove() = default;
    // False (creation fails) for an empty list.
    bool initWithDuration(float duration, std::vector<Vec2> points, float tension);

    // The control point at index, clamped into the list.
    Vec2 controlPointAt(long index) const;
    // The spline point at fraction t (no offset added).
    Vec2 splinePointAt(float t) const;
    // Places the node at position and remembers it as the previous position.
    virtual void updatePosition(Vec2 position);

    std::vector<Vec2> points_;
    float deltaT_ = 1.0f;  // the segment share
    float tension_ = 0.0f;
    Vec2 previousPosition_;
    Vec2 accumulatedOffset_;
};

}  // namespace engine
