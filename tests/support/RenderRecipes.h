// Small builders shared by the renderer's GL tests.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/RenderQueue.h"

namespace engine::test {

// A quad covering r in one colour, with the texture's full 0..1 square (v down).
inline Quad rectQuad(const Rect& r, Color4B color) {
    Quad q;
    q.bl = {{r.minX(), r.minY()}, {0, 1}, color};
    q.br = {{r.maxX(), r.minY()}, {1, 1}, color};
    q.tl = {{r.minX(), r.maxY()}, {0, 0}, color};
    q.tr = {{r.maxX(), r.maxY()}, {1, 0}, color};
    return q;
}

}  // namespace engine::test
