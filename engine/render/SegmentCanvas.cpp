#include "engine/render/SegmentCanvas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GpuGarbage.h"
#include "engine/render/GpuObjects.h"
#include "engine/render/GpuPrograms.h"

namespace engine {
namespace {

constexpr float kGrid = 64.0f;      // canvas rectangles snap to this many local points
constexpr float kPadding = 32.0f;   // slack around the segments, so growth is rare
constexpr int kMaxSide = 4096;
constexpr float kDensityHeadroom = 1.25f;  // rebake at a finer density only past this

bool finite(const Segment& s) {
    return std::isfinite(s.from.x) && std::isfinite(s.from.y) && std::isfinite(s.to.x) &&
           std::isfinite(s.to.y) && std::isfinite(s.radius) && std::fabs(s.from.x) < 1e6f &&
           std::fabs(s.from.y) < 1e6f && std::fabs(s.to.x) < 1e6f && std::fabs(s.to.y) < 1e6f &&
           s.radius < 1e5f;
}

Rect snapOut(const Rect& r) {
    const float x0 = std::floor((r.minX() - kPadding) / kGrid) * kGrid;
    const float y0 = std::floor((r.minY() - kPadding) / kGrid) * kGrid;
    const float x1 = std::ceil((r.maxX() + kPadding) / kGrid) * kGrid;
    const float y1 = std::ceil((r.maxY() + kPadding) / kGrid) * kGrid;
    return {x0, y0, x1 - x0, y1 - y0};
}

bool contains(const Rect& outer, const Rect& inner) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

int maxTextureSide() {
    static int side = [] {
        GLint v = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
        return std::clamp(static_cast<int>(v), 256, kMaxSide);
    }();
    return side;
}

// A quad covering `area` (destination points) showing the whole texture.
void fullQuad(QuadVertex out[4], const Rect& area) {
    const Color4B white{255, 255, 255, 255};
    out[0] = {{area.minX(), area.minY()}, {0, 0}, white};
    out[1] = {{area.maxX(), area.minY()}, {1, 0}, white};
    out[2] = {{area.minX(), area.maxY()}, {0, 1}, white};
    out[3] = {{area.maxX(), area.maxY()}, {1, 1}, white};
}

}  // namespace

SegmentCanvas::~SegmentCanvas() {
    dropSnapshots();
    if (framebuffer_) discardGpuFramebuffer(framebuffer_);
    if (texture_) discardGpuTexture(texture_);
}

void SegmentCanvas::setNearestSampling(bool nearest) {
    if (!texture_ || nearest == nearest_) return;
    nearest_ = nearest;
    glBindTexture(GL_TEXTURE_2D, texture_);
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

bool SegmentCanvas::canGrowInto(const State& base, const State& target) {
    if (base.size() > target.size()) return false;
    for (std::size_t i = 0; i < base.size(); ++i) {
        const Baked& b = base[i];
        const Baked& t = target[i];
        if (b.id != t.id || b.generation != t.generation || b.count > t.count) return false;
        // Only the newest baked source may have grown: earlier ones are covered by it.
        if (i + 1 < base.size() && b.count != t.count) return false;
    }
    return true;
}

void SegmentCanvas::dropSnapshots() {
    for (Snapshot& s : snapshots_) discard(s);
    snapshots_.clear();
}

namespace {

// Texels along `extent` (a whole number of grid cells) at no less than `density`: a
// whole number per cell, so that rectangles on the grid copy into each other texel on
// texel (a growth, a snapshot put back). Past the GPU's side it falls back to what
// fits, and such a texture's copies resample.
int texelsAlong(float extent, float density, int side) {
    const float cells = std::round(extent / kGrid);
    const float perCell = std::max(1.0f, std::ceil(density * kGrid - 1e-3f));
    if (std::fabs(cells * kGrid - extent) < 1e-3f && perCell * cells <= static_cast<float>(side))
        return static_cast<int>(perCell * cells);
    return std::max(1, static_cast<int>(std::ceil(extent * std::min(density, static_cast<float>(side) / extent))));
}

bool sameDensity(Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) <= 1e-5f * b.x && std::fabs(a.y - b.y) <= 1e-5f * b.y;
}

}  // namespace

void SegmentCanvas::discard(Snapshot& snapshot) {
    if (snapshot.framebuffer) discardGpuFramebuffer(snapshot.framebuffer);
    if (snapshot.texture) discardGpuTexture(snapshot.texture);
    snapshot.framebuffer = snapshot.texture = 0;
}

bool SegmentCanvas::allocate(const Rect& rect, Vec2 density, GpuPrograms& gpu, bool keepContent, bool keepSnapshots) {
    const int side = maxTextureSide();
    const int w = texelsAlong(rect.size.width, density.x, side);
    const int h = texelsAlong(rect.size.height, density.y, side);

    const TextureFramebuffer made = createTextureFramebuffer(w, h, "segment canvas");
    if (!made.framebuffer) return false;
    const GLuint texture = made.texture;
    const GLuint framebuffer = made.framebuffer;
    glViewport(0, 0, w, h);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    if (keepContent && texture_) {
        QuadVertex quad[4];
        fullQuad(quad, rect_);
        gpu.drawQuads(quad, 1, texture_, Projection::ofRect(rect), kNoAlphaCut);
    }
    const Vec2 newDensity{static_cast<float>(w) / rect.size.width, static_cast<float>(h) / rect.size.height};
    // Snapshots stay through a growth at the same density: each is drawn back over its
    // own rectangle, which the bigger one holds.
    if (keepContent && keepSnapshots && sameDensity(newDensity, density_)) {
        for (auto it = snapshots_.begin(); it != snapshots_.end();) {
            if (contains(rect, it->rect)) {
                ++it;
            } else {
                discard(*it);
                it = snapshots_.erase(it);
            }
        }
    } else {
        dropSnapshots();
    }
    if (framebuffer_) discardGpuFramebuffer(framebuffer_);
    if (texture_) discardGpuTexture(texture_);
    texture_ = texture;
    framebuffer_ = framebuffer;
    nearest_ = false;
    width_ = w;
    height_ = h;
    rect_ = rect;
    density_ = newDensity;
    return true;
}

void SegmentCanvas::takeSnapshot(const State& state, GpuPrograms& gpu, CanvasStats& stats) {
    // Same state again (an undo followed by nothing new): the old snapshot still holds.
    for (const Snapshot& s : snapshots_)
        if (s.state == state) return;
    Snapshot snapshot;
    if (snapshots_.size() >= kSnapshotRing) {
        snapshot = std::move(snapshots_.front());
        snapshots_.pop_front();
        // The oldest one's texture serves again if it has the size (none since a growth).
        if (snapshot.width != width_ || snapshot.height != height_) discard(snapshot);
    }
    if (!snapshot.framebuffer) {
        const TextureFramebuffer made = createTextureFramebuffer(width_, height_, "canvas snapshot");
        if (!made.framebuffer) return;  // no snapshot: an undo then redraws
        snapshot.texture = made.texture;
        snapshot.framebuffer = made.framebuffer;
    }
    snapshot.width = width_;
    snapshot.height = height_;
    snapshot.rect = rect_;
    snapshot.state = state;
    // A drawn copy, not glCopyTexSubImage2D: drawing orders itself after the pending
    // drawing into the canvas on every driver.
    glBindFramebuffer(GL_FRAMEBUFFER, snapshot.framebuffer);
    glViewport(0, 0, width_, height_);
    glDisable(GL_BLEND);
    QuadVertex quad[4];
    fullQuad(quad, rect_);
    gpu.drawQuads(quad, 1, texture_, Projection::ofRect(rect_), kNoAlphaCut);
    snapshots_.push_back(std::move(snapshot));
    ++stats.snapshotsTaken;
}

void SegmentCanvas::restore(const Snapshot& snapshot, GpuPrograms& gpu) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_BLEND);
    if (!(snapshot.rect == rect_)) {
        // Taken before a growth: it covers part of the texture, the rest is empty.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    QuadVertex quad[4];
    fullQuad(quad, snapshot.rect);
    gpu.drawQuads(quad, 1, snapshot.texture, Projection::ofRect(rect_), kNoAlphaCut);
}

