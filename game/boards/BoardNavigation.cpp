/*
 * Logs one line and returns null, so callers must cope without a scene.
 */
#include "game/boards/BoardNavigation.h"

#include "engine/base/Log.h"

namespace boards {

engine::Scene* createMainMenuScene() {
    DL_LOGI("boards", "Home: the main menu is not in this build yet; staying here");
    return nullptr;
}

}  // namespace boards
