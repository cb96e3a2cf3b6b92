// What the touch-driven widgets share: hit tests that respect clipping containers,
// and the registration of their touch listener with the event dispatcher.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class Node;
class TouchListener;

// True when `node` and all its ancestors are visible, the world point lies inside the
// node's content rectangle (edges included), and inside every clipping Layout among
// its ancestors (a button scrolled out of a list's window cannot be hit).
bool widgetContainsPoint(const Node& node, Vec2 world);

// Registers `listener` at `owner`'s scene-graph priority with the current context's
// event dispatcher, unless it is registered already or there is no dispatcher. Widgets
// call it when they enter the scene graph.
void registerWidgetListener(TouchListener* listener, Node* owner);

}  // namespace engine
