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
// no visible node has it. Hidden nodes and nodes under hidden parents do not count;
// with `screen`, nor do nodes whose centre lies outside it (a page of a pager scrolled
// off screen holds buttons of the same names as the page on screen).
std::optional<engine::Vec2> findVisibleNodeCentre(engine::Node& root, std::string_view name,
                                                  const engine::Rect* screen = nullptr);

}  // namespace platform
