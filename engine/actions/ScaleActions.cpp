/*
 * Interpolates a node's two scale factors linearly, each axis on its own. Starting captures the
 * current scale as the near end. ScaleByFactor inherits the update and only replaces the far end
 * at each start, once the current scale is known.
 */
#include "engine/actions/ScaleActions.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ScaleToFactor* ScaleToFactor::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleToFactor();
    return finishCreate(a, a->initWithDuration(duration, scaleX, scaleY));
}

bool ScaleToFactor::initWithDuration(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return IntervalAction::initWithDuration(duration);
}

void ScaleToFactor::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

void ScaleToFactor::update(float t) {
    if (target_) target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleToFactor* ScaleToFactor::clone() const { return create(duration_, endX_, endY_); }

ScaleToFactor* ScaleToFactor::reverse() const {
    DL_LOGW("actions", "ScaleToFactor has no reverse");
    return nullptr;
}

ScaleByFactor* ScaleByFactor::create(float duration, float factorX, float factorY) {
    auto* a = new ScaleByFactor();
    a->factorX_ = factorX;
    a->factorY_ = factorY;
    // The factors passed here serve as end values only until startWithTarget() overwrites them.
    return finishCreate(a, a->initWithDuration(duration, factorX, factorY));
}

void ScaleByFactor::startWithTarget(Node* target) {
    ScaleToFactor::startWithTarget(target);
    // Needs the start scale the base call has just read. From scale 2 with factor 1.5 the end is
    // 3, so t = 0.5 shows 2.5.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

ScaleByFactor* ScaleByFactor::clone() const { return create(duration_, factorX_, factorY_); }

ScaleByFactor* ScaleByFactor::reverse() const {
    // The inverse 1 / 0 would be infinite, and a node scaled to 0 holds no trace of its former
    // size.
    if (factorX_ == 0.0f || factorY_ == 0.0f) {
        DL_LOGW("actions", "ScaleByFactor by 0 has no reverse");
        return nullptr;
    }
    // A factor of 4 is undone by 0.25.
    return create(duration_, 1.0f / factorX_, 1.0f / factorY_);
}

}  // namespace engine
