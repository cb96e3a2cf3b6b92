/*
 * Fills the sprite-frame cache from a scene's list of atlases, reporting each one that fails and
 * carrying on with the rest.
 */
#include "engine/scenefile/SceneAtlases.h"

#include "engine/base/Context.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/scenefile/SceneProperties.h"

namespace engine {

void loadSceneAtlases(const std::vector<std::string>& atlases, SceneProperties& topLevel) {
    if (atlases.empty()) return;
    SpriteFrameCache* cache = hasContext() ? context().spriteFrames : nullptr;
    if (!cache) {
        topLevel.report("there is no sprite-frame cache; \"atlases\" ignored");
        return;
    }
    for (const std::string& atlas : atlases) {
        // An atlas already in the cache is left alone, so naming it in several scenes loads it
        // once.
        if (cache->isAtlasLoaded(atlas)) continue;
        // The cache logs why an atlas does not load.
        if (!cache->addSpriteFramesWithFile(atlas)) topLevel.report("the atlas \"" + atlas + "\" did not load");
    }
}

}  // namespace engine
