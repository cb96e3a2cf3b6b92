// Listeners: what a node hands the event dispatcher to receive touches or keys.
//
// A listener is created autoreleased, given handlers, and registered with
// EventDispatcher::addListener(listener, node), which retains it and gives it the node's
// scene-graph priority. It receives events only while that node is running and not
// paused, and while the listener is enabled. It is unregistered by removeListener(), or
// when its node is destroyed. A listener is registered with one node at most, once.
//
// Handlers run on the main thread, inside the stage's tick. They may add and remove
// listeners (their own included), change the scene graph and destroy nodes.
#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;
class EventDispatcher;

class EventListener : public Ref {
public:
    enum class Kind { Touch, Keyboard };

    Kind kind() const { return kind_; }
    // A disabled listener stays registered but receives nothing (a touch it claimed
    // gets no more events either).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The node whose priority the listener has; null while it is not registered.
    Node* node() const { return node_; }
    bool isRegistered() const { return node_ != nullptr; }

protected:
    explicit EventListener(Kind kind) : kind_(kind) {}

private:
    friend class EventDispatcher;
    Kind kind_;
    bool enabled_ = true;
    Node* node_ = nullptr;
};

// One finger at a time (see EventDispatcher for the claiming rules).
class TouchListener : public EventListener {
public:
    static TouchListener* create();

    // Offered the touch when the finger comes down; returning true claims it, and the
    // claimer then receives the touch's moves and its end or cancel. Without this
    // handler the listener never claims.
    std::function<bool(const Touch&)> onTouchBegan;
    std::function<void(const Touch&)> onTouchMoved;
    std::function<void(const Touch&)> onTouchEnded;
    // The touch was taken away (the platform cancelled it, or a new touch replaced it).
    std::function<void(const Touch&)> onTouchCancelled;

    // A swallowing listener that claims a touch hides its began from every listener
    // behind it. Off by default.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool swallowsTouches() const { return swallow_; }

private:
    TouchListener() : EventListener(Kind::Touch) {}
    bool swallow_ = false;
};

// Key presses and releases; every keyboard listener gets every key, front to back,
// up to the first one that swallows keys.
class KeyboardListener : public EventListener {
public:
    static KeyboardListener* create();

    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;

    // A swallowing listener (a modal window's) takes every key it receives: listeners
    // behind it get none, whether it has a handler for the key or not. Off by default.
    void setSwallowKeys(bool swallow) { swallow_ = swallow; }
    bool swallowsKeys() const { return swallow_; }

private:
    KeyboardListener() : EventListener(Kind::Keyboard) {}
    bool swallow_ = false;
};

}  // namespace engine
