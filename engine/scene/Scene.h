// Scene: the root of a node tree that the stage runs (one scene runs at a time).
//
// A new scene covers the visible size of the design canvas. The stage tells scenes that
// size through setVisibleSize() when it knows it (design resolution, window shape);
// until then it is 1136 x 640.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    // A new, autoreleased scene whose content size is visibleSize().
    static Scene* create();
    bool init() override;
    std::string_view typeName() const override { return "Scene"; }

    // The visible size of the design canvas, in points; new scenes and layers take it.
    static Size visibleSize();
    // Called by the stage when the visible size is known or changes. Existing scenes
    // keep their size.
    static void setVisibleSize(Size size);

protected:
    Scene() = default;
};

}  // namespace engine