SegmentCanvas::State SegmentCanvas::startingPoint(const State& target, bool sharper, GpuPrograms& gpu,
                                                  CanvasStats& stats, bool& fromScratch) {
    fromScratch = true;
    if (!texture_ || sharper) return {};
    if (!blank_ && canGrowInto(baked_, target)) {
        fromScratch = false;
        return baked_;
    }
    // The snapshot that leaves the least to draw.
    const Snapshot* best = nullptr;
    std::size_t bestSegments = 0;
    for (const Snapshot& s : snapshots_) {
        if (!canGrowInto(s.state, target)) continue;
        std::size_t n = 0;
        for (const Baked& b : s.state) n += b.count;
        if (!best || n > bestSegments) {
            best = &s;
            bestSegments = n;
        }
    }
    if (!best) return {};
    restore(*best, gpu);
    fromScratch = false;
    ++stats.snapshotRestores;
    return best->state;
}

bool SegmentCanvas::pendingBounds(const std::vector<const SegmentBuffer*>& buffers, const State& target,
                                  const State& base, Rect& bounds) {
    bool any = false;
    for (std::size_t i = 0; i < target.size(); ++i) {
        const auto& segs = buffers[i]->segments();
        for (std::size_t k = i < base.size() ? base[i].count : 0; k < target[i].count; ++k) {
            if (!finite(segs[k])) continue;
            const Rect b = segs[k].bounds();
            bounds = any ? bounds.unionWith(b) : b;
            any = true;
        }
    }
    return any;
}

