// The engine's node classes as scene files name them.
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneClassRegistry.h"
#include "engine/scenefile/SceneProperties.h"

namespace engine {

void registerEngineSceneClasses(SceneClassRegistry& registry) {
    registry.add("Node", SceneClass{[] { return Node::create(); }, {}, {}});
    registry.add("Layer", SceneClass{[]() -> Node* { return Layer::create(); }, {}, {}});
}

}  // namespace engine
