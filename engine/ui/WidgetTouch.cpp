/*
 * Decides whether a world point hits a widget where it is actually showing, and hooks widget
 * listeners up to the event dispatcher.
 */
#include "engine/ui/WidgetTouch.h"

#include "engine/base/Context.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"
#include "engine/ui/Layout.h"

namespace engine {

namespace {

bool insideContent(const Node& node, Vec2 world) {
    const Vec2 local = node.convertToNodeSpace(world);
    return Rect(Vec2(), node.contentSize()).containsPoint(local);
}

}  // namespace

bool widgetContainsPoint(const Node& node, Vec2 world) {
    if (!node.isVisibleInTree() || !insideContent(node, world)) return false;
    for (const Node* p = node.parent(); p; p = p->parent()) {
        const auto* layout = dynamic_cast<const Layout*>(p);
        // The point is converted to each clipping ancestor's own space, so with nested lists it
        // must lie inside both windows.
        if (layout && layout->isClippingEnabled() && !insideContent(*layout, world)) return false;
    }
    return true;
}

void registerWidgetListener(TouchListener* listener, Node* owner) {
    // A repeated onEnter must not add the same listener twice.
    if (!listener || listener->isRegistered() || !hasContext() || !context().events) return;
    context().events->addListener(listener, owner);
}

}  // namespace engine
