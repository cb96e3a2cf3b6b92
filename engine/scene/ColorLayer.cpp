/*
 * Draws the layer as one untextured quad over its content size, in the node's colour at the
 * opacity handed to draw().
 */
#include "engine/scene/ColorLayer.h"

#include "engine/render/RenderQueue.h"
#include "engine/scene/BoxQuad.h"

namespace engine {

ColorLayer* ColorLayer::create(Color4B color) {
    auto* layer = new ColorLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->setColor({color.r, color.g, color.b});
    // Alpha is kept as node opacity rather than in the colour, so it reaches draw() through its
    // opacity argument.
    layer->setOpacity(color.a);
    layer->autorelease();
    return layer;
}

ColorLayer* ColorLayer::create(Color4B color, float width, float height) {
    ColorLayer* layer = create(color);
    if (layer) layer->setContentSize({width, height});
    return layer;
}

void ColorLayer::draw(RenderQueue& queue, const AffineTransform& world, float opacity) {
    const Size s = contentSize();
    // An empty box or zero opacity would only queue a quad that shows nothing.
    if (s.width <= 0 || s.height <= 0 || opacity <= 0) return;
    const Color4B c = premultipliedColor(color(), opacity);
    queue.addQuad(globalZOrder(), nullptr, boxQuad(world, s, c));
}

}  // namespace engine
