// The left-handed layout (the corner's "leftHanded"): the controls of the boards and of
// the lesson screen stand mirrored across the canvas's vertical middle line, so that a
// drawing left hand does not cover them. Only places change: a control keeps its
// picture (arrows and hints stay readable), and the lesson pictures keep their places.
#pragma once

#include <initializer_list>
#include <string_view>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace corner {

// The place a control of the right-handed layout takes in the chosen hand's layout:
// unchanged, or x mirrored over the visible width when left-handed.
engine::Vec2 handed(engine::Vec2 rightHanded);

// When left-handed: mirrors the named direct children of `root` (x := width - x) and the
// children of the named containers (which stay where they are, at the scene's origin).
// Names that `root` lacks are skipped. Nothing happens when right-handed or `root` is null.
void mirrorForLeftHand(engine::Node* root, std::initializer_list<std::string_view> controls,
                       std::initializer_list<std::string_view> containers = {});

}  // namespace corner
