/*
 * Hands each request for a screen straight to that screen's own createScene, so a null from there
 * reaches the caller unchanged.
 */
#include "game/menus/MenuNavigation.h"

#include "engine/scene/Scene.h"
#include "game/boards/DrawColorGames.h"
#include "game/boards/DrawGames.h"
#include "game/boards/ScreenshotShows.h"
#include "game/menus/PresentationModeAndFollowDrawing.h"
#include "game/menus/SwitchDemoGames.h"

namespace menus {

engine::Scene* createSelectorScene(const std::string& mode) { return SwitchDemoGames::createScene(mode); }

engine::Scene* createFreeDrawingScene() { return DrawGames::createScene(); }

engine::Scene* createGalleryScene() { return ScreenshotShows::createScene(); }

// The start travels as the lesson screen's mode string, "2" for Trace and "1" otherwise; that
// screen later returns to the selector in the same mode.
engine::Scene* createLessonScene(const std::string& picture, LessonStart start) {
    return PresentationModeAndFollowDrawing::createScene(picture, start == LessonStart::Trace ? "2" : "1");
}

engine::Scene* createColouringScene(const std::string& picture) { return DrawColorGames::createScene(picture); }

}  // namespace menus
