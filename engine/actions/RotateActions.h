// Rotations, in degrees clockwise (as Node::rotation()).
#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

// Turns linearly from the current rotation to the given angle. The angle is taken as
// it stands (no wrap to the shorter way): to 1500 from 0 is more than four turns.
class RotateToAngle : public IntervalAction {
public:
    static RotateToAngle* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateToAngle* clone() const override;
    // Not reversible: null (logged).
    RotateToAngle* reverse() const override;

protected:
    RotateToAngle() = default;

    float endAngle_ = 0.0f;
    float startAngle_ = 0.0f;
};

// Turns by the given angle from the current rotation.
class RotateByAngle : public IntervalAction {
public:
    static RotateByAngle* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateByAngle* clone() const override;
    // The turn by -degrees.
    RotateByAngle* reverse() const override;

protected:
    RotateByAngle() = default;

    float angle_ = 0.0f;
    float startAngle_ = 0.0f;
};

}  // namespace engine
