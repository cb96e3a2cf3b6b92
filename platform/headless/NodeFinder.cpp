/*
 * Takes the nodes in the order collectFrontToBack gives and returns the world centre of the first
 * that passes both tests.
 */
#include "platform/headless/NodeFinder.h"

#include <vector>

#include "engine/scene/Node.h"

namespace platform {

std::optional<engine::Vec2> findVisibleNodeCentre(engine::Node& root, std::string_view name,
                                                  const engine::Rect* screen) {
    std::vector<engine::Node*> nodes;
    root.collectFrontToBack(nodes);
    for (const engine::Node* n : nodes) {
        if (n->name() != name) continue;
        const engine::Size s = n->contentSize();
        const engine::Vec2 centre = n->convertToWorldSpace({s.width * 0.5f, s.height * 0.5f});
        // A match off screen is skipped, so a later node of that name can still be found.
        if (screen && !screen->containsPoint(centre)) continue;
        return centre;
    }
    return std::nullopt;
}

}  // namespace platform
