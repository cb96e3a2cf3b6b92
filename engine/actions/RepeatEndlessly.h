// RepeatEndlessly: runs an interval action again and again until stopped.
//
// When a cycle ends, the time it overran in that frame starts the next cycle (the
// inner action is stopped, started again and stepped by the overrun), so cycles do
// not drift: after n cycles of d seconds the action is exactly n * d into its run.
// A long frame may finish several cycles. An inner action of zero duration runs once
// per frame. Never done; as a non-finite action it cannot be part of a sequence.
#pragma once

#include "engine/actions/IntervalAction.h"
#include "engine/base/Ref.h"

namespace engine {

class RepeatEndlessly : public Action {
public:
    static RepeatEndlessly* create(IntervalAction* inner);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }
    RepeatEndlessly* clone() const override;
    // Repeats the inner action's reverse; null (logged) if it has none.
    RepeatEndlessly* reverse() const override;

    IntervalAction* inner() const { return inner_.get(); }

protected:
    RepeatEndlessly() = default;

private:
    RefPtr<IntervalAction> inner_;
};

}  // namespace engine
