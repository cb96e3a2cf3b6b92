/*
 * Sets visibility from the fraction of the run alone, with no blink counter, and puts back the
 * visibility read at the start both at the end and on stop().
 */
#include "engine/actions/BlinkVisibility.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

BlinkVisibility* BlinkVisibility::create(float duration, int times) {
    auto* a = new BlinkVisibility();
    a->times_ = std::max(0, times);
    return finishCreate(a, a->initWithDuration(duration));
}

void BlinkVisibility::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void BlinkVisibility::update(float t) {
    if (!target_) return;
    // A count of 0 must leave here, before the division by times_.
    if (t >= 1.0f || times_ == 0) {
        target_->setVisible(originalVisible_);
        return;
    }
    // With times_ 4 the slice is 0.25: t = 0.30 leaves 0.05, hidden; t = 0.40 leaves 0.15, shown.
    const float slice = 1.0f / static_cast<float>(times_);
    target_->setVisible(std::fmod(t, slice) > slice * 0.5f);
}

void BlinkVisibility::stop() {
    if (target_) target_->setVisible(originalVisible_);
    IntervalAction::stop();
}

BlinkVisibility* BlinkVisibility::clone() const { return create(duration_, times_); }

}  // namespace engine
