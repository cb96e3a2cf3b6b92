/*
 * Drives an inner interval action in a loop by stopping and restarting it each time it reports
 * done. Time flows from step() into the inner action, and whatever it overran is fed into the next
 * cycle. The inner action may stop this one during a step, so target_ is tested again after each
 * such call.
 */
#include "engine/actions/RepeatEndlessly.h"

#include "engine/base/Log.h"

namespace engine {

RepeatEndlessly* RepeatEndlessly::create(IntervalAction* inner) {
    assert(inner && "RepeatEndlessly needs an action");
    if (!inner) return nullptr;
    auto* a = new RepeatEndlessly();
    a->inner_ = inner;
    return finishCreate(a, true);
}

void RepeatEndlessly::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatEndlessly::step(float dt) {
    inner_->step(dt);
    if (!target_) return;  // stopped from inside the inner action
    // Handled apart from the loop, where a cycle without length could finish again at once and
    // spin up to the bound.
    if (inner_->duration() <= 0.0f) {
        if (inner_->target()) inner_->stop();
        inner_->startWithTarget(target_);
        return;
    }
    // A bound on cycles per frame keeps a huge dt from stalling the frame.
    for (int cycles = 0; inner_->isDone() && cycles < 1000; ++cycles) {
        // Taken before the restart begins a new run. With a duration of 1 and 2.5 elapsed, 1.5
        // carries over: one more full cycle, then 0.5 into the next.
        const double overrun = inner_->elapsed() - static_cast<double>(inner_->duration());
        if (inner_->target()) inner_->stop();
        inner_->startWithTarget(target_);
        inner_->step(0.0f);  // the start instant: update(0)
        if (!target_) return;
        inner_->step(static_cast<float>(overrun));
        if (!target_) return;
    }
}

void RepeatEndlessly::stop() {
    if (inner_->target()) inner_->stop();
    Action::stop();
}

RepeatEndlessly* RepeatEndlessly::clone() const { return create(inner_->clone()); }

RepeatEndlessly* RepeatEndlessly::reverse() const {
    IntervalAction* r = inner_->reverse();
    if (!r) {
        DL_LOGW("actions", "RepeatEndlessly: the inner action has no reverse");
        return nullptr;
    }
    return create(r);
}

}  // namespace engine
