// The lesson layers opened alone for review (`--open demo:CAT/NAME`, `--open
// trace:CAT/NAME`): each on a scene of its own, with the lesson screen's way back, a
// Home button at its place and the Back key, to the picture selector on the category
// stored under "type_" (mode "1" from the demonstration, "2" from the trace), with the
// same ad request. Home is disabled by its first press, so a second one before the
// scene changes does nothing. Main thread only.
#pragma once

#include <string>

namespace engine {
class Scene;
}

namespace game {

// Null (logged by the layer) when the picture's layer cannot be built.
engine::Scene* demonstrationReviewScene(const std::string& picture);
// The trace with its stuck hint and coach, in its active place.
engine::Scene* traceReviewScene(const std::string& picture);

}  // namespace game
