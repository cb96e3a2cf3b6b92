// The scenes the menus lead to, built through their own factories. A screen that cannot
// be built gives null (its factory logs why): the caller then stays where it is, with its
// button still enabled.
#pragma once

#include <string>

namespace engine {
class Scene;
}

namespace menus {

// The picture selector in mode "1", "2" or "3", tab "1" selected.
engine::Scene* createSelectorScene(const std::string& mode);
// The free drawing board.
engine::Scene* createFreeDrawingScene();
// The gallery of saved drawings.
engine::Scene* createGalleryScene();

// How the lesson screen opens: on the demonstration, or with the trace in place.
enum class LessonStart { Demonstration, Trace };
// The lesson screen for a picture of the category stored under "type_".
engine::Scene* createLessonScene(const std::string& picture, LessonStart start);
// The colouring board for a picture of the category stored under "type_".
engine::Scene* createColouringScene(const std::string& picture);

}  // namespace menus
