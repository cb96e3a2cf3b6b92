// Jumps: the target hops along a straight line in `jumps` parabolic arcs of the given
// height (points above the line), by an offset or to a point. Outside movement is
// carried along as in the straight moves.
#pragma once

#include "engine/actions/IntervalAction.h"
#include "engine/base/Geometry.h"

namespace engine {

class JumpByOffset : public IntervalAction {
public:
    static JumpByOffset* create(float duration, Vec2 offset, float height, int jumps);
    void startWithTarget(Node* target) override;
    // Each arc: height * 4 * f * (1 - f) above the line, f the fraction within the arc.
    void update(float t) override;
    JumpByOffset* clone() const override;
    // The jump by -offset.
    JumpByOffset* reverse() const override;

protected:
    JumpByOffset() = default;
    bool initWithDuration(float duration, Vec2 offset, float height, int jumps);

    Vec2 delta_;
    float height_ = 0.0f;
    int jumps_ = 1;
    Vec2 startPosition_;
    Vec2 previousPosition_;
};

class JumpToPoint : public JumpByOffset {
public:
    static JumpToPoint* create(float duration, Vec2 position, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpToPoint* clone() const override;
    // Not reversible: null (logged).
    JumpByOffset* reverse() const override;

protected:
    JumpToPoint() = default;

    Vec2 endPosition_;
};

}  // namespace engine
