/*
 * Wraps a set of handler functions in a touch listener and registers it with the context's
 * dispatcher.
 */
#include "engine/input/TouchHandlers.h"

#include "engine/base/Context.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

TouchListener* listenToTouches(Node* node, bool swallowTouches, TouchHandlers handlers) {
    // Checked before the listener is created, so callers must expect null.
    EventDispatcher* events = hasContext() ? context().events : nullptr;
    if (!events) return nullptr;
    TouchListener* listener = TouchListener::create();
    listener->setSwallowTouches(swallowTouches);
    listener->onTouchBegan = std::move(handlers.began);
    listener->onTouchMoved = std::move(handlers.moved);
    listener->onTouchEnded = std::move(handlers.ended);
    listener->onTouchCancelled = std::move(handlers.cancelled);
    // The dispatcher's reference keeps the listener alive, so the returned pointer is good only
    // while it stays registered.
    events->addListener(listener, node);
    return listener;
}

// Moves and cancels get no handler, so a cancelled touch never calls onEnded.
TouchHandlers claimingEveryTouch(std::function<void(const Touch&)> onEnded) {
    TouchHandlers handlers;
    handlers.began = [](const Touch&) { return true; };
    handlers.ended = std::move(onEnded);
    return handlers;
}

}  // namespace engine
