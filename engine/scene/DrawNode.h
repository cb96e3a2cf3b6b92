// DrawNode: a node that accumulates round-capped segments and shows them.
//
// drawSegment() adds a thick line from `from` to `to` (local points) with round
// caps; consecutive segments join into one smooth line, and a segment whose ends
// coincide is a dot. The segments are kept (segments(), segmentCount()) for redraws;
// what is shown is baked into a canvas that receives each segment once, so a frame
// costs the same however many segments came before. clear() drops them all.
// The node's opacity fades the drawing; its colour is not used (each segment has its
// own). A drawing board's strokes, with undo and clear, are a StrokeStack instead.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Segment.h"
#include "engine/scene/Node.h"

namespace engine {

class StateWriter;

class SegmentCanvas;

class DrawNode : public Node {
public:
    // `defaultLineWidth` is kept for callers that read it back; segments carry their
    // own radius.
    static DrawNode* create(float defaultLineWidth = 2.0f);

    std::string_view typeName() const override { return "DrawNode"; }
    // State dumps: "segments", the number of segments.
    void describe(StateWriter& out) const override;

    // radius: half the line width. A negative radius counts as 0.
    void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
    void drawDot(Vec2 at, float radius, Color4F color) { drawSegment(at, at, radius, color); }
    void clear();

    std::size_t segmentCount() const { return buffer_->size(); }
    const std::vector<Segment>& segments() const { return buffer_->segments(); }
    float defaultLineWidth() const { return defaultLineWidth_; }
    void setDefaultLineWidth(float width) { defaultLineWidth_ = width; }

    void draw(RenderQueue& queue, const AffineTransform& world, float opacity) override;

protected:
    DrawNode();

private:
    std::shared_ptr<SegmentBuffer> buffer_;
    std::shared_ptr<SegmentCanvas> canvas_;
    float defaultLineWidth_ = 2.0f;
};

}  // namespace engine
