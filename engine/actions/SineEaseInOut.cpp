/*
 * Wraps an interval action and bends its time: update() maps the fraction through a cosine curve
 * and hands it to the inner action's update(). The inner action is started and stopped with the
 * wrapper but is not stepped by it, so the wrapper alone keeps time, using the inner duration.
 */
#include "engine/actions/SineEaseInOut.h"

#include <cmath>
#include <numbers>

#include "engine/base/Log.h"

namespace engine {

SineEaseInOut* SineEaseInOut::create(IntervalAction* inner) {
    assert(inner && "SineEaseInOut needs an action");
    if (!inner) return nullptr;
    auto* a = new SineEaseInOut();
    a->inner_ = inner;
    return finishCreate(a, a->initWithDuration(inner->duration()));
}

float SineEaseInOut::ease(float t) {
    // Clamping makes both ends exact despite rounding and keeps fractions outside 0..1 from
    // running back along the cosine.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // For example, t = 0.25 gives about 0.146 and t = 0.75 about 0.854.
    return static_cast<float>(0.5 * (1.0 - std::cos(std::numbers::pi * static_cast<double>(t))));
}

void SineEaseInOut::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void SineEaseInOut::update(float t) { inner_->update(ease(t)); }

void SineEaseInOut::stop() {
    if (inner_->target()) inner_->stop();
    IntervalAction::stop();
}

SineEaseInOut* SineEaseInOut::clone() const { return create(inner_->clone()); }

SineEaseInOut* SineEaseInOut::reverse() const {
    IntervalAction* r = inner_->reverse();
    if (!r) {
        DL_LOGW("actions", "SineEaseInOut: the inner action has no reverse");
        return nullptr;
    }
    return create(r);
}

}  // namespace engine
