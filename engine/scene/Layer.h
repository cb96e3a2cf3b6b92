// Layer: a full-screen node that groups a screen's contents (the game's screens derive
// from it). Its content size is the visible size of the design canvas (Scene::visibleSize())
// and its anchor is the bottom-left corner, so a layer at (0, 0) covers the screen.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    std::string_view typeName() const override { return "Layer"; }

protected:
    Layer() = default;
};

}  // namespace engine
