#include "game/menus/MenuNavigation.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "game/boards/DrawGames.h"
#include "game/boards/ScreenshotShows.h"

namespace menus {
namespace {

engine::Scene* notInThisBuild(const char* screen) {
    DL_LOGI("menu", "the %s is not in this build yet: the menu stays", screen);
    return nullptr;
}

}  // namespace

engine::Scene* createSelectorScene(const std::string& /*mode*/) { return notInThisBuild("picture selector"); }

engine::Scene* createFreeDrawingScene() { return DrawGames::createScene(); }

engine::Scene* createGalleryScene() { return ScreenshotShows::createScene(); }

}  // namespace menus
