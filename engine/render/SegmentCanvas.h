// SegmentCanvas: segments baked into a texture, so that showing them costs one quad a
// frame however many were drawn before.
//
// A canvas bakes an ordered list of sources (segment buffers: one draw node, or the
// strokes of a board, oldest first). Each sync draws only what is new since the last
// one. When sources lose segments (an undo, a clear), it goes back to the newest
// snapshot that still matches (it keeps a small ring of snapshots, each taken of the
// canvas as the undo of a newer source will ask for it) and bakes on from there; only
// when no snapshot fits does it redraw from the segment lists. The texture covers the local bounding box of the segments
// and grows (copying what it holds) when segments land outside it. Snapshots outlive a
// growth: each keeps the rectangle it was taken over and is drawn back into its place
// in the bigger texture. The texture's rectangle snaps to a grid and its density gives
// every grid cell a whole number of texels, so such copies land texel on texel and an
// undo after a growth shows exactly what was there before.
//
// The live tail: when the renderer allows it, the newest source is baked only in whole
// batches of kBatch segments; the rest of it (the stroke under the finger or the pen)
// is left to the renderer to draw directly each frame, after the texture. A frame that
// adds a segment then costs no framebuffer switch at all until a batch is full or a
// newer source begins. What is baked depends only on the sources, never on which
// frames were drawn, so skipped frames leave the same pictures. A canvas that masks a
// clip group (a lesson's reveal) gets no live tail: the mask is sampled from the
// texture, so all of it is baked, a segment or two a frame.
//
// Owned through shared_ptr by a node and by queued commands; the GPU work happens in
// sync(), which only the renderer calls. GPU objects are released through
// GpuGarbage, so a canvas may die anywhere on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/RenderQueue.h"

namespace engine {

class GpuPrograms;

struct CanvasStats {
    std::size_t segmentsBaked = 0;
    std::size_t rebuilds = 0;          // redraws from the segment lists
    std::size_t snapshotRestores = 0;  // undos served from a snapshot
    std::size_t snapshotsTaken = 0;
    std::size_t grows = 0;
};

class SegmentCanvas {
public:
    // Snapshots kept for cheap undo.
    static constexpr std::size_t kSnapshotRing = 4;
    // The newest source is baked in batches of this many segments (with a live tail).
    static constexpr std::size_t kBatch = 64;

    SegmentCanvas() = default;
    ~SegmentCanvas();
    SegmentCanvas(const SegmentCanvas&) = delete;
    SegmentCanvas& operator=(const SegmentCanvas&) = delete;

    // Renderer use: brings the texture up to date with `sources`, at no less than
    // `density` texels per local point. Changes the bound framebuffer, viewport and
    // blending.
    // With `liveTail`, the newest source's segments past its last whole batch are not
    // baked but left in tail() for the renderer to draw. Without `keepSnapshotsOnGrowth`
    // a growth drops the undo snapshots (the old way, for benchmarks to compare with).
    void sync(const std::vector<CanvasSource>& sources, Vec2 density, GpuPrograms& gpu, CanvasStats& stats,
              bool liveTail = false, bool keepSnapshotsOnGrowth = true);

    // The segments of the newest source that the last sync left unbaked (valid while
    // the sources it was given live and do not change: within the frame).
    const Segment* tail() const { return tailCount_ ? tailBuffer_->segments().data() + tailFirst_ : nullptr; }
    std::size_t tailCount() const { return tailCount_; }
    // Where the tail starts: its buffer's id and the index of its first segment.
    std::uint64_t tailSource() const { return tailCount_ ? tailBuffer_->id() : 0; }
    std::size_t tailFirst() const { return tailCount_ ? tailFirst_ : 0; }

    // No more than the smallest colour alpha of the segments the texture holds (those
    // baked since it was last redrawn from nothing): inside every stroke the texture's
    // alpha is at least this.
    float leastAlpha() const { return leastAlpha_; }

    // Nothing to show (no segments at the last sync).
    bool blank() const { return blank_ || texture_ == 0; }
    unsigned texture() const { return texture_; }
    // The local rectangle the texture covers, and the texture's size in texels.
    const Rect& rect() const { return rect_; }
    int texelsWide() const { return width_; }
    int texelsHigh() const { return height_; }
    // Renderer use: nearest sampling, for when texels land exactly on pixels (the same
    // result as linear filtering there, for less work).
    void setNearestSampling(bool nearest);
    bool nearestSampling() const { return nearest_; }

private:
    struct Baked {
        std::uint64_t id;
        std::uint32_t generation;
        std::size_t count;
        bool operator==(const Baked&) const = default;
    };
    using State = std::vector<Baked>;
    struct Snapshot {
        unsigned texture = 0;
        unsigned framebuffer = 0;
        int width = 0;
        int height = 0;
        Rect rect;  // the local rectangle it covers (the canvas's when it was taken)
        State state;
    };

    // The steps of sync(), in order.
    // What the texture can be brought to hold without redrawing: what it holds, or a
    // snapshot (restored into it); empty with `fromScratch` when it must be redrawn.
    State startingPoint(const State& target, bool sharper, GpuPrograms& gpu, CanvasStats& stats, bool& fromScratch);
    // The local bounds of the segments still to draw on top of `base`; false when none.
    static bool pendingBounds(const std::vector<const SegmentBuffer*>& buffers, const State& target,
                              const State& base, Rect& bounds);
    // A texture that covers `bounds`: cleared or made anew for a redraw, grown (keeping
    // its content) for new segments outside it. False when the GPU refused.
    bool makeRoom(bool fromScratch, bool any, const Rect& bounds, Vec2 density, bool sharper, GpuPrograms& gpu,
                  CanvasStats& stats, bool keepSnapshotsOnGrowth);
    // Draws the segments of `target` beyond `base` into the texture, taking snapshots
    // as new sources begin (`liveTail`: the sync keeps the newest source's tail live).
    void bake(const std::vector<const SegmentBuffer*>& buffers, const State& target, const State& base,
              bool liveTail, GpuPrograms& gpu, CanvasStats& stats);
    void bindForBaking();
    static bool canGrowInto(const State& base, const State& target);
    // A new texture over `rect`; with `keepContent` it holds what the old one held and
    // the snapshots stay (when the density is unchanged and `keepSnapshots`).
    bool allocate(const Rect& rect, Vec2 density, GpuPrograms& gpu, bool keepContent, bool keepSnapshots = false);
    void takeSnapshot(const State& state, GpuPrograms& gpu, CanvasStats& stats);
    void restore(const Snapshot& snapshot, GpuPrograms& gpu);
    void dropSnapshots();
    static void discard(Snapshot& snapshot);

    unsigned texture_ = 0;
    unsigned framebuffer_ = 0;
    int width_ = 0;
    int height_ = 0;
    Rect rect_;
    Vec2 density_;
    bool blank_ = true;
    bool nearest_ = false;
    float leastAlpha_ = 1.0f;
    State baked_;
    std::shared_ptr<const SegmentBuffer> tailBuffer_;
    std::size_t tailFirst_ = 0;
    std::size_t tailCount_ = 0;
    std::deque<Snapshot> snapshots_;
};

}  // namespace engine
