// The event dispatcher: hands touches and keys to the listeners of running nodes.
//
// Reached through engine::context().events. Main thread only; the stage calls the
// dispatch functions from its tick, with touch locations in design-canvas points.
//
// Priority: listeners are ordered by their node's place in the scene graph, front-most
// first: the reverse of the draw order (global z first, then tree order: children with
// negative local z behind their parent, the others in front, by local z then insertion).
// Invisible nodes keep their place. Listeners of one node keep the order they were added.
//
// Touches (one finger):
// - Began is offered to the touch listeners front to back. A listener whose
//   onTouchBegan returns true claims the touch. A swallowing claimer ends the offer:
//   nobody behind it sees the began. Behind a claimer that does not swallow the offer
//   goes on, and every listener that claims as well also receives the rest of the touch.
// - Moved, Ended and Cancelled go to the claimers only, in the order they claimed.
// - While a touch is down, touches of other fingers (other ids) are ignored from their
//   began to their end. A began with the id of the touch that is down (its end was
//   lost) first cancels the old touch.
// Keys: every keyboard listener receives every press and release, front to back, up
// to the first swallowing one (a modal window keeps the keys from the screen below).
//
// Listeners of nodes that are not running, or are paused, and disabled listeners, get
// nothing (a claimer that is paused misses the events of that time). Listeners may be
// added and removed during dispatch: one removed is not called again, one added joins
// from the next event on. A node's listeners are removed when the node is destroyed.
#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventDispatcher {
public:
    EventDispatcher();
    // Unregisters and releases every listener.
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Registers the listener at the node's scene-graph priority and retains it. Asserts
    // that both are given and that the listener is not registered yet.
    void addListener(EventListener* listener, Node* node);
    // Unregisters and releases it; a listener that is not registered is ignored.
    void removeListener(EventListener* listener);
    // Every listener of the node.
    void removeListenersForNode(const Node* node);
    void removeAllListeners();
    std::size_t listenerCount() const;

    // Called by Node's destructor: every live dispatcher drops the node's listeners.
    static void nodeDestroyed(const Node* node);

    // One touch event; `id` tells fingers apart.
    void dispatchTouch(TouchPhase phase, int id, Vec2 location);
    // Ends the touch that is down, if any, with Cancelled to its claimers.
    void cancelTouch();
    // The touch that is down (began accepted, not ended yet).
    const std::optional<Touch>& activeTouch() const { return touch_; }

    void dispatchKey(KeyCode key, bool pressed);

private:
    // Eligible listeners of a kind, front-most first.
    std::vector<RefPtr<EventListener>> ordered(EventListener::Kind kind) const;
    static bool receives(const EventListener& listener);
    void unregister(EventListener* listener);
    void compact();
    void deliver(TouchPhase phase, const Touch& touch);

    std::vector<RefPtr<EventListener>> listeners_;
    std::unordered_map<const Node*, unsigned> perNode_;
    int dispatching_ = 0;
    bool needsCompact_ = false;

    std::optional<Touch> touch_;
    std::vector<RefPtr<TouchListener>> claimers_;
};

}  // namespace engine
