// Scaling: to given factors, or by factors relative to the scale at the start.
#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

// Scales linearly from the current (scaleX, scaleY) to the given factors.
class ScaleToFactor : public IntervalAction {
public:
    static ScaleToFactor* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleToFactor* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleToFactor* clone() const override;
    // Not reversible: null (logged).
    ScaleToFactor* reverse() const override;

protected:
    ScaleToFactor() = default;
    bool initWithDuration(float duration, float scaleX, float scaleY);

    float endX_ = 1.0f, endY_ = 1.0f;
    float startX_ = 1.0f, startY_ = 1.0f;
};

// Scales from the current scale s to s * factor (per axis).
class ScaleByFactor : public ScaleToFactor {
public:
    static ScaleByFactor* create(float duration, float factor) { return create(duration, factor, factor); }
    static ScaleByFactor* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    ScaleByFactor* clone() const override;
    // The scale by the inverse factors; null (logged) when a factor is 0.
    ScaleByFactor* reverse() const override;

protected:
    ScaleByFactor() = default;

    float factorX_ = 1.0f, factorY_ = 1.0f;
};

}  // namespace engine
