// Small builders shared by the renderer's GL tests.
#pragma once

#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Segment.h"
#include "engine/render/SegmentCanvas.h"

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

// `canvas` drawing every segment of `buffers`, through `world`, at one texel a point.
inline CanvasRun canvasOf(const std::shared_ptr<SegmentCanvas>& canvas,
                          const std::vector<std::shared_ptr<SegmentBuffer>>& buffers,
                          const AffineTransform& world = AffineTransform()) {
    CanvasRun run;
    run.canvas = canvas;
    for (const auto& b : buffers) run.sources.push_back({b, b->size()});
    run.world = world;
    run.density = {1, 1};
    return run;
}

// `count` segments of a zigzag from (100, 100) to the right, two points a step, up and
// down 400 points every 50 steps.
inline std::shared_ptr<SegmentBuffer> zigzagStroke(int count, float radius, Color4F ink) {
    auto stroke = std::make_shared<SegmentBuffer>();
    for (int i = 0; i < count; ++i)
        stroke->add({{100.0f + 2 * i, 100.0f + (i % 50) * 8}, {102.0f + 2 * i, 100.0f + ((i + 1) % 50) * 8}, radius, ink});
    return stroke;
}

}  // namespace engine::test
