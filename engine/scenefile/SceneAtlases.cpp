#include "engine/scenefile/SceneAtlases.h"

#include "engine/app/Context.h"
#include "engine/scenefile/SceneProperties.h"

namespace engine {

void loadSceneAtlases(const std::vector<std::string>& atlases, SceneProperties& topLevel) {
    if (atlases.empty()) return;
    topLevel.report("sprite-frame atlases are not supported by this build; \"atlases\" ignored");
}

}  // namespace engine
