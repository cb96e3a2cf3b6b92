// BoxQuad: the untextured quad that fills a node's own box in one colour. Used by the
// nodes that draw a plain fill (colour layers, layout backgrounds).
#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/RenderQueue.h"

namespace engine {

// The box (0, 0)..(size) placed by world, in colour (already premultiplied).
inline Quad boxQuad(const AffineTransform& world, Size size, Color4B colour) {
    Quad q;
    q.bl = {world.apply(Vec2(0, 0)), {0, 0}, colour};
    q.br = {world.apply(Vec2(size.width, 0)), {1, 0}, colour};
    q.tl = {world.apply(Vec2(0, size.height)), {0, 1}, colour};
    q.tr = {world.apply(Vec2(size.width, size.height)), {1, 1}, colour};
    return q;
}

}  // namespace engine
