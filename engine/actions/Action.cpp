/*
 * Holds the base actions' default behaviour and the clock of timed actions, which turns elapsed
 * seconds into the fraction passed to update().
 */
#include "engine/actions/Action.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/actions/IntervalAction.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    assert(target && "an action needs a target");
    target_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::update(float) {}

bool Action::isDone() const { return true; }

bool IntervalAction::initWithDuration(float duration) {
    duration_ = std::max(0.0f, duration);
    return true;
}

void IntervalAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
    firstStep_ = true;
}

// The first step ignores dt, which covers time before the start, and shows fraction 0. With a
// duration of 1 and frames of 0.5, update() gets 0, 0.5 and 1; a zero duration gets 1 at once.
void IntervalAction::step(float dt) {
    if (firstStep_) {
        firstStep_ = false;
        elapsed_ = 0.0;
    } else {
        elapsed_ += static_cast<double>(dt);
    }
    float t = 1.0f;
    if (duration_ > 0.0f && elapsed_ < static_cast<double>(duration_)) {
        t = static_cast<float>(std::clamp(elapsed_ / static_cast<double>(duration_), 0.0, 1.0));
        // Rounding must not report the end before the duration is reached.
        if (t >= 1.0f) t = std::nextafter(1.0f, 0.0f);
    }
    update(t);
}

// A started action is not done until it has been stepped, even with no duration.
bool IntervalAction::isDone() const {
    return !firstStep_ && elapsed_ >= static_cast<double>(duration_);
}

}  // namespace engine
