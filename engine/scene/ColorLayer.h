// ColorLayer: a layer filled with one colour (the node colour and opacity), full
// screen by default.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {

class ColorLayer : public Layer {
public:
    // The visible size, in that colour (its alpha becomes the node opacity).
    static ColorLayer* create(Color4B color);
    static ColorLayer* create(Color4B color, float width, float height);

    std::string_view typeName() const override { return "ColorLayer"; }
    void draw(RenderQueue& queue, const AffineTransform& world, float opacity) override;

protected:
    ColorLayer() = default;
};

}  // namespace engine
