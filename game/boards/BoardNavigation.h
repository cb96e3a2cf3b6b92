// Where the boards and the gallery go when the child leaves them.
#pragma once

namespace engine {
class Scene;
}

namespace boards {

// The main menu's scene; null (one line logged, tag "boards") when this build has no
// main menu, so the caller stays where it is.
engine::Scene* createMainMenuScene();

}  // namespace boards
