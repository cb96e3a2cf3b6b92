/*
 * Measures segments and edits their lists; removals raise the generation, appends do not, so a
 * canvas can bake just the additions.
 */
#include "engine/render/Segment.h"

#include <algorithm>

namespace engine {

Rect Segment::bounds() const {
    const float x0 = std::min(from.x, to.x) - radius, y0 = std::min(from.y, to.y) - radius;
    const float x1 = std::max(from.x, to.x) + radius, y1 = std::max(from.y, to.y) + radius;
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {
// Only counts up, so a new buffer doesn't get a destroyed one's id.
std::uint64_t gNextBufferId = 1;
}

SegmentBuffer::SegmentBuffer() : id_(gNextBufferId++) {}

void SegmentBuffer::add(const Segment& segment) { segments_.push_back(segment); }

void SegmentBuffer::clear() {
    if (segments_.empty()) return;
    segments_.clear();
    ++generation_;
}

void SegmentBuffer::truncate(std::size_t count) {
    if (count >= segments_.size()) return;
    segments_.resize(count);
    // Without this, cutting 10 segments to 6 and adding 4 would look unchanged to a canvas.
    ++generation_;
}

}  // namespace engine
