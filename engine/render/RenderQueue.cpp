/*
 * Records drawing as commands and plays them back in depth order to a visitor. Each command holds
 * a depth and an index into the array of its kind (quads, segment runs, canvas runs or clip
 * groups), and is listed in the stencil or content half of the innermost open group; group 0 is
 * the root and has content only. Clips therefore form a tree, which walk() descends recursively,
 * sorting each list on its own. The fingerprint condenses the same records into one number.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <type_traits>

#include "engine/assets/Texture2D.h"
#include "engine/base/Log.h"
#include "engine/render/Fingerprint.h"
#include "engine/render/SegmentCanvas.h"

namespace engine {

// Counts up before returning, so the first key is 1; 0 stays free to mean "no key", which is how
// fingerprint() reads it.
std::uint64_t newSourcesKey() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// The lengths of the matrix columns give the scale along each local axis. Unrotated, the axes stay
// apart: scale (2, 1) with pixelScale (1, 1.5) gives (2, 1.5). Once turned or skewed, a local axis
// no longer matches one pixel axis, so both take the larger scale times the larger pixel scale:
// the same figures give 2 * 1.5 = 3 for each.
Vec2 bakeDensity(const AffineTransform& world, Vec2 pixelScale) {
    const float sx = std::sqrt(world.a * world.a + world.b * world.b);
    const float sy = std::sqrt(world.c * world.c + world.d * world.d);
    const bool rotated = std::fabs(world.b) > 1e-6f || std::fabs(world.c) > 1e-6f;
    if (rotated) {
        const float s = std::max(sx, sy) * std::max(pixelScale.x, pixelScale.y);
        return {s, s};
    }
    return {sx * pixelScale.x, sy * pixelScale.y};
}

// Colour channels are scaled by the clamped opacity and rounded to nearest: a channel of 200 at
// opacity 0.5 becomes 100, and alpha becomes 128 (from 127.5).
Color4B premultipliedColor(Color3B tint, float opacity) {
    const float o = std::clamp(opacity, 0.0f, 1.0f);
    auto channel = [o](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * o)); };
    return {channel(tint.r), channel(tint.g), channel(tint.b), static_cast<std::uint8_t>(std::lround(255.0f * o))};
}

RenderQueue::RenderQueue() { clear(); }
RenderQueue::~RenderQueue() = default;
RenderQueue::RenderQueue(RenderQueue&&) noexcept = default;
RenderQueue& RenderQueue::operator=(RenderQueue&&) noexcept = default;

void RenderQueue::clear() {
    commands_.clear();
    quads_.clear();
    segments_.clear();
    segmentRuns_.clear();
    canvasRuns_.clear();
    // The root group is always present and already in its content, and its index stays at the
    // bottom of `open_`, so push() can use open_.back() without checking for an empty stack.
    groups_.assign(1, Group{});
    groups_[0].inContent = true;
    open_.assign(1, 0);
}

void RenderQueue::push(Kind kind, float z, std::uint32_t index, Texture2D* texture) {
    const auto commandIndex = static_cast<std::uint32_t>(commands_.size());
    // The command's RefPtr holds the texture for as long as the command is queued.
    commands_.push_back(Command{kind, z, index, RefPtr<Texture2D>(texture)});
    Group& group = groups_[open_.back()];
    (group.inContent ? group.content : group.stencil).push_back(commandIndex);
}

void RenderQueue::addQuad(float globalZ, Texture2D* texture, const Quad& quad) {
    const auto index = static_cast<std::uint32_t>(quads_.size());
    quads_.push_back(quad);
    push(Kind::Quad, globalZ, index, texture);
}

void RenderQueue::addSegments(float globalZ, const AffineTransform& world, const Segment* segments,
                              std::size_t count, float opacity) {
    if (count == 0 || !segments) return;
    SegmentRun run;
    run.world = world;
    run.opacity = opacity;
    // An index, not a pointer: later runs append to the same vector, which may move its storage.
    run.first = segments_.size();
    run.count = count;
    segments_.insert(segments_.end(), segments, segments + count);
    const auto index = static_cast<std::uint32_t>(segmentRuns_.size());
    segmentRuns_.push_back(run);
    push(Kind::Segments, globalZ, index);
}

void RenderQueue::addCanvas(float globalZ, CanvasRun run) {
    if (!run.canvas) return;
    const auto index = static_cast<std::uint32_t>(canvasRuns_.size());
    canvasRuns_.push_back(std::move(run));
    push(Kind::Canvas, globalZ, index);
}

void RenderQueue::beginClip(float globalZ, float alphaThreshold, bool inverted) {
    const auto groupIndex = static_cast<std::uint32_t>(groups_.size());
    Group group;
    group.alphaThreshold = alphaThreshold;
    group.inverted = inverted;
    groups_.push_back(std::move(group));
    // Pushed before the group is opened, so the clip command lands in the parent's list. The other
    // way round the group would list itself and walkList() would recurse without end.
    push(Kind::Clip, globalZ, groupIndex);
    open_.push_back(groupIndex);
}

void RenderQueue::beginClipContent() {
    if (open_.size() < 2) {
        DL_LOGW("render", "clip content begun outside a clip group");
        return;
    }
    groups_[open_.back()].inContent = true;
}

void RenderQueue::endClip() {
    if (open_.size() < 2) {
        DL_LOGW("render", "clip group ended twice");
        return;
    }
    groups_[open_.back()].inContent = true;
    open_.pop_back();
}

// Recognises a stencil that is a single quad with upright sides. The comparison is exact, so even
// a slight turn fails it. Corners may be mirrored: bl (10, 20) and tr (4, 50) give x 4, y 20,
// width 6, height 30.
bool RenderQueue::rectangleOf(const Group& group, Rect& out) const {
    if (group.alphaThreshold < 1.0f || group.inverted || group.stencil.size() != 1) return false;
    const Command& command = commands_[group.stencil.front()];
    if (command.kind != Kind::Quad) return false;
    const Quad& q = quads_[command.index];
    if (q.bl.position.x != q.tl.position.x || q.br.position.x != q.tr.position.x ||
        q.bl.position.y != q.br.position.y || q.tl.position.y != q.tr.position.y)
        return false;
    const float x0 = std::min(q.bl.position.x, q.br.position.x), x1 = std::max(q.bl.position.x, q.br.position.x);
    const float y0 = std::min(q.bl.position.y, q.tl.position.y), y1 = std::max(q.bl.position.y, q.tl.position.y);
    out = Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

// Finds the canvas when it alone forms the stencil and the content is quads only; empty content
// passes as well. The pointer leads into `canvasRuns_`, so a later addCanvas() may invalidate it.
const CanvasRun* RenderQueue::maskOf(const Group& group) const {
    if (group.inverted || group.stencil.size() != 1) return nullptr;
    const Command& stencil = commands_[group.stencil.front()];
    if (stencil.kind != Kind::Canvas) return nullptr;
    for (std::uint32_t c : group.content)
        if (commands_[c].kind != Kind::Quad) return nullptr;
    return &canvasRuns_[stencil.index];
}

// Compares addresses, so `run` must be the queue's own element, as handed to a visitor; a copy
// would never match. Group 0 is skipped because it is no clip.
bool RenderQueue::isMask(const CanvasRun& run) const {
    for (std::size_t g = 1; g < groups_.size(); ++g)
        if (maskOf(groups_[g]) == &run) return true;
    return false;
}

// Gathers a rectangle around everything the stencil draws. On false `out` may hold a partial
// result and must not be used; an empty stencil yields an empty rectangle and true.
bool RenderQueue::stencilBoundsOf(const Group& group, Rect& out) const {
    bool any = false;
    auto add = [&](const Rect& r) {
        // The first rectangle replaces `out` instead of joining it, so whatever the caller left
        // there does not widen the bounds.
        out = any ? out.unionWith(r) : r;
        any = true;
    };
    auto addPoint = [&](Vec2 p) { add(Rect(p, Size())); };
    for (std::uint32_t c : group.stencil) {
        const Command& command = commands_[c];
        switch (command.kind) {
            case Kind::Quad: {
                const Quad& q = quads_[command.index];
                for (const QuadVertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) addPoint(v->position);
                break;
            }
            case Kind::Segments: {
                const SegmentRun& run = segmentRuns_[command.index];
                for (std::size_t i = 0; i < run.count; ++i) add(run.world.apply(segments_[run.first + i].bounds()));
                break;
            }
            case Kind::Canvas: {
                const CanvasRun& run = canvasRuns_[command.index];
                if (!run.canvas) break;
                add(run.world.apply(run.canvas->rect()));
                // The live tail is drawn beside the texture (known once the canvas synced).
                const Segment* tail = run.canvas->tail();
                for (std::size_t i = 0; i < run.canvas->tailCount(); ++i) add(run.world.apply(tail[i].bounds()));
                break;
            }
            case Kind::Clip:
                return false;  // a clip inside a stencil: not worth bounding
        }
    }
    if (!any) out = Rect();
    // A NaN or infinite coordinate makes the bounds unusable, so the clip is reported as
    // unbounded.
    return std::isfinite(out.origin.x) && std::isfinite(out.origin.y) && std::isfinite(out.size.width) &&
           std::isfinite(out.size.height);
}

void RenderQueue::walkList(const std::vector<std::uint32_t>& list, RenderQueueVisitor& visitor) const {
    std::vector<std::uint32_t> order(list);
    // Stable, so commands of equal depth keep the order they were added: depths 1, 0, 1 are
    // visited as second, first, third. Only a copy of the indices is sorted. A clip is placed by
    // its own depth, and depths inside it order its stencil or content alone, never against
    // commands outside.
    std::stable_sort(order.begin(), order.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return commands_[a].z < commands_[b].z; });
    for (std::uint32_t c : order) {
        const Command& command = commands_[c];
        switch (command.kind) {
            case Kind::Quad:
                visitor.quad(quads_[command.index], command.texture.get());
                break;
            case Kind::Segments: {
                const SegmentRun& run = segmentRuns_[command.index];
                visitor.segments(run, segments_.data() + run.first);
                break;
            }
            case Kind::Canvas:
                visitor.canvas(canvasRuns_[command.index]);
                break;
            case Kind::Clip: {
                const Group& group = groups_[command.index];
                Rect rect;
                const bool plainRect = rectangleOf(group, rect);
                Rect bounds;
                const bool bounded = stencilBoundsOf(group, bounds);
                // `rect` and `bounds` are locals, so the visitor may use these pointers only
                // during the call.
                visitor.clipBegin(group.alphaThreshold, group.inverted, plainRect ? &rect : nullptr,
                                  bounded ? &bounds : nullptr, maskOf(group));
                walkList(group.stencil, visitor);
                visitor.clipContent();
                walkList(group.content, visitor);
                visitor.clipEnd();
                break;
            }
        }
    }
}

std::uint64_t RenderQueue::fingerprint() const {
    Fingerprint f;
    f.add(pixelScale_);
    f.add(segmentBaking_);
    f.add(commands_.size());
    for (const Command& c : commands_) {
        f.add(c.kind);
        f.add(c.z);
        f.add(c.index);
        f.add(c.texture ? c.texture->serial() : std::uint64_t{0});
    }
    for (const Quad& q : quads_)
        for (const QuadVertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            f.add(v->position);
            f.add(v->uv);
            f.add(v->color);
        }
    f.add(segments_.size());
    for (const Segment& s : segments_) {
        f.add(s.from);
        f.add(s.to);
        f.add(s.radius);
        f.add(s.color);
    }
    for (const SegmentRun& r : segmentRuns_) {
        f.add(r.world);
        f.add(r.opacity);
        f.add(r.first);
        f.add(r.count);
    }
    for (const CanvasRun& r : canvasRuns_) {
        f.add(reinterpret_cast<std::uintptr_t>(r.canvas.get()));
        f.add(r.sources.size());
        f.add(r.sourcesKey);
        // A nonzero key stands for the whole source list, so the buffers are not looked at.
        // Sources that change under an unchanged key leave the fingerprint as it was; a new key is
        // needed for the change to show.
        if (!r.sourcesKey) {
            for (const CanvasSource& source : r.sources) {
                f.add(source.buffer ? source.buffer->id() : std::uint64_t{0});
                f.add(source.buffer ? source.buffer->generation() : std::uint32_t{0});
                f.add(source.count);
            }
        }
        f.add(r.world);
        f.add(r.opacity);
        f.add(r.density);
    }
    f.add(groups_.size());
    for (const Group& g : groups_) {
        f.add(g.alphaThreshold);
        f.add(g.inverted);
        // Lengths go in ahead of the indices to mark where each list ends: otherwise stencil {1}
        // with content {2} would feed the same indices as stencil {1, 2} with no content.
        f.add(g.stencil.size());
        for (std::uint32_t i : g.stencil) f.add(i);
        f.add(g.content.size());
        for (std::uint32_t i : g.content) f.add(i);
    }
    return f.value();
}

// Open groups need no repair here, since walkList() sends clipEnd() for each clip it visits
// whether or not endClip() was called; `open_` itself stays unchanged. The root entry is not
// counted: three entries mean two clips left open.
void RenderQueue::walk(RenderQueueVisitor& visitor) const {
    if (open_.size() > 1) DL_LOGW("render", "%zu clip group(s) left open; closing them", open_.size() - 1);
    walkList(groups_[0].content, visitor);
}

}  // namespace engine
