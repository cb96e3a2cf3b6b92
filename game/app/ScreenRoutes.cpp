/*
 * Fills a navigation::Routes table with one callable for each destination and hands it to
 * navigation, through which screens are then opened. Most entries forward to a screen's own
 * factory; the selector on the stored category needs several steps and has a function here.
 */
#include "game/app/ScreenRoutes.h"

#include <string>

#include "engine/scene/Scene.h"
#include "game/boards/DrawColorGames.h"
#include "game/boards/DrawGames.h"
#include "game/boards/ScreenshotShows.h"
#include "game/menus/GrownUpsCorner.h"
#include "game/menus/ParentalGate.h"
#include "game/menus/PlayGameLayer.h"
#include "game/menus/PresentationModeAndFollowDrawing.h"
#include "game/menus/SwitchDemoGames.h"
#include "game/navigation/Routes.h"

namespace game {

namespace {

// The selector is built before the scene, so a failure returns null with no empty scene made.
engine::Scene* selectorOnStoredCategory(const std::string& mode) {
    SwitchDemoGames* selector = SwitchDemoGames::createSwitchDemo(mode);
    if (!selector) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(selector);
    selector->setType();  // the category of the picture it was left for, stored under "type_"
    return scene;
}

}  // namespace

void installScreenRoutes() {
    navigation::Routes routes;
    routes.mainMenu = [] { return PlayGameLayer::createScene(); };
    routes.selector = [](const std::string& mode) { return SwitchDemoGames::createScene(mode); };
    routes.selectorOnStoredCategory = &selectorOnStoredCategory;
    routes.freeDrawing = [] { return DrawGames::createScene(); };
    routes.gallery = [] { return ScreenshotShows::createScene(); };
    routes.grownUpsCorner = [] { return GrownUpsCorner::createScene(); };
    routes.grownUpsCheck = [](std::function<void()> passed) { ParentalGate::require(std::move(passed)); };
    // The start becomes the lesson's mode text: Trace gives "2", any other value "1".
    routes.lesson = [](const std::string& picture, navigation::LessonStart start) {
        return PresentationModeAndFollowDrawing::createScene(
            picture, start == navigation::LessonStart::Trace ? "2" : "1");
    };
    routes.colouring = [](const std::string& picture, bool openedFromTrace) {
        return DrawColorGames::createScene(picture, openedFromTrace);
    };
    // Handed over only when every entry is set, so navigation does not see a half-filled table.
    navigation::setRoutes(routes);
}

}  // namespace game
