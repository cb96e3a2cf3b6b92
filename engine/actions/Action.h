// Action: something that changes a node over time, stepped once per frame.
//
// The protocol, driven by the ActionManager (or by a composite action for its parts):
//   startWithTarget(node)  the action reads the node's current state as its start;
//   step(dt)               once per frame with the frame's duration;
//   update(t)              the change at fraction t of the action (0..1), called by step()
//                          or directly by a composite (a sequence, an easing wrapper);
//   isDone()               true once the action has reached its end;
//   stop()                 ends the action (also when it is stopped early); afterwards
//                          target() is null.
// An action runs on one target at a time; to run "the same" action on several nodes,
// clone() it. Factories return autoreleased objects; whoever keeps one retains it.
//
// stop() may be called while the target is being destroyed (its Node part still
// exists): overrides may touch only the Node-level state of the target there.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    // Sets the target; subclasses read their start state here (calling the base first).
    virtual void startWithTarget(Node* target);
    // Ends the action and clears the target. Overrides call the base last.
    virtual void stop();
    // One frame of dt seconds.
    virtual void step(float dt) = 0;
    // The state at fraction t (0 start, 1 end).
    virtual void update(float t);
    virtual bool isDone() const;

    // A fresh copy of the configuration, not started.
    virtual Action* clone() const = 0;
    // The action that undoes this one, or null (logged) where there is none.
    virtual Action* reverse() const = 0;

    Node* target() const { return target_; }
    // A tag to find or stop the action by (Node::getActionByTag); -1 by default.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* target_ = nullptr;

private:
    int tag_ = -1;
};

// An action with a known duration (seconds, >= 0).
class FiniteTimeAction : public Action {
public:
    float duration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    FiniteTimeAction() = default;

    float duration_ = 0.0f;
};

}  // namespace engine
