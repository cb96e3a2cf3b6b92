/*
 * Copies the visible size once, in init(), so later changes to it do not resize existing layers.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Scene.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    return finishCreate(layer, layer->init());
}

bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(Scene::visibleSize());
    return true;
}

}  // namespace engine
