// The segment primitive: a thick line between two points with round end caps.
// Consecutive segments that share an end point join into one smooth line; a segment
// whose ends coincide is a dot.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

struct Segment {
    Vec2 from;
    Vec2 to;
    float radius = 1.0f;  // half the line width, in the owner's local points
    Color4F color;        // straight (not premultiplied) alpha

    // Bounding box including the caps.
    Rect bounds() const;
};

// A growing list of segments that canvases bake from. Shared between the draw node
// that fills it (through a shared_ptr) and render commands that may still read it
// after the node is gone. Main thread only.
class SegmentBuffer {
public:
    SegmentBuffer();

    void add(const Segment& segment);
    // Drops every segment; bakes of this buffer start over.
    void clear();
    // Drops the newest segments down to `count` (no-op when count >= size()).
    void truncate(std::size_t count);

    const std::vector<Segment>& segments() const { return segments_; }
    std::size_t size() const { return segments_.size(); }
    // A process-wide unique id of this buffer.
    std::uint64_t id() const { return id_; }
    // Bumped whenever segments are removed, so that a canvas notices it must rebuild.
    std::uint32_t generation() const { return generation_; }

private:
    std::vector<Segment> segments_;
    std::uint64_t id_;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
