/*
 * Turns a node's name into a point to touch by walking the tree from front to back and converting
 * the middle of the first match to world space.
 */
#include "platform/headless/NodeFinder.h"

#include <vector>

#include "engine/scene/Node.h"

namespace platform {

std::optional<engine::Vec2> findVisibleNodeCentre(engine::Node& root, std::string_view name) {
    std::vector<engine::Node*> nodes;
    root.collectFrontToBack(nodes);
    for (const engine::Node* n : nodes) {
        if (n->name() != name) continue;
        const engine::Size s = n->contentSize();
        return n->convertToWorldSpace({s.width * 0.5f, s.height * 0.5f});
    }
    return std::nullopt;
}

}  // namespace platform
