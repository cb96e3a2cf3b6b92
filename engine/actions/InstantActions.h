// Instant actions: zero-duration actions that do one thing at their point in a sequence.
//
// Run on their own they act at the first step and are done. In a sequence or parallel
// group they act when the group reaches them (update(1) is their single call).
#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

class InstantAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    // Calls update(1) once; the action is done afterwards.
    void step(float dt) override;
    bool isDone() const override { return done_; }

    InstantAction* clone() const override = 0;
    InstantAction* reverse() const override = 0;

protected:
    InstantAction() = default;

private:
    bool done_ = false;
};

// Calls a function. The function may stop any action (all of its target's included) and
// run new ones; it must not outlive what it captures (screens end their pending actions
// by ending themselves).
class RunCallback : public InstantAction {
public:
    static RunCallback* create(std::function<void()> fn);
    void update(float t) override;
    RunCallback* clone() const override;
    // The same call.
    RunCallback* reverse() const override { return clone(); }

protected:
    RunCallback() = default;
    std::function<void()> fn_;
};

// Shows or hides the target.
class SetVisibility : public InstantAction {
public:
    static SetVisibility* create(bool visible);
    void update(float t) override;
    SetVisibility* clone() const override;
    // The opposite visibility.
    SetVisibility* reverse() const override;

protected:
    SetVisibility() = default;
    bool visible_ = true;
};

// Puts the target at a position (parent coordinates).
class PlaceAt : public InstantAction {
public:
    static PlaceAt* create(Vec2 position);
    void update(float t) override;
    PlaceAt* clone() const override;
    // Not reversible: null (logged).
    PlaceAt* reverse() const override;

protected:
    PlaceAt() = default;
    Vec2 position_;
};

// Removes the target from its parent; the target may be destroyed at the end of the
// frame (its remaining actions end with it).
class DetachFromParent : public InstantAction {
public:
    static DetachFromParent* create();
    void update(float t) override;
    DetachFromParent* clone() const override;
    // Not reversible: null (logged).
    DetachFromParent* reverse() const override;

protected:
    DetachFromParent() = default;
};

}  // namespace engine
