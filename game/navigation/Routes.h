// The ways from one screen to another. A screen that leads elsewhere asks here for the
// next scene instead of including the other screen's header, so that the screen folders
// (menus, boards, lessons) do not include each other; the app fills the table once at
// start-up (game/app/ScreenRoutes.h). A route that is not set logs one line and gives
// null, as does a screen that cannot be built: the caller then stays where it is, with
// its button still enabled. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Scene;
}

namespace navigation {

// How the lesson screen opens: on the demonstration, or with the trace in place.
enum class LessonStart { Demonstration, Trace };

// One factory a destination; a null entry is a route not set.
struct Routes {
    // The main menu.
    engine::Scene* (*mainMenu)() = nullptr;
    // The picture selector in mode "1", "2" or "3", tab "1" selected.
    engine::Scene* (*selector)(const std::string& mode) = nullptr;
    // The same, on the tab of the category stored under "type_" (the way back from a
    // picture to where it was picked).
    engine::Scene* (*selectorOnStoredCategory)(const std::string& mode) = nullptr;
    // The free drawing board.
    engine::Scene* (*freeDrawing)() = nullptr;
    // The gallery of saved drawings.
    engine::Scene* (*gallery)() = nullptr;
    // The grown-ups' corner (its settings), once the grown-ups' check is passed.
    engine::Scene* (*grownUpsCorner)() = nullptr;
    // The lesson screen for a picture of the category stored under "type_".
    engine::Scene* (*lesson)(const std::string& picture, LessonStart start) = nullptr;
    // The colouring board for a picture of the category stored under "type_";
    // `openedFromTrace` when a finished trace opens it (its Home then leads to mode "1").
    engine::Scene* (*colouring)(const std::string& picture, bool openedFromTrace) = nullptr;
    // The grown-ups' check in front of a grown-ups' action (menus/ParentalGate.h, in
    // every build): runs the action once the check is passed.
    void (*grownUpsCheck)(std::function<void()> passed) = nullptr;
};

// Replaces the whole table.
void setRoutes(const Routes& routes);
const Routes& routes();

engine::Scene* mainMenuScene();
engine::Scene* selectorScene(const std::string& mode);
engine::Scene* selectorSceneOnStoredCategory(const std::string& mode);
engine::Scene* freeDrawingScene();
engine::Scene* galleryScene();
engine::Scene* grownUpsCornerScene();
// The category the selector stored under "type_" before opening a lesson; empty when none.
std::string storedCategory();
engine::Scene* lessonScene(const std::string& picture, LessonStart start);
engine::Scene* colouringScene(const std::string& picture, bool openedFromTrace);
// Runs `passed` behind the grown-ups' check; without that route nothing runs (logged).
void throughGrownUpsCheck(std::function<void()> passed);

}  // namespace navigation
