// Adds the sprite-frame atlases a scene file names to the sprite-frame cache
// (scene-file loader internals).
#pragma once

#include <string>
#include <vector>

namespace engine {

class SceneProperties;

// Each atlas is a property-list file with its texture beside it; an atlas that cannot
// be loaded is reported at the file's top level.
void loadSceneAtlases(const std::vector<std::string>& atlases, SceneProperties& topLevel);

}  // namespace engine
