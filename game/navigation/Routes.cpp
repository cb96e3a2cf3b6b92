/*
 * Sends each request for a screen through one table of function pointers that lives as long as the
 * process. The scene functions pass their entry to follow(), which calls it with the forwarded
 * arguments, or logs the destination and gives null. setRoutes() has to run before the first
 * request, because until then all entries are null.
 */
#include "game/navigation/Routes.h"

#include <utility>

#include "engine/base/Context.h"
#include "engine/base/Log.h"
#include "engine/store/Settings.h"

namespace navigation {

namespace {

constexpr const char* kTag = "navigation";

// Built at first use, so setRoutes() finds it ready however early it is called.
Routes& table() {
    static Routes routes;
    return routes;
}

// The scene `route` builds, or null (logged) when the route is not set.
template <class... Params, class... Args>
engine::Scene* follow(engine::Scene* (*route)(Params...), const char* destination, Args&&... args) {
    // Only an unset route is logged here; a null that the route itself returns goes to the caller
    // without a line.
    if (!route) {
        DL_LOGW(kTag, "no route to the %s is set: the screen stays", destination);
        return nullptr;
    }
    return route(std::forward<Args>(args)...);
}

}  // namespace

void setRoutes(const Routes& routes) { table() = routes; }

const Routes& routes() { return table(); }

engine::Scene* mainMenuScene() { return follow(table().mainMenu, "main menu"); }

engine::Scene* selectorScene(const std::string& mode) { return follow(table().selector, "picture selector", mode); }

engine::Scene* selectorSceneOnStoredCategory(const std::string& mode) {
    return follow(table().selectorOnStoredCategory, "picture selector", mode);
}

engine::Scene* freeDrawingScene() { return follow(table().freeDrawing, "free drawing board"); }

engine::Scene* galleryScene() { return follow(table().gallery, "gallery"); }

engine::Scene* grownUpsCornerScene() { return follow(table().grownUpsCorner, "grown-ups' corner"); }

// A missing context or store reads as an empty category, so callers need only one test.
std::string storedCategory() {
    engine::Settings* settings = engine::hasContext() ? engine::context().settings : nullptr;
    return settings ? settings->getString("type_") : std::string();
}

engine::Scene* lessonScene(const std::string& picture, LessonStart start) {
    return follow(table().lesson, "lesson screen", picture, start);
}

engine::Scene* colouringScene(const std::string& picture, bool openedFromTrace) {
    return follow(table().colouring, "colouring board", picture, openedFromTrace);
}

void throughGrownUpsCheck(std::function<void()> passed) {
    // Without the check `passed` is dropped, not run, so a forgotten route cannot open a
    // grown-ups' action to a child.
    if (!table().grownUpsCheck) {
        DL_LOGW(kTag, "no grown-ups' check is set: the grown-ups' action does not run");
        return;
    }
    table().grownUpsCheck(std::move(passed));
}

}  // namespace navigation
