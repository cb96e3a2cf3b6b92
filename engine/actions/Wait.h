// Wait: an interval action that changes nothing; a pause inside a sequence.
#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

class Wait : public IntervalAction {
public:
    static Wait* create(float seconds);
    Wait* clone() const override;
    Wait* reverse() const override { return clone(); }

protected:
    Wait() = default;
};

}  // namespace engine
