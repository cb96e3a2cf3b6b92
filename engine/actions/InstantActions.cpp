/*
 * Reduces one-shot actions to a single update() call. step() ignores its dt and calls update(1),
 * and the subclasses put their effect in update() and ignore the fraction. A group can therefore
 * call update() directly, without step() or done_. Effects on the node need target_, so without a
 * target they do nothing.
 */
#include "engine/actions/InstantActions.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

void InstantAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void InstantAction::step(float) {
    // Set first, so isDone() is already true for code run by the effect.
    done_ = true;
    update(1.0f);
}

RunCallback* RunCallback::create(std::function<void()> fn) {
    auto* a = new RunCallback();
    a->fn_ = std::move(fn);
    return finishCreate(a, true);
}

void RunCallback::update(float) {
    // An empty function is skipped, and the action still completes.
    if (fn_) fn_();
}

RunCallback* RunCallback::clone() const { return create(fn_); }

SetVisibility* SetVisibility::create(bool visible) {
    auto* a = new SetVisibility();
    a->visible_ = visible;
    return finishCreate(a, true);
}

void SetVisibility::update(float) {
    if (target_) target_->setVisible(visible_);
}

SetVisibility* SetVisibility::clone() const { return create(visible_); }
// Negates the stored value; the visibility the node had before is not remembered.
SetVisibility* SetVisibility::reverse() const { return create(!visible_); }

PlaceAt* PlaceAt::create(Vec2 position) {
    auto* a = new PlaceAt();
    a->position_ = position;
    return finishCreate(a, true);
}

void PlaceAt::update(float) {
    if (target_) target_->setPosition(position_);
}

PlaceAt* PlaceAt::clone() const { return create(position_); }

PlaceAt* PlaceAt::reverse() const {
    DL_LOGW("actions", "PlaceAt has no reverse");
    return nullptr;
}

DetachFromParent* DetachFromParent::create() { return finishCreate(new DetachFromParent(), true); }

void DetachFromParent::update(float) {
    if (target_) target_->removeFromParent();
}

DetachFromParent* DetachFromParent::clone() const { return create(); }

DetachFromParent* DetachFromParent::reverse() const {
    DL_LOGW("actions", "DetachFromParent has no reverse");
    return nullptr;
}

}  // namespace engine
