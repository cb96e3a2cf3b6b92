/*
 * Holds one shared visible size, which init() copies into each new scene.
 */
#include "engine/scene/Scene.h"

namespace engine {
namespace {
Size gVisibleSize{1136.0f, 640.0f};
}

Scene* Scene::create() {
    auto* scene = new Scene();
    return finishCreate(scene, scene->init());
}

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(visibleSize());
    return true;
}

Size Scene::visibleSize() { return gVisibleSize; }

void Scene::setVisibleSize(Size size) {
    // A zero or negative side is ignored: 0 x 640 leaves the previous size standing.
    if (size.width > 0.0f && size.height > 0.0f) gVisibleSize = size;
}

}  // namespace engine