bool SegmentCanvas::makeRoom(bool fromScratch, bool any, const Rect& bounds, Vec2 density, bool sharper,
                             GpuPrograms& gpu, CanvasStats& stats, bool keepSnapshotsOnGrowth) {
    if (!fromScratch) {
        if (!any || contains(rect_, bounds)) return true;
        ++stats.grows;
        return allocate(snapOut(rect_.unionWith(bounds)), density_, gpu, true, keepSnapshotsOnGrowth);
    }
    if (texture_ && !blank_) ++stats.rebuilds;  // drawn content is redrawn
    const bool reuse = texture_ && !sharper;
    Rect rect = snapOut(bounds);
    if (reuse && contains(rect_, bounds)) rect = rect_;  // keep the old texture
    if (!(reuse && rect == rect_)) return allocate(rect, reuse ? density_ : density, gpu, false);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

void SegmentCanvas::bindForBaking() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void SegmentCanvas::bake(const std::vector<const SegmentBuffer*>& buffers, const State& target, const State& base,
                         bool liveTail, GpuPrograms& gpu, CanvasStats& stats) {
    bindForBaking();
    const Projection projection = Projection::ofRect(rect_);
    const float feather = 0.5f / std::min(density_.x, density_.y);
    std::vector<SegmentVertex> vertices;
    auto flush = [&] {
        gpu.drawSegments(vertices.data(), vertices.size() / 4, projection, kNoAlphaCut);
        vertices.clear();
    };
    const AffineTransform identity;
    auto draw = [&](const std::vector<Segment>& segs, std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            if (!finite(segs[k])) continue;
            GpuPrograms::appendSegment(vertices, segs[k], identity, feather, 1.0f);
            leastAlpha_ = std::min(leastAlpha_, std::clamp(segs[k].color.a, 0.0f, 1.0f));
            ++stats.segmentsBaked;
        }
    };
    // Snapshots hold the canvas as an undo will ask for it. Without a live tail an undo
    // of a source asks for every older source whole: remembered as a source begins.
    // With one, the source before the undone one becomes the newest again and is asked
    // for up to its last whole batch: remembered as its baking passes that point, which
    // is when a newer source has begun (or whole, when its last batch is whole).
    State done(base);
    for (std::size_t i = 0; i < target.size(); ++i) {
        const std::size_t from = i < base.size() ? base[i].count : 0;
        const std::size_t count = target[i].count;
        if (from == 0 && i > 0 && i + kSnapshotRing >= target.size() &&
            (!liveTail || target[i - 1].count % kBatch == 0)) {
            flush();
            takeSnapshot(done, gpu, stats);
            bindForBaking();
        }
        const auto& segs = buffers[i]->segments();
        const std::size_t whole = count / kBatch * kBatch;
        if (liveTail && i + 1 + kSnapshotRing >= target.size() && from <= whole && whole < count) {
            draw(segs, from, whole);
            flush();
            State at(done.begin(), done.begin() + static_cast<std::ptrdiff_t>(std::min(i, done.size())));
            if (whole > 0) at.push_back({target[i].id, target[i].generation, whole});
            if (!at.empty()) takeSnapshot(at, gpu, stats);
            bindForBaking();
            draw(segs, whole, count);
        } else {
            draw(segs, from, count);
        }
        if (i < done.size()) done[i] = target[i];
        else done.push_back(target[i]);
    }
    flush();
}

