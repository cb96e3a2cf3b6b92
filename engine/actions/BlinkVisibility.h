// BlinkVisibility: toggles the target's visibility `times` times over the duration (each
// blink: hidden for the first half of its slice, shown for the second), then gives the
// target back the visibility it had at the start, also when stopped early.
#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

class BlinkVisibility : public IntervalAction {
public:
    static BlinkVisibility* create(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    BlinkVisibility* clone() const override;
    BlinkVisibility* reverse() const override { return clone(); }

protected:
    BlinkVisibility() = default;

    int times_ = 1;
    bool originalVisible_ = true;
};

}  // namespace engine
