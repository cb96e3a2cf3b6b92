// SineEaseInOut: runs an interval action with sine easing at both ends: the inner
// action sees t' = (1 - cos(pi * t)) / 2, slow at the start and the end, 0.5 at the middle.
#pragma once

#include "engine/actions/IntervalAction.h"
#include "engine/base/Ref.h"

namespace engine {

class SineEaseInOut : public IntervalAction {
public:
    static SineEaseInOut* create(IntervalAction* inner);
    // The eased fraction for t in 0..1 (0 and 1 exactly at the ends).
    static float ease(float t);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    SineEaseInOut* clone() const override;
    // The eased reverse of the inner action; null (logged) if it has none.
    SineEaseInOut* reverse() const override;

    IntervalAction* inner() const { return inner_.get(); }

protected:
    SineEaseInOut() = default;

private:
    RefPtr<IntervalAction> inner_;
};

}  // namespace engine
