/*
 * Keeps painted strokes as a list of segment buffers and hands the shown ones to the render queue,
 * with undo that reaches back through clears. A stroke is begun first, then segments go into the
 * newest one. Clearing erases nothing that was painted: it moves firstShown_ past the existing
 * entries and stacks the old start with its canvas, so that undo can step back. Methods that
 * change the strokes renew sourcesKey_, which draw() passes along with the buffers and the canvas.
 */
#include "engine/scene/StrokeStack.h"

#include <algorithm>
#include <cmath>

#include "engine/base/StateWriter.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SegmentCanvas.h"

namespace engine {

namespace {

// Compares each axis on its own, so the tolerance is a square around the point, edges included.
bool sameSpot(Vec2 a, Vec2 b) {
    return std::abs(a.x - b.x) <= StrokeStack::kJoinDistance && std::abs(a.y - b.y) <= StrokeStack::kJoinDistance;
}

// Static, so that the reference returned for a missing stroke stays valid after the call.
const std::vector<Segment>& noSegments() {
    static const std::vector<Segment> none;
    return none;
}

}  // namespace

StrokeStack::StrokeStack() : sourcesKey_(newSourcesKey()) {}
StrokeStack::~StrokeStack() = default;

StrokeStack* StrokeStack::create() {
    auto* node = new StrokeStack();
    return finishCreate(node, node->init());
}

// A negative radius becomes 0. The stroke counts as an entry at once, but shows no paint until a
// segment arrives.
void StrokeStack::beginStroke(Color4F colour, float radius) {
    entries_.push_back(Entry{colour, std::max(radius, 0.0f), std::make_shared<SegmentBuffer>()});
    sourcesKey_ = newSourcesKey();
}

bool StrokeStack::addSegment(Vec2 from, Vec2 to) {
    if (empty()) return false;
    Entry& stroke = entries_.back();
    stroke.buffer->add(Segment{from, to, stroke.radius, stroke.colour});
    sourcesKey_ = newSourcesKey();
    return true;
}

// The segment keeps its own radius and colour, which may differ from those given to beginStroke().
bool StrokeStack::addSegment(const Segment& segment) {
    if (empty()) return false;
    entries_.back().buffer->add(segment);
    sourcesKey_ = newSourcesKey();
    return true;
}

bool StrokeStack::undoStroke() {
    sourcesKey_ = newSourcesKey();
    // Strokes without segments (a tap on a colour button) show nothing: they go along.
    while (!empty() && entries_.back().buffer->size() == 0) entries_.pop_back();
    if (empty()) return false;
    entries_.pop_back();
    return true;
}

// Strokes drawn since the last clear go first; only when none is left does the clear itself come
// undone. After A, B, clear, C: the first undo removes C, the second brings back A and B, the
// third removes B.
bool StrokeStack::undo() { return undoStroke() || restoreCleared(); }

bool StrokeStack::anyPaintShown() const {
    for (std::size_t i = firstShown_; i < entries_.size(); ++i)
        if (entries_[i].buffer->size() > 0) return true;
    return false;
}

void StrokeStack::clear() {
    sourcesKey_ = newSourcesKey();
    if (!anyPaintShown()) {
        // Nothing to bring back: the empty strokes simply go.
        entries_.resize(firstShown_);
        return;
    }
    // One spare canvas: the clear before this one will be redrawn if it comes back.
    if (!clears_.empty()) clears_.back().canvas.reset();
    // The canvas leaves with the strokes baked into it, so the next draw() on the baking path
    // starts a new one.
    clears_.push_back(Cleared{firstShown_, std::move(canvas_)});
    canvas_.reset();
    firstShown_ = entries_.size();
}

bool StrokeStack::restoreCleared() {
    if (clears_.empty()) return false;
    sourcesKey_ = newSourcesKey();
    Cleared cleared = std::move(clears_.back());
    clears_.pop_back();
    firstShown_ = cleared.first;
    // The kept canvas holds the restored strokes already; what was drawn since bakes on top.
    if (cleared.canvas) canvas_ = std::move(cleared.canvas);
    return true;
}

std::size_t StrokeStack::segmentCount() const {
    std::size_t total = 0;
    for (std::size_t i = firstShown_; i < entries_.size(); ++i) total += entries_[i].buffer->size();
    return total;
}

const std::vector<Segment>& StrokeStack::segmentsOf(std::size_t index) const {
    return index < shown() ? shownEntry(index).buffer->segments() : noSegments();
}

const std::vector<Segment>& StrokeStack::newestSegments() const {
    return empty() ? noSegments() : entries_.back().buffer->segments();
}

// A gap is the index of a point that does not connect to the one before it. Segments 0-10, 10-20
// and 50-60 along x give the points 0, 10, 20, 50, 60 and the gap 3, if 30 exceeds kJoinDistance.
std::vector<StrokeStack::Stroke> StrokeStack::strokes() const {
    std::vector<Stroke> out;
    out.reserve(shown());
    for (std::size_t i = firstShown_; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        Stroke stroke;
        stroke.colour = entry.colour;
        stroke.radius = entry.radius;
        for (const Segment& s : entry.buffer->segments()) {
            if (stroke.points.empty()) {
                stroke.points.push_back(s.from);
            } else if (!sameSpot(stroke.points.back(), s.from)) {
                stroke.gaps.push_back(stroke.points.size());
                stroke.points.push_back(s.from);
            }
            stroke.points.push_back(s.to);
        }
        out.push_back(std::move(stroke));
    }
    return out;
}

void StrokeStack::draw(RenderQueue& queue, const AffineTransform& world, float opacity) {
    if (empty() || opacity <= 0.0f) return;
    // Without baking, each stroke's segments are queued directly and no canvas is made.
    if (!queue.segmentBaking()) {
        for (std::size_t i = firstShown_; i < entries_.size(); ++i) {
            const SegmentBuffer& buffer = *entries_[i].buffer;
            if (buffer.size() > 0)
                queue.addSegments(globalZOrder(), world, buffer.segments().data(), buffer.size(), opacity);
        }
        return;
    }
    if (!canvas_) canvas_ = std::make_shared<SegmentCanvas>();
    CanvasRun run;
    run.canvas = canvas_;
    // Each source shares ownership of its buffer and records the segment count as of this draw.
    run.sources.reserve(shown());
    for (std::size_t i = firstShown_; i < entries_.size(); ++i)
        run.sources.push_back({entries_[i].buffer, entries_[i].buffer->size()});
    run.sourcesKey = sourcesKey_;
    run.world = world;
    run.opacity = opacity;
    run.density = bakeDensity(world, queue.pixelScale());
    queue.addCanvas(globalZOrder(), std::move(run));
}

void StrokeStack::describe(StateWriter& out) const {
    out.integer("strokes", static_cast<long long>(size()));
    out.integer("segments", static_cast<long long>(segmentCount()));
}

}  // namespace engine
