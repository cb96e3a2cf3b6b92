// Touch handling for a screen in one call: a touch listener with the given handlers,
// registered with the context's event dispatcher at the screen's scene-graph priority.
//
//     engine::listenToTouches(this, /*swallow*/ true, engine::touchHandlersOf(this));
//
// touchHandlersOf() takes the screen's own onTouchBegan / onTouchMoved / onTouchEnded
// (called through the screen, so overrides count); fields can be set or replaced before
// the call (a screen's own onTouchCancelled, say). A handler left empty is not set: without
// `began` the listener never claims a touch (see TouchListener).
#pragma once

#include <functional>

#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

struct TouchHandlers {
    std::function<bool(const Touch&)> began;
    std::function<void(const Touch&)> moved;
    std::function<void(const Touch&)> ended;
    std::function<void(const Touch&)> cancelled;
};

// The listener, registered and owned by the dispatcher (it goes with `node`); null, and
// nothing registered, when the context has no event dispatcher.
TouchListener* listenToTouches(Node* node, bool swallowTouches, TouchHandlers handlers);

// The screen's onTouchBegan, onTouchMoved and onTouchEnded as handlers; no `cancelled`.
// The handlers hold the plain pointer: the listener goes with the screen's node.
template <class Screen>
TouchHandlers touchHandlersOf(Screen* screen) {
    TouchHandlers handlers;
    handlers.began = [screen](const Touch& t) { return screen->onTouchBegan(t); };
    handlers.moved = [screen](const Touch& t) { screen->onTouchMoved(t); };
    handlers.ended = [screen](const Touch& t) { screen->onTouchEnded(t); };
    return handlers;
}

// Handlers that claim every touch and call `onEnded` when it ends: with swallowing, what a
// dialog or a panel above a screen sets up so that no touch reaches the screen below.
TouchHandlers claimingEveryTouch(std::function<void(const Touch&)> onEnded);

}  // namespace engine
