/*
 * Moves a node along a straight line with a parabolic lift on top, computing each place from the
 * fraction. The point version reuses the offset version: its start runs the base start first, then
 * derives delta_ from the position recorded there. Outside movement between updates shifts
 * startPosition_, and with it the rest of the path.
 */
#include "engine/actions/JumpActions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

JumpByOffset* JumpByOffset::create(float duration, Vec2 offset, float height, int jumps) {
    auto* a = new JumpByOffset();
    return finishCreate(a, a->initWithDuration(duration, offset, height, jumps));
}

bool JumpByOffset::initWithDuration(float duration, Vec2 offset, float height, int jumps) {
    delta_ = offset;
    height_ = height;
    jumps_ = std::max(0, jumps);
    return IntervalAction::initWithDuration(duration);
}

void JumpByOffset::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startPosition_ = previousPosition_ = target->position();
}

void JumpByOffset::update(float t) {
    if (!target_) return;
    // With 2 jumps and height 40, t = 0.125 gives arc 0.25 and lift 30; t = 0.25 gives the peak,
    // 40. At t = 1 arc is 0, so the node lands on the line. With 0 jumps the lift stays 0.
    const float arc = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    const float lift = height_ * 4.0f * arc * (1.0f - arc);
    startPosition_ += target_->position() - previousPosition_;
    const Vec2 next = startPosition_ + Vec2{delta_.x * t, delta_.y * t + lift};
    target_->setPosition(next);
    previousPosition_ = next;
}

JumpByOffset* JumpByOffset::clone() const { return create(duration_, delta_, height_, jumps_); }

JumpByOffset* JumpByOffset::reverse() const { return create(duration_, -delta_, height_, jumps_); }

JumpToPoint* JumpToPoint::create(float duration, Vec2 position, float height, int jumps) {
    auto* a = new JumpToPoint();
    a->endPosition_ = position;
    // The zero offset only holds until startWithTarget() computes the real one.
    return finishCreate(a, a->initWithDuration(duration, Vec2{}, height, jumps));
}

void JumpToPoint::startWithTarget(Node* target) {
    JumpByOffset::startWithTarget(target);
    delta_ = endPosition_ - startPosition_;
}

JumpToPoint* JumpToPoint::clone() const { return create(duration_, endPosition_, height_, jumps_); }

JumpByOffset* JumpToPoint::reverse() const {
    DL_LOGW("actions", "JumpToPoint has no reverse");
    return nullptr;
}

}  // namespace engine
