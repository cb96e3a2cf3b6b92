/*
 * Sets a node's rotation by linear interpolation from the angle it had when the action started.
 * Each update writes an absolute angle, so no rounding error builds up, and a rotation set by
 * other code meanwhile is overwritten. The two classes differ in whether the end angle or the turn
 * is fixed.
 */
#include "engine/actions/RotateActions.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

RotateToAngle* RotateToAngle::create(float duration, float degrees) {
    auto* a = new RotateToAngle();
    a->endAngle_ = degrees;
    return finishCreate(a, a->initWithDuration(duration));
}

void RotateToAngle::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startAngle_ = target->rotation();
}

void RotateToAngle::update(float t) {
    // From 350 to 10 this turns back through 340 degrees, passing 180 at t = 0.5.
    if (target_) target_->setRotation(startAngle_ + (endAngle_ - startAngle_) * t);
}

RotateToAngle* RotateToAngle::clone() const { return create(duration_, endAngle_); }

RotateToAngle* RotateToAngle::reverse() const {
    DL_LOGW("actions", "RotateToAngle has no reverse");
    return nullptr;
}

RotateByAngle* RotateByAngle::create(float duration, float degrees) {
    auto* a = new RotateByAngle();
    a->angle_ = degrees;
    return finishCreate(a, a->initWithDuration(duration));
}

void RotateByAngle::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startAngle_ = target->rotation();
}

void RotateByAngle::update(float t) {
    if (target_) target_->setRotation(startAngle_ + angle_ * t);
}

// Copies the configured turn but not the captured start angle, which the clone takes from its own
// target.
RotateByAngle* RotateByAngle::clone() const { return create(duration_, angle_); }

RotateByAngle* RotateByAngle::reverse() const { return create(duration_, -angle_); }

}  // namespace engine
