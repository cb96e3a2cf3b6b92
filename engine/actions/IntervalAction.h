// IntervalAction: an action that runs over a duration.
//
// step(dt) accumulates the elapsed time (in double, so long runs do not drift) and calls
// update(t) with t = clamp(elapsed / duration, 0, 1). The first step after the start
// stands for the start instant: it calls update(0) and ignores its dt. Later steps add
// their dt; the step that reaches the duration calls update(1) exactly, and isDone() is
// true after it. A zero duration calls update(1) at the first step.
//
// So an action of 1 s stepped at 1/60 s gets update(0) at its first frame and update(1)
// 60 frames later; elapsed() - duration() is the time it overran in that last frame.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class IntervalAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

    // Seconds since the start, as counted by step().
    double elapsed() const { return elapsed_; }
    bool isFirstStepPending() const { return firstStep_; }

    IntervalAction* clone() const override = 0;
    IntervalAction* reverse() const override = 0;

protected:
    IntervalAction() = default;
    // Stores the duration; negative durations count as 0. Returns true.
    bool initWithDuration(float duration);

    double elapsed_ = 0.0;
    bool firstStep_ = true;
};

}  // namespace engine
