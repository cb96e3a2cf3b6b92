/*
 * Mirrors x over the visible width when the left-handed choice is on, either for a single point or
 * for nodes already placed in a scene.
 */
#include "game/settings/LeftHand.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/settings/CornerSettings.h"

namespace corner {
namespace {
// Its own inverse: at width 1000 an x of 70 becomes 930, and a second call brings back 70. A
// layout must therefore be mirrored once only.
void mirror(engine::Node* node, float width) { node->setPositionX(width - node->positionX()); }
}  // namespace

engine::Vec2 handed(engine::Vec2 rightHanded) {
    if (!leftHanded()) return rightHanded;
    return {engine::Scene::visibleSize().width - rightHanded.x, rightHanded.y};
}

void mirrorForLeftHand(engine::Node* root, std::initializer_list<std::string_view> controls,
                       std::initializer_list<std::string_view> containers) {
    if (!root || !leftHanded()) return;
    const float width = engine::Scene::visibleSize().width;
    for (std::string_view name : controls)
        if (engine::Node* node = root->getChildByName(std::string(name))) mirror(node, width);
    for (std::string_view name : containers)
        if (engine::Node* box = root->getChildByName(std::string(name)))
            for (engine::Node* child : box->children()) mirror(child, width);
}

}  // namespace corner
