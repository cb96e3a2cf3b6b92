// Finds the node a script names (`tapnode NAME`).
#pragma once

#include <optional>
#include <string_view>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace platform {

// The world centre (the middle of its content rectangle, in canvas points) of the
// front-most visible node with that name under `root` (root included); nullopt when
// no visible node has it. Hidden nodes and nodes under hidden parents do not count.
std::optional<engine::Vec2> findVisibleNodeCentre(engine::Node& root, std::string_view name);

}  // namespace platform
