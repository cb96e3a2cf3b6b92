/*
 * Interpolates a node's position linearly over the action's duration. Starting records the node's
 * position, and each update computes the next one from that start plus a fraction of the delta.
 * MoveToPoint reuses the whole update path of MoveByOffset and differs in when its delta becomes
 * known.
 */
#include "engine/actions/MoveActions.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

MoveByOffset* MoveByOffset::create(float duration, Vec2 offset) {
    auto* a = new MoveByOffset();
    return finishCreate(a, a->initWithDuration(duration, offset));
}

bool MoveByOffset::initWithDuration(float duration, Vec2 offset) {
    positionDelta_ = offset;
    return IntervalAction::initWithDuration(duration);
}

void MoveByOffset::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startPosition_ = previousPosition_ = target->position();
}

void MoveByOffset::update(float t) {
    if (!target_) return;
    // With a delta of 100, the step at t = 0.5 puts the node at 50. If something pushes it to 60,
    // the start becomes 10, and t = 0.6 gives 70.
    startPosition_ += target_->position() - previousPosition_;
    const Vec2 next = startPosition_ + positionDelta_ * t;
    target_->setPosition(next);
    previousPosition_ = next;
}

MoveByOffset* MoveByOffset::clone() const { return create(duration_, positionDelta_); }

MoveByOffset* MoveByOffset::reverse() const { return create(duration_, -positionDelta_); }

MoveToPoint* MoveToPoint::create(float duration, Vec2 position) {
    auto* a = new MoveToPoint();
    return finishCreate(a, a->initWithDuration(duration, position));
}

bool MoveToPoint::initWithDuration(float duration, Vec2 position) {
    endPosition_ = position;
    // The zero delta is a placeholder, since the real one depends on where the target stands at
    // the start.
    return MoveByOffset::initWithDuration(duration, Vec2{});
}

void MoveToPoint::startWithTarget(Node* target) {
    MoveByOffset::startWithTarget(target);
    // Must follow the base call, which sets startPosition_. Each start derives the delta anew, so
    // one action can run from different places.
    positionDelta_ = endPosition_ - startPosition_;
}

MoveToPoint* MoveToPoint::clone() const { return create(duration_, endPosition_); }

MoveByOffset* MoveToPoint::reverse() const {
    DL_LOGW("actions", "MoveToPoint has no reverse");
    return nullptr;
}

}  // namespace engine
