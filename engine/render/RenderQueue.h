// RenderQueue: what the scene graph hands the renderer for one frame or one render
// target.
//
// Nodes submit commands while they are visited, each with its global z order; the
// queue keeps them on the CPU only (no GL here, so node tests can inspect a queue
// without a GPU). When it is walked, the commands of each list come out sorted by
// global z, stably, so equal values keep tree (submission) order.
//
// Clipping: beginClip() opens a group whose commands up to beginClipContent() draw the
// stencil, and whose commands up to endClip() are the clipped content. The group is
// one entry of its parent list, sorted there by the clipping node's global z; the
// commands inside it are sorted only among themselves and never leave the group, so a
// high global z inside a clipping node cannot escape its clip. Groups nest.
//
// Textures are retained by the commands and canvases are shared, so a queue may be
// executed after the nodes that filled it are gone (render targets do that).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Segment.h"

namespace engine {

class Texture2D;
class SegmentCanvas;

// One corner of a textured quad: world position in design points, texture
// coordinate, and a premultiplied colour the texel is multiplied by.
struct QuadVertex {
    Vec2 position;
    Vec2 uv;
    Color4B color;
};

struct Quad {
    QuadVertex bl, br, tl, tr;  // bottom-left, bottom-right, top-left, top-right
};

// Premultiplied vertex colour from a tint and an opacity (0..1).
Color4B premultipliedColor(Color3B tint, float opacity);

// One source of a segment canvas: a buffer and how many of its segments to show.
struct CanvasSource {
    std::shared_ptr<const SegmentBuffer> buffer;
    std::size_t count = 0;
};

// Draw segments directly (every segment, every frame).
struct SegmentRun {
    AffineTransform world;
    float opacity = 1.0f;
    std::size_t first = 0;
    std::size_t count = 0;
};

// Show a baked canvas: its sources are brought up to date before the frame is drawn.
struct CanvasRun {
    std::shared_ptr<SegmentCanvas> canvas;
    std::vector<CanvasSource> sources;
    // When nonzero, stands for `sources` as a whole (every buffer's id, generation and
    // count): a node that knows when its sources change gives each of their states a
    // key of its own (newSourcesKey()), so that fingerprints need not walk them.
    std::uint64_t sourcesKey = 0;
    AffineTransform world;
    float opacity = 1.0f;
    Vec2 density;  // framebuffer pixels per local point the canvas should offer
};

// A key no earlier call returned (never 0), for CanvasRun::sourcesKey.
std::uint64_t newSourcesKey();

// Pixels per local point that drawing through `world` needs on a destination with
// `pixelScale` pixels per design point (canvases bake at it, segments feather by it).
// Under rotation the axes mix, so the larger scale serves both.
Vec2 bakeDensity(const AffineTransform& world, Vec2 pixelScale);

// Receives a queue's commands in execution order (RenderQueue::walk).
class RenderQueueVisitor {
public:
    virtual ~RenderQueueVisitor() = default;
    virtual void quad(const Quad& quad, Texture2D* texture) = 0;
    virtual void segments(const SegmentRun& run, const Segment* segments) = 0;
    virtual void canvas(const CanvasRun& run) = 0;
    // A clip group: stencil commands follow until clipContent(), content until clipEnd().
    // `rectangle` is set when the stencil is a single axis-aligned quad that counts
    // whole (threshold 1, not inverted): its world rectangle, which the visitor may clip
    // to directly instead of drawing the stencil. `stencilBounds` is set when the world
    // bounds of everything the stencil draws are known. `mask` is set when the stencil
    // is one canvas, not inverted, and the content only quads: the visitor may then
    // draw the content through the canvas as a mask instead of through the stencil.
    virtual void clipBegin(float alphaThreshold, bool inverted, const Rect* rectangle, const Rect* stencilBounds,
                           const CanvasRun* mask) = 0;
    virtual void clipContent() = 0;
    virtual void clipEnd() = 0;
};

class RenderQueue {
public:
    RenderQueue();
    ~RenderQueue();
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;
    RenderQueue(RenderQueue&&) noexcept;
    RenderQueue& operator=(RenderQueue&&) noexcept;

    // Framebuffer pixels per design point on each axis of the destination; nodes use
    // it to pick the resolution of what they bake. (1, 1) unless the renderer says so.
    Vec2 pixelScale() const { return pixelScale_; }
    void setPixelScale(Vec2 scale) { pixelScale_ = scale; }
    // When false, draw nodes submit every segment every frame instead of a baked
    // canvas: the slow reference path, kept for benchmarks and comparisons.
    bool segmentBaking() const { return segmentBaking_; }
    void setSegmentBaking(bool on) { segmentBaking_ = on; }

    // A textured quad; a null texture draws the vertex colours alone.
    void addQuad(float globalZ, Texture2D* texture, const Quad& quad);
    // Segments in the node's local points, drawn through `world`.
    void addSegments(float globalZ, const AffineTransform& world, const Segment* segments,
                     std::size_t count, float opacity);
    void addCanvas(float globalZ, CanvasRun run);

    void beginClip(float globalZ, float alphaThreshold, bool inverted);
    void beginClipContent();
    void endClip();

    void clear();
    bool empty() const { return commands_.empty(); }
    std::size_t commandCount() const { return commands_.size(); }
    // Every canvas in the queue, unsorted (the renderer syncs them before drawing).
    const std::vector<CanvasRun>& canvases() const { return canvasRuns_; }
    // Whether `run` (one of canvases()) is the stencil of a group that the visitor may
    // draw through it as a mask (clipBegin's `mask`).
    bool isMask(const CanvasRun& run) const;

    // A hash of everything the queue draws, in order: quads with their textures,
    // segments, canvases with the segment counts of their sources, clip groups. Equal
    // fingerprints mean the same frame, so a shell may keep the last one on screen.
    std::uint64_t fingerprint() const;

    // Hands the commands to the visitor: each list sorted by global z (stable),
    // clip groups in place. Unclosed groups are closed (and logged) first.
    void walk(RenderQueueVisitor& visitor) const;

private:
    enum class Kind : std::uint8_t { Quad, Segments, Canvas, Clip };
    struct Command {
        Kind kind;
        float z;
        std::uint32_t index;
        RefPtr<Texture2D> texture;
    };
    struct Group {
        std::vector<std::uint32_t> stencil;
        std::vector<std::uint32_t> content;
        float alphaThreshold = 1.0f;
        bool inverted = false;
        bool inContent = false;
    };

    void push(Kind kind, float z, std::uint32_t index, Texture2D* texture = nullptr);
    void walkList(const std::vector<std::uint32_t>& list, RenderQueueVisitor& visitor) const;
    bool rectangleOf(const Group& group, Rect& out) const;
    bool stencilBoundsOf(const Group& group, Rect& out) const;
    const CanvasRun* maskOf(const Group& group) const;

    Vec2 pixelScale_{1.0f, 1.0f};
    bool segmentBaking_ = true;
    std::vector<Command> commands_;
    std::vector<Quad> quads_;
    std::vector<Segment> segments_;
    std::vector<SegmentRun> segmentRuns_;
    std::vector<CanvasRun> canvasRuns_;
    std::vector<Group> groups_;        // groups_[0] is the root list
    std::vector<std::uint32_t> open_;  // stack of open groups, root at the bottom
};

}  // namespace engine