void SegmentCanvas::sync(const std::vector<CanvasSource>& allSources, Vec2 density, GpuPrograms& gpu,
                         CanvasStats& stats, bool liveTail, bool keepSnapshotsOnGrowth) {
    tailBuffer_.reset();
    tailFirst_ = tailCount_ = 0;
    // The sources that contribute, in order, beside their baked form. With a live tail
    // the newest one that contributes keeps its segments past the last whole batch
    // (it counts only its whole batches here, and none of the sources after it).
    std::size_t end = allSources.size();
    std::size_t lastCount = 0;
    if (liveTail) {
        while (end > 0) {
            const CanvasSource& s = allSources[end - 1];
            if (s.buffer && std::min(s.count, s.buffer->size()) > 0) break;
            --end;
        }
        if (end > 0) {
            const CanvasSource& last = allSources[end - 1];
            const std::size_t count = std::min(last.count, last.buffer->size());
            lastCount = count / kBatch * kBatch;
            if (lastCount < count) {
                tailBuffer_ = last.buffer;
                tailFirst_ = lastCount;
                tailCount_ = count - lastCount;
            }
        }
    }
    std::vector<const SegmentBuffer*> buffers;
    State target;
    buffers.reserve(end);
    target.reserve(end);
    for (std::size_t i = 0; i < end; ++i) {
        const CanvasSource& s = allSources[i];
        if (!s.buffer) continue;
        const std::size_t count = liveTail && i + 1 == end ? lastCount : std::min(s.count, s.buffer->size());
        if (count == 0) continue;  // an empty source contributes nothing
        buffers.push_back(s.buffer.get());
        target.push_back({s.buffer->id(), s.buffer->generation(), count});
    }
    density.x = std::max(density.x, 1e-3f);
    density.y = std::max(density.y, 1e-3f);
    // A finer destination than the texture was made for (a bigger window): redraw.
    const bool sharper = texture_ && !target.empty() &&
                         (density.x > density_.x * kDensityHeadroom || density.y > density_.y * kDensityHeadroom);
    if (target == baked_ && (texture_ || target.empty()) && !sharper) {
        blank_ = target.empty();
        return;
    }
    if (target.empty()) {
        baked_.clear();
        blank_ = true;
        return;
    }
    // Where to start from: what the texture holds, else a matching snapshot, else nothing.
    bool fromScratch = true;
    const State base = startingPoint(target, sharper, gpu, stats, fromScratch);
    Rect bounds;
    const bool any = pendingBounds(buffers, target, base, bounds);
    if (fromScratch && !any) {
        baked_ = target;
        blank_ = true;
        return;
    }
    if (!makeRoom(fromScratch, any, bounds, density, sharper, gpu, stats, keepSnapshotsOnGrowth)) return;
    if (fromScratch) leastAlpha_ = 1.0f;
    bake(buffers, target, base, liveTail, gpu, stats);
    baked_ = target;
    blank_ = false;
}

}  // namespace engine
