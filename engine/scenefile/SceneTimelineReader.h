// Reads the "timeline" object of a scene document (scene-file loader internals).
#pragma once

#include <memory>

#include "engine/scenefile/SceneProperties.h"
#include "engine/timeline/TimelineData.h"

namespace engine {

// `jsonObject` is the timeline's JSON value. Null (reported) when it is not an object;
// bad tracks, keys and events are reported and skipped.
std::shared_ptr<const TimelineData> readSceneTimeline(const void* jsonValue, SceneReport& report);

}  // namespace engine
