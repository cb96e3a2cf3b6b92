/*
 * Places a node on a curve computed from control points. Creation takes over the list and refuses
 * an empty one, so the index helpers can count on at least one point. Starting fixes the stretch
 * share and the reference position. Each update then computes the spline point, adds what others
 * moved the node since the last placement, and passes the sum to updatePosition(), which records
 * it for the next comparison.
 */
#include "engine/actions/CardinalSplineMove.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

CardinalSplineMove* CardinalSplineMove::create(float duration, std::vector<Vec2> points, float tension) {
    auto* a = new CardinalSplineMove();
    return finishCreate(a, a->initWithDuration(duration, std::move(points), tension));
}

bool CardinalSplineMove::initWithDuration(float duration, std::vector<Vec2> points, float tension) {
    if (points.empty()) {
        DL_LOGW("actions", "CardinalSplineMove needs at least one control point");
        return false;
    }
    points_ = std::move(points);
    tension_ = tension;
    return IntervalAction::initWithDuration(duration);
}

Vec2 CardinalSplineMove::cardinalSplinePoint(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float tension, float u) {
    const float s = (1.0f - tension) / 2.0f;
    const float u2 = u * u;
    const float u3 = u2 * u;
    // The four weights sum to 1, so shifting all points shifts the result equally. At u = 0 the
    // result is p1, at u = 1 it is p2.
    const float b1 = s * (-u3 + 2.0f * u2 - u);
    const float b2 = s * (-u3 + u2) + (2.0f * u3 - 3.0f * u2 + 1.0f);
    const float b3 = s * (u3 - 2.0f * u2 + u) + (-2.0f * u3 + 3.0f * u2);
    const float b4 = s * (u3 - u2);
    return {p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4};
}

void CardinalSplineMove::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // A single point has no stretch; the max keeps the divisor at 1.
    deltaT_ = 1.0f / static_cast<float>(std::max<std::size_t>(1, points_.size() - 1));
    previousPosition_ = target->position();
    accumulatedOffset_ = {};
}

Vec2 CardinalSplineMove::controlPointAt(long index) const {
    const long last = static_cast<long>(points_.size()) - 1;
    return points_[static_cast<std::size_t>(std::clamp(index, 0L, last))];
}

Vec2 CardinalSplineMove::splinePointAt(float t) const {
    long p;
    float u;
    if (t >= 1.0f) {
        // Here p + 1 clamps to the last point, so u = 1 lands on it.
        p = static_cast<long>(points_.size()) - 1;
        u = 1.0f;
    } else {
        // With five points the share is 0.25: t = 0.6 gives p = 2 and u = 0.4.
        p = static_cast<long>(t / deltaT_);
        u = (t - deltaT_ * static_cast<float>(p)) / deltaT_;
    }
    return cardinalSplinePoint(controlPointAt(p - 1), controlPointAt(p), controlPointAt(p + 1),
                               controlPointAt(p + 2), tension_, u);
}

void CardinalSplineMove::update(float t) {
    if (!target_) return;
    const Vec2 point = splinePointAt(t);
    // Must run before the node is placed, while its position still shows the outside movement.
    accumulatedOffset_ += target_->position() - previousPosition_;
    updatePosition(point + accumulatedOffset_);
}

void CardinalSplineMove::updatePosition(Vec2 position) {
    target_->setPosition(position);
    previousPosition_ = position;
}

CardinalSplineMove* CardinalSplineMove::clone() const { return create(duration_, points_, tension_); }

CardinalSplineMove* CardinalSplineMove::reverse() const {
    std::vector<Vec2> reversed(points_.rbegin(), points_.rend());
    return create(duration_, std::move(reversed), tension_);
}

}  // namespace engine
