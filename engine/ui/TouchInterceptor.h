// TouchInterceptor: a container (a scroll view, a page view) that can take over a touch
// that a widget inside it claimed, so that a drag starting on a button still scrolls
// or turns the page.
//
// The widget passes each event of its touch to the nearest interceptor above it. Once
// the interceptor answers true the touch is a drag of the container: the widget drops
// its press (reporting Cancelled), does nothing more with the touch and keeps passing
// its events on until it ends.
#pragma once

#include "engine/input/EventDispatcher.h"

namespace engine {

class Node;

class TouchInterceptor {
public:
    // Distance in points the finger must travel along the container's direction before
    // the touch becomes a drag of the container.
    static constexpr float kDragThreshold = 10.0f;

    // True once (and while) the touch is the container's.
    virtual bool interceptChildTouch(TouchPhase phase, const Touch& touch) = 0;

protected:
    TouchInterceptor() = default;
    ~TouchInterceptor() = default;
};

// The nearest interceptor among the ancestors of `node`, or null.
TouchInterceptor* findTouchInterceptor(const Node& node);

}  // namespace engine
