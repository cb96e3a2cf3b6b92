/*
 * Collects segments in a shared buffer and queues them on each draw, as a canvas run when the
 * queue bakes and as the raw segment list when it does not. The buffer stays the full record
 * either way, so the canvas can be dropped and made again without losing any drawing.
 */
#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/base/StateWriter.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SegmentCanvas.h"

namespace engine {

DrawNode::DrawNode() : buffer_(std::make_shared<SegmentBuffer>()) {}

DrawNode* DrawNode::create(float defaultLineWidth) {
    auto* node = new DrawNode();
    node->defaultLineWidth_ = defaultLineWidth;
    return finishCreate(node, node->init());
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4F color) {
    buffer_->add(Segment{from, to, std::max(radius, 0.0f), color});
}

void DrawNode::clear() { buffer_->clear(); }

void DrawNode::draw(RenderQueue& queue, const AffineTransform& world, float opacity) {
    if (buffer_->size() == 0 || opacity <= 0.0f) return;
    if (!queue.segmentBaking()) {
        queue.addSegments(globalZOrder(), world, buffer_->segments().data(), buffer_->size(), opacity);
        return;
    }
    // Made at the first baked draw, and again after releaseCanvas(); a new canvas holds nothing
    // and is filled from the kept segments.
    if (!canvas_) canvas_ = std::make_shared<SegmentCanvas>();
    CanvasRun run;
    run.canvas = canvas_;
    run.sources.push_back({buffer_, buffer_->size()});
    run.world = world;
    run.opacity = opacity;
    run.density = bakeDensity(world, queue.pixelScale());
    queue.addCanvas(globalZOrder(), std::move(run));
}

void DrawNode::describe(StateWriter& out) const { out.integer("segments", static_cast<long long>(segmentCount())); }

}  // namespace engine
