/*
 * Climbs from a node's parent towards the root and returns the first ancestor that is a
 * TouchInterceptor.
 */
#include "engine/ui/TouchInterceptor.h"

#include "engine/scene/Node.h"

namespace engine {

TouchInterceptor* findTouchInterceptor(const Node& node) {
    for (Node* p = node.parent(); p; p = p->parent()) {
        if (auto* interceptor = dynamic_cast<TouchInterceptor*>(p)) return interceptor;
    }
    return nullptr;
}

}  // namespace engine
