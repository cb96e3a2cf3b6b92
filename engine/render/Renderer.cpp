#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Texture2D.h"
#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GpuGarbage.h"
#include "engine/render/GpuObjects.h"
#include "engine/render/RendererImpl.h"

namespace engine {
namespace {

constexpr int kStencilBits = 8;
// A change over more of the frame than this is drawn as a whole frame.
constexpr double kWholeFrameShare = 0.5;

// Colour, depth and stencil of the bound framebuffer (no scissor, every mask open).
void clearFrame(const Color4F& color) {
    glClearColor(color.r, color.g, color.b, color.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Executes a queue: batches quads and segments until a state change.
class Executor : public RenderQueueVisitor {
public:
    Executor(GpuPrograms& gpu, const Projection& projection, Vec2 pixelScale, int width, int height, RenderStats& stats,
             bool opaqueCompositing, const Color4F* pendingClear, const PixelBox* frameBox)
        : gpu_(gpu), projection_(projection), pixelScale_(pixelScale), width_(width), height_(height), stats_(stats),
          opaqueCompositing_(opaqueCompositing), pendingClear_(pendingClear) {
        if (frameBox) {
            hasFrameBox_ = true;
            frameBox_ = {frameBox->x, frameBox->y, frameBox->x + frameBox->width, frameBox->y + frameBox->height};
        }
    }

    void quad(const Quad& quad, Texture2D* texture) override {
        const bool opaque = opaqueCompositing_ && !inStencil() && isOpaque(quad, texture);
        clearBefore(opaque ? &quad : nullptr);
        if (skipping()) return;
        const Level* masking = !levels_.empty() && levels_.back().kind == Level::Kind::Mask ? &levels_.back() : nullptr;
        if (masking && masking->maskBlank) return;  // an empty mask shows nothing
        GLuint name = 0;
        if (texture) {
            name = texture->gpuName() ? texture->gpuName() : texture->hasGpuCopy() ? 0 : uploadTexture(*texture);
            if (name == 0) return;  // a render target's colour not drawn yet: nothing to show
        }
        if (masking) {
            addMaskedQuad(quad, name, masking->mask);
            return;
        }
        addQuad(quad, name, stencilCut(false), opaque);
    }

    void segments(const SegmentRun& run, const Segment* segments) override {
        clearBefore(nullptr);
        if (skipping()) return;
        if (mode_ != Mode::Segments || cut_ != stencilCut(true)) flush();
        mode_ = Mode::Segments;
        cut_ = stencilCut(true);
        const Vec2 d = bakeDensity(run.world, pixelScale_);
        const float feather = 0.5f / std::max(std::min(d.x, d.y), 1e-3f);
        // In a frame redrawn only in a box, a segment wholly outside it would be set up
        // and thrown away by the rasteriser: a live tail of a few hundred segments beside
        // a new one a few pixels wide.
        // No stretch of the transform is longer than this (its Frobenius norm).
        const AffineTransform& w = run.world;
        const float growth = std::sqrt(w.a * w.a + w.b * w.b + w.c * w.c + w.d * w.d);
        for (std::size_t i = 0; i < run.count; ++i) {
            const Segment& s = segments[i];
            if (hasFrameBox_) {
                const Vec2 a = run.world.apply(s.from), b = run.world.apply(s.to);
                const float e = (std::max(s.radius, 0.0f) + 2.0f * feather) * growth + 1.0f;
                const Box box = intersect(pixelBox(Rect(std::min(a.x, b.x) - e, std::min(a.y, b.y) - e,
                                                        std::fabs(a.x - b.x) + 2 * e, std::fabs(a.y - b.y) + 2 * e)));
                if (box.x0 >= box.x1 || box.y0 >= box.y1) continue;
            }
            GpuPrograms::appendSegment(segmentVertices_, s, run.world, feather, run.opacity);
            ++stats_.directSegments;
        }
    }

    void canvas(const CanvasRun& run) override {
        clearBefore(nullptr);
        if (skipping() || !run.canvas) return;
        canvasTexture(run);
        // The newest segments, not yet baked, drawn as they are, over the texture.
        if (const std::size_t n = run.canvas->tailCount()) {
            SegmentRun tail;
            tail.world = run.world;
            tail.opacity = run.opacity;
            tail.count = n;
            segments(tail, run.canvas->tail());
        }
    }

    void canvasTexture(const CanvasRun& run) {
        if (run.canvas->blank()) return;
        const Rect& r = run.canvas->rect();
        const auto o = static_cast<std::uint8_t>(std::lround(std::clamp(run.opacity, 0.0f, 1.0f) * 255.0f));
        const Color4B c{o, o, o, o};
        Quad q;
        q.bl = {run.world.apply(Vec2(r.minX(), r.minY())), {0, 0}, c};
        q.br = {run.world.apply(Vec2(r.maxX(), r.minY())), {1, 0}, c};
        q.tl = {run.world.apply(Vec2(r.minX(), r.maxY())), {0, 1}, c};
        q.tr = {run.world.apply(Vec2(r.maxX(), r.maxY())), {1, 1}, c};
        const bool aligned = texelsOnPixels(q, *run.canvas);
        if (aligned != run.canvas->nearestSampling()) {
            flush();  // the filter is texture state: quads already batched keep theirs
            run.canvas->setNearestSampling(aligned);
        }
        // Canvas texels nothing was drawn on never count for a stencil.
        addQuad(q, run.canvas->texture(), stencilCut(true), false);
    }

    void clipBegin(float alphaThreshold, bool inverted, const Rect* rectangle, const Rect* stencilBounds,
                   const CanvasRun* mask) override {
        clearBefore(nullptr);
        flush();
        ++stats_.clipGroups;
        Level level;
        // A mask canvas keeps no live tail (prepare() bakes it whole); one that has a tail
        // anyway is not all in its texture and draws a real stencil.
        if (mask && !rectangle && !inStencil() && !(mask->canvas && mask->canvas->tailCount())) {
            // One canvas as the stencil, only quads inside: each quad samples the canvas
            // as a mask, with no stencil pass at all, and the canvas's feathered edges
            // cut the content softly.
            level.kind = Level::Kind::Mask;
            level.threshold = alphaThreshold;
            level.stencilPhase = true;
            level.maskBlank = !mask->canvas || mask->canvas->blank();
            if (!level.maskBlank) {
                const Rect& r = mask->canvas->rect();
                const AffineTransform inv = mask->world.inverted();
                level.mask.texture = mask->canvas->texture();
                level.mask.u[0] = inv.a / r.size.width;
                level.mask.u[1] = inv.c / r.size.width;
                level.mask.u[2] = (inv.tx - r.origin.x) / r.size.width;
                level.mask.v[0] = inv.b / r.size.height;
                level.mask.v[1] = inv.d / r.size.height;
                level.mask.v[2] = (inv.ty - r.origin.y) / r.size.height;
                level.mask.alphaCut = alphaThreshold >= 1.0f ? 0.0f : alphaThreshold;
                // Every stroke rises at least this far above the cut inside.
                level.mask.ramp = std::clamp(mask->canvas->leastAlpha() - level.mask.alphaCut, 0.0f, 1.0f);
            }
            levels_.push_back(level);
            return;
        }
        if (rectangle && !inStencil()) {
            // A whole rectangle: the scissor box does it without touching the stencil.
            level.kind = Level::Kind::Scissor;
            level.threshold = alphaThreshold;
            level.stencilPhase = true;
            level.scissor = intersect(pixelBox(*rectangle));
            levels_.push_back(level);
            applyScissor();
            return;
        }
        if (inStencil()) {
            // A clipping node inside a stencil: its content adds to the outer stencil.
            level.kind = Level::Kind::Passthrough;
        } else if (depth() >= kStencilBits) {
            if (!warned_) DL_LOGW("render", "clipping nested deeper than %d levels is drawn unclipped", kStencilBits);
            warned_ = true;
            level.kind = Level::Kind::Overflow;
        } else {
            level.kind = Level::Kind::Real;
            level.bit = depth();
        }
        level.threshold = alphaThreshold;
        level.stencilPhase = true;
        levels_.push_back(level);
        if (level.kind == Level::Kind::Real) {
            const GLuint bit = 1u << level.bit;
            glEnable(GL_STENCIL_TEST);
            glStencilMask(bit);
            // Every group leaves its bit at 0 behind it, so a bounded, non-inverted
            // group needs no clear first, and clears only its bounds afterwards.
            levels_.back().bounded = stencilBounds && !inverted;
            if (levels_.back().bounded) {
                levels_.back().clearBox = intersect(pixelBox(*stencilBounds), 2);
            } else {
                glClearStencil(inverted ? 0xff : 0);
                glClear(GL_STENCIL_BUFFER_BIT);
            }
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glStencilFunc(GL_ALWAYS, inverted ? 0 : static_cast<GLint>(bit), bit);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        }
    }

    void clipContent() override {
        flush();
        if (levels_.empty()) return;
        Level& level = levels_.back();
        level.stencilPhase = false;
        if (level.kind == Level::Kind::Real) {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            applyContentTest();
        }
    }

    void clipEnd() override {
        flush();
        if (levels_.empty()) return;
        const Level level = levels_.back();
        levels_.pop_back();
        if (level.kind == Level::Kind::Scissor) {
            applyScissor();
            return;
        }
        if (level.kind == Level::Kind::Mask) return;
        if (level.kind != Level::Kind::Real) return;
        glStencilMask(1u << level.bit);
        glClearStencil(0);
        if (level.bounded) {
            const Box& b = level.clearBox;
            if (b.x1 > b.x0 && b.y1 > b.y0) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
                glClear(GL_STENCIL_BUFFER_BIT);
            }
            applyScissor();
        } else {
            glClear(GL_STENCIL_BUFFER_BIT);
        }
        glStencilMask(0);
        if (depth() == 0) {
            glDisable(GL_STENCIL_TEST);
        } else {
            applyContentTest();
        }
    }

    // The frame's clear, if it has not happened yet: an opaque quad that covers the whole
    // viewport as the first thing drawn leaves no pixel of the clear colour, so only
    // depth and stencil are cleared then.
    void clearBefore(const Quad* opaqueQuad) {
        if (!pendingClear_) return;
        const Color4F color = *pendingClear_;
        pendingClear_ = nullptr;
        if (opaqueQuad && levels_.empty() && coversViewport(*opaqueQuad)) {
            glClearStencil(0);
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            ++stats_.colourClearsSkipped;
            return;
        }
        clearFrame(color);
    }

    void flush() {
        if (mode_ == Mode::Quads && !quadVertices_.empty()) {
            const std::size_t n = quadVertices_.size() / 4;
            setBlending(!opaqueBatch_);
            gpu_.drawQuads(quadVertices_.data(), n, texture_, projection_, cut_);
            setBlending(true);
            stats_.quads += n;
            if (opaqueBatch_) stats_.opaqueQuads += n;
            quadVertices_.clear();
        } else if (mode_ == Mode::MaskedQuads && !quadVertices_.empty()) {
            const std::size_t n = quadVertices_.size() / 4;
            gpu_.drawMaskedQuads(quadVertices_.data(), n, texture_, projection_, mask_);
            stats_.quads += n;
            quadVertices_.clear();
        } else if (mode_ == Mode::Segments && !segmentVertices_.empty()) {
            gpu_.drawSegments(segmentVertices_.data(), segmentVertices_.size() / 4, projection_, cut_);
            segmentVertices_.clear();
        }
    }

private:
    enum class Mode { None, Quads, MaskedQuads, Segments };
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    struct Level {
        enum class Kind { Real, Passthrough, Overflow, Scissor, Mask } kind = Kind::Real;
        int bit = 0;
        Box scissor;
        bool bounded = false;  // stencil drawn only inside clearBox
        Box clearBox;
        bool maskBlank = false;
        MaskMapping mask;
        float threshold = 1.0f;
        bool stencilPhase = true;
    };

    int depth() const {
        int n = 0;
        for (const Level& l : levels_)
            if (l.kind == Level::Kind::Real) ++n;
        return n;
    }
    // The innermost level whose stencil is being drawn, if any.
    const Level* stencilLevel() const {
        for (auto it = levels_.rbegin(); it != levels_.rend(); ++it) {
            if (it->kind == Level::Kind::Passthrough) continue;
            return it->stencilPhase ? &*it : nullptr;
        }
        return nullptr;
    }
    bool inStencil() const { return stencilLevel() != nullptr; }
    // The stencil of an overflowing or a scissor clip is not drawn at all.
    bool skipping() const {
        const Level* level = stencilLevel();
        return level != nullptr && (level->kind == Level::Kind::Overflow || level->kind == Level::Kind::Scissor ||
                                    level->kind == Level::Kind::Mask);
    }

    // Nothing under the quad shows through it: an opaque picture (or the white texel of
    // a colour quad) under opaque vertex colours, drawn without an alpha cut. Blending
    // such a quad (one times the source plus zero times the destination) writes the
    // source unchanged, so it is drawn without blending.
    bool isOpaque(const Quad& q, const Texture2D* texture) const {
        if (texture && !texture->opaque()) return false;
        if (stencilCut(false) != kNoAlphaCut) return false;
        return q.bl.color.a == 255 && q.br.color.a == 255 && q.tl.color.a == 255 && q.tr.color.a == 255;
    }
    // An axis-aligned quad over the centre of every pixel of the viewport.
    bool coversViewport(const Quad& q) const {
        if (q.bl.position.y != q.br.position.y || q.tl.position.y != q.tr.position.y ||
            q.bl.position.x != q.tl.position.x || q.br.position.x != q.tr.position.x)
            return false;
        const Box b = pixelBox(Rect(q.bl.position, Size(q.tr.position.x - q.bl.position.x, q.tr.position.y - q.bl.position.y)));
        return b.x0 <= 0 && b.y0 <= 0 && b.x1 >= width_ && b.y1 >= height_;
    }
    void setBlending(bool on) {
        if (on == blending_) return;
        blending_ = on;
        if (on) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
    }

    // True when the canvas quad maps each texel onto exactly one pixel.
    bool texelsOnPixels(const Quad& q, const SegmentCanvas& canvas) const {
        if (q.bl.position.y != q.br.position.y || q.bl.position.x != q.tl.position.x) return false;
        const float x0 = (q.bl.position.x * projection_.sx + projection_.ox + 1.0f) * 0.5f * static_cast<float>(width_);
        const float y0 = (q.bl.position.y * projection_.sy + projection_.oy + 1.0f) * 0.5f * static_cast<float>(height_);
        const float x1 = (q.tr.position.x * projection_.sx + projection_.ox + 1.0f) * 0.5f * static_cast<float>(width_);
        const float y1 = (q.tr.position.y * projection_.sy + projection_.oy + 1.0f) * 0.5f * static_cast<float>(height_);
        auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
        return whole(x0) && whole(y0) && std::fabs((x1 - x0) - static_cast<float>(canvas.texelsWide())) < 1e-3f &&
               std::fabs((y1 - y0) - static_cast<float>(canvas.texelsHigh())) < 1e-3f;
    }
    // The pixels whose centres lie inside the rectangle, as the rasteriser covers them.
    Box pixelBox(const Rect& r) const {
        auto px = [&](float x) { return (x * projection_.sx + projection_.ox + 1.0f) * 0.5f * static_cast<float>(width_); };
        auto py = [&](float y) { return (y * projection_.sy + projection_.oy + 1.0f) * 0.5f * static_cast<float>(height_); };
        float ax = px(r.minX()), bx = px(r.maxX()), ay = py(r.minY()), by = py(r.maxY());
        if (ax > bx) std::swap(ax, bx);
        if (ay > by) std::swap(ay, by);
        auto edge = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e6f, 1e6f) - 0.5f)); };
        return {edge(ax), edge(ay), edge(bx), edge(by)};
    }
    // Grown by `margin` pixels, then intersected with the scissor boxes in force and
    // the viewport.
    Box intersect(Box box, int margin = 0) const {
        box.x0 = std::max(box.x0 - margin, 0);
        box.y0 = std::max(box.y0 - margin, 0);
        box.x1 = std::min(box.x1 + margin, width_);
        box.y1 = std::min(box.y1 + margin, height_);
        for (const Level& l : levels_) {
            if (l.kind != Level::Kind::Scissor) continue;
            box.x0 = std::max(box.x0, l.scissor.x0);
            box.y0 = std::max(box.y0, l.scissor.y0);
            box.x1 = std::min(box.x1, l.scissor.x1);
            box.y1 = std::min(box.y1, l.scissor.y1);
        }
        if (hasFrameBox_) {
            box.x0 = std::max(box.x0, frameBox_.x0);
            box.y0 = std::max(box.y0, frameBox_.y0);
            box.x1 = std::min(box.x1, frameBox_.x1);
            box.y1 = std::min(box.y1, frameBox_.y1);
        }
        return box;
    }

public:
    // The scissor in force: the innermost scissor clip's box, else the frame's box
    // when only part of the frame is redrawn, else none.
    void applyScissor() {
        const Level* innermost = nullptr;
        for (const Level& l : levels_)
            if (l.kind == Level::Kind::Scissor) innermost = &l;
        if (!innermost && !hasFrameBox_) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        const Box& b = innermost ? innermost->scissor : frameBox_;
        glEnable(GL_SCISSOR_TEST);
        glScissor(b.x0, b.y0, std::max(0, b.x1 - b.x0), std::max(0, b.y1 - b.y0));
    }

private:
    // The alpha cut for what is drawn now: none outside a stencil; in a stencil the
    // clipping node's threshold (1: every drawn fragment counts). Coverage sources
    // (segments, canvases) never let fully transparent fragments count.
    float stencilCut(bool coverage) const {
        const Level* level = stencilLevel();
        if (!level) return kNoAlphaCut;
        const float cut = level->threshold >= 1.0f ? kNoAlphaCut : level->threshold;
        return coverage ? std::max(cut, 0.0f) : cut;
    }

    void applyContentTest() {
        const GLuint mask = (1u << depth()) - 1u;
        glStencilMask(0);
        glStencilFunc(GL_EQUAL, static_cast<GLint>(mask), mask);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }

    void addMaskedQuad(const Quad& q, GLuint texture, const MaskMapping& mask) {
        if (mode_ != Mode::MaskedQuads || texture_ != texture || !sameMask(mask_, mask)) flush();
        mode_ = Mode::MaskedQuads;
        texture_ = texture;
        mask_ = mask;
        quadVertices_.push_back(q.bl);
        quadVertices_.push_back(q.br);
        quadVertices_.push_back(q.tl);
        quadVertices_.push_back(q.tr);
    }
    static bool sameMask(const MaskMapping& a, const MaskMapping& b) {
        return a.texture == b.texture && a.alphaCut == b.alphaCut && a.ramp == b.ramp &&
               std::equal(a.u, a.u + 3, b.u) && std::equal(a.v, a.v + 3, b.v);
    }

    void addQuad(const Quad& q, GLuint texture, float cut, bool opaque) {
        if (mode_ != Mode::Quads || texture_ != texture || cut_ != cut || opaqueBatch_ != opaque) flush();
        mode_ = Mode::Quads;
        texture_ = texture;
        cut_ = cut;
        opaqueBatch_ = opaque;
        quadVertices_.push_back(q.bl);
        quadVertices_.push_back(q.br);
        quadVertices_.push_back(q.tl);
        quadVertices_.push_back(q.tr);
    }

    GpuPrograms& gpu_;
    Projection projection_;
    Vec2 pixelScale_;
    int width_;
    int height_;
    RenderStats& stats_;
    Mode mode_ = Mode::None;
    GLuint texture_ = 0;
    float cut_ = kNoAlphaCut;
    MaskMapping mask_;
    std::vector<QuadVertex> quadVertices_;
    std::vector<SegmentVertex> segmentVertices_;
    std::vector<Level> levels_;
    bool warned_ = false;
    bool opaqueCompositing_;
    const Color4F* pendingClear_;
    bool opaqueBatch_ = false;
    bool blending_ = true;  // as setDrawState() leaves it
    bool hasFrameBox_ = false;
    Box frameBox_;
};

void setDrawState() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DITHER);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
}

}  // namespace

// ---- Impl ----

void Renderer::Impl::foldCanvasStats(RenderStats& stats) {
    stats.segmentsBaked += canvasStats.segmentsBaked;
    stats.canvasRebuilds += canvasStats.rebuilds;
    stats.snapshotRestores += canvasStats.snapshotRestores;
    stats.snapshotsTaken += canvasStats.snapshotsTaken;
    stats.canvasGrows += canvasStats.grows;
    canvasStats = CanvasStats{};
}

void Renderer::Impl::prepare(const RenderQueue& queue, RenderStats& stats) {
    if (queue.canvases().empty()) return;
    GLint framebuffer = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    setDrawState();
    // Opaque runs keep a live tail: the tail over the texture then looks as if baked
    // (a translucent run would show the tail's overlap with the texture twice). A
    // canvas that masks a clip group is baked whole, so that the mask holds all of it.
    for (const CanvasRun& run : queue.canvases())
        run.canvas->sync(run.sources, run.density, gpu, canvasStats,
                         liveTails && run.opacity >= 1.0f && !queue.isMask(run), snapshotsKeptOnGrowth);
    foldCanvasStats(stats);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void Renderer::Impl::execute(const RenderQueue& queue, const Projection& projection, Vec2 pixelScale, int width,
                             int height, RenderStats& stats, const Color4F* pendingClear, const PixelBox* frameBox,
                             const std::vector<bool>* entries, bool inEntries) {
    setDrawState();
    const std::size_t callsBefore = gpu.drawCalls();
    Executor executor(gpu, projection, pixelScale, width, height, stats, opaqueCompositing,
                      opaqueCompositing ? pendingClear : nullptr, frameBox);
    executor.applyScissor();  // the clears too keep to the frame's box
    if (pendingClear && !opaqueCompositing) clearFrame(*pendingClear);
    if (!entries) {
        queue.walk(executor);
    } else {
        RootEntrySet part(executor, *entries, inEntries);
        queue.walk(part);
    }
    executor.clearBefore(nullptr);  // a queue that drew nothing still clears the frame
    executor.flush();
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    stats.drawCalls += gpu.drawCalls() - callsBefore;
}

bool Renderer::Impl::ensureLayerTexture(int width, int height) {
    if (layerTexture && layerWidth == width && layerHeight == height) return true;
    if (layerTexture) discardGpuTexture(layerTexture);
    layerTexture = 0;
    while (glGetError() != GL_NO_ERROR) {
    }
    // Copied texel on pixel both ways.
    const GLuint name = createTexture(width, height, nullptr, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR) {
        DL_LOGW("render", "no %dx%d texture for the static layers; they are drawn directly", width, height);
        discardGpuTexture(name);
        layers.disable();
        return false;
    }
    layerTexture = name;
    layerWidth = width;
    layerHeight = height;
    return true;
}

void Renderer::Impl::keepLayers(const PixelBox& box) {
    if (!layerTexture) return;
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindTexture(GL_TEXTURE_2D, layerTexture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, box.x, box.y, box.x, box.y, box.width, box.height);
    glBindTexture(GL_TEXTURE_2D, 0);
    // A frame without alpha cannot be copied into an RGBA texture on ES 2: the frame is
    // right (the layers are on it), and every later one is drawn directly.
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        DL_LOGW("render", "the frame's pixels cannot be copied into the static layers' texture (GL error 0x%x); "
                "they are drawn directly", error);
        layers.disable();
        discardGpuTexture(layerTexture);
        layerTexture = 0;
    }
}

void Renderer::Impl::composeLayers(const PixelBox* box, int width, int height, RenderStats& stats) {
    setDrawState();
    if (box) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(box->x, box->y, box->width, box->height);
    }
    glClearStencil(0);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    drawWhole(layerTexture, width, height);
    glDisable(GL_SCISSOR_TEST);
    ++stats.drawCalls;
    ++stats.quads;
    ++stats.opaqueQuads;
}

void Renderer::Impl::drawWhole(GLuint texture, int width, int height) {
    glDisable(GL_BLEND);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const Color4B white{255, 255, 255, 255};
    const QuadVertex corners[4] = {{{0, 0}, {0, 0}, white}, {{w, 0}, {1, 0}, white},
                                   {{0, h}, {0, 1}, white}, {{w, h}, {1, 1}, white}};
    gpu.drawQuads(corners, 1, texture, Projection::ofRect(Rect(0, 0, w, h)), kNoAlphaCut);
    glEnable(GL_BLEND);
}

Image Renderer::Impl::readBound(int width, int height, bool topFirst) {
    Image image(width, height);
    if (!image.valid()) return image;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    if (topFirst) image.flipVertically();
    image.setPremultiplied(true);
    return image;
}

Renderer::Impl::Job& Renderer::Impl::jobFor(const std::shared_ptr<OffscreenSurface>& surface, bool newPass) {
    if (!newPass) {
        for (auto it = jobs.rbegin(); it != jobs.rend(); ++it)
            if (it->surface == surface) return *it;
    }
    jobs.emplace_back();
    jobs.back().surface = surface;
    return jobs.back();
}

// ---- Renderer ----

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    // Saves already asked for are drawn, read back and written before the renderer goes.
    while (hasOffscreenWork()) runOffscreenWork();
    impl_->saver.reset();  // finishes the writes
    if (impl_->layerTexture) discardGpuTexture(impl_->layerTexture);
    deleteDiscardedGpuObjects();
}

std::unique_ptr<Renderer> Renderer::create() {
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (stencilBits < kStencilBits) {
        DL_LOGE("render", "the GL context has %d stencil bits; clipping needs %d", stencilBits, kStencilBits);
        return nullptr;
    }
    std::unique_ptr<Renderer> renderer(new Renderer());
    std::string error;
    if (!renderer->impl_->gpu.init(&error)) {
        DL_LOGE("render", "%s", error.c_str());
        return nullptr;
    }
    return renderer;
}

void Renderer::setLiveTails(bool on) { impl_->liveTails = on; }
void Renderer::setOpaqueCompositing(bool on) { impl_->opaqueCompositing = on; }
bool Renderer::opaqueCompositing() const { return impl_->opaqueCompositing; }
bool Renderer::liveTails() const { return impl_->liveTails; }
void Renderer::setSnapshotsKeptOnGrowth(bool on) { impl_->snapshotsKeptOnGrowth = on; }
void Renderer::setStaticLayerCache(bool on) {
    impl_->layersOn = on;
    impl_->layers.drop();
    impl_->layers.interrupt();
}
bool Renderer::staticLayerCache() const { return impl_->layersOn && !impl_->layers.disabled(); }

void Renderer::waitForGpu() { glFinish(); }

unsigned Renderer::prepareOnGpu(Texture2D& texture) {
    if (texture.hasGpuCopy()) return texture.gpuName();
    return uploadTexture(texture);
}

void Renderer::skipFrame() {
    deleteDiscardedGpuObjects();
    impl_->saver->runFallbackCompletions();
}

void Renderer::setFrameTarget(FrameTarget target) {
    frameTarget_ = target;
    impl_->haveLastFrame = false;
    if (target != FrameTarget::Retained) impl_->retained.reset();
}

unsigned Renderer::frameFramebuffer() {
    if (frameTarget_ != FrameTarget::Retained) return 0;
    auto& retained = impl_->retained;
    if (!retained || retained->width() != width_ || retained->height() != height_) {
        retained = std::make_unique<OffscreenSurface>(width_, height_);
        impl_->haveLastFrame = false;
        if (!retained->ensure()) {
            DL_LOGW("render", "no %dx%d frame target to keep between frames; every frame is drawn whole", width_,
                    height_);
            retained.reset();
            frameTarget_ = FrameTarget::Window;
            return 0;
        }
        // Copied texel on pixel to the window.
        glBindTexture(GL_TEXTURE_2D, retained->texture());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    return retained->framebuffer();
}

std::vector<PixelBox> Renderer::pixelBoxes(const std::vector<Rect>& areas) const {
    // Two pixels round each: segments feather and pictures filter past their edges.
    constexpr int kMargin = 2;
    std::vector<PixelBox> found;
    for (const Rect& area : areas) {
        auto clampTo = [](float v, int most) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(most))); };
        const int x0 = clampTo(std::floor(area.minX() * pixelScale_.x) - kMargin, width_);
        const int y0 = clampTo(std::floor(area.minY() * pixelScale_.y) - kMargin, height_);
        const int x1 = clampTo(std::ceil(area.maxX() * pixelScale_.x) + kMargin, width_);
        const int y1 = clampTo(std::ceil(area.maxY() * pixelScale_.y) + kMargin, height_);
        if (x1 <= x0 || y1 <= y0) continue;
        found.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    return found;
}

bool Renderer::redrawBoxes(const RenderQueue& queue, FrameRecord* given, bool firstDrawing,
                           std::vector<PixelBox>& boxes) {
    boxes.assign(1, PixelBox{0, 0, width_, height_});
    Impl& impl = *impl_;
    if (frameTarget_ == FrameTarget::Window) return true;
    FrameRecord record = given ? std::move(*given) : FrameRecord::of(queue);
    const bool comparable = firstDrawing && partial_ && impl.haveLastFrame && impl.lastWidth == width_ &&
                            impl.lastHeight == height_ && impl.lastClear == clearColor_;
    // Only a frame drawn by one queue from its clear on is known well enough to compare.
    impl.haveLastFrame = firstDrawing;
    impl.lastWidth = width_;
    impl.lastHeight = height_;
    impl.lastClear = clearColor_;
    FrameRecord before = std::move(impl.lastFrame);
    impl.lastFrame = std::move(record);
    if (!comparable) return true;
    std::vector<Rect> areas;
    switch (changedAreas(before, impl.lastFrame, areas)) {
        case FrameChange::None:
            boxes.clear();
            return false;
        case FrameChange::Everything:
            return true;
        case FrameChange::Area:
            break;
    }
    std::vector<PixelBox> found = pixelBoxes(areas);
    if (found.empty()) {
        boxes.clear();
        return false;
    }
    double pixels = 0;
    for (const PixelBox& b : found) pixels += static_cast<double>(b.width) * b.height;
    // Most of the screen (a scene change, a scroll): the whole frame, as a plain frame.
    if (pixels > kWholeFrameShare * static_cast<double>(width_) * height_) return true;
    boxes = std::move(found);
    return true;
}

void Renderer::beginFrame(int framebufferWidth, int framebufferHeight, Size designSize, bool partial) {
    partial_ = partial;
    deleteDiscardedGpuObjects();
    impl_->saver->runFallbackCompletions();
    runOffscreenWork();
    width_ = std::max(framebufferWidth, 1);
    height_ = std::max(framebufferHeight, 1);
    if (designSize.width > 0 && designSize.height > 0) designSize_ = designSize;
    pixelScale_ = {static_cast<float>(width_) / designSize_.width, static_cast<float>(height_) / designSize_.height};
    // The clear waits for the first drawing: canvases bake into their own framebuffers
    // first, so that the frame's framebuffer is bound once and never reloaded (a
    // switch in the middle of it costs a software rasteriser a full store and load).
    clearPending_ = true;
}

void Renderer::bindFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, frameFramebuffer());
    glViewport(0, 0, width_, height_);
    if (!clearPending_) return;
    clearPending_ = false;
    impl_->haveLastFrame = false;  // a frame with no queue drawn: the clear colour alone
    impl_->layers.interrupt();
    setDrawState();
    clearFrame(clearColor_);
}

void Renderer::render(Drawable* scene) {
    if (!scene) return;
    frameQueue_.clear();
    frameQueue_.setPixelScale(pixelScale_);
    frameQueue_.setSegmentBaking(segmentBaking_);
    scene->visit(frameQueue_, AffineTransform::identity(), 1.0f);
    renderQueue(frameQueue_);
    frameQueue_.clear();
}

void Renderer::renderQueue(const RenderQueue& queue) {
    Impl& impl = *impl_;
    impl.prepare(queue, stats_);
    // The frame's clear, if still due, goes with the first drawing: the executor leaves
    // the colour out when an opaque quad covers the whole frame first.
    const bool clear = clearPending_;
    clearPending_ = false;
    bindFrame();
    const bool layersOn = impl.layersOn && !impl.layers.disabled();
    std::unique_ptr<FrameRecord> record;
    if (layersOn || frameTarget_ != FrameTarget::Window) record = std::make_unique<FrameRecord>(FrameRecord::of(queue));
    StaticLayerCache::Use layers;
    if (layersOn && clear) {
        layers = impl.layers.plan(*record, designSize_, {width_, height_}, clearColor_);
    } else if (layersOn) {
        impl.layers.interrupt();  // a second queue in the frame: not one frame to compare
    }
    std::vector<PixelBox> boxes;
    const bool changed = redrawBoxes(queue, record.get(), clear, boxes);
    const bool whole = changed && boxes.size() == 1 && boxes[0].x == 0 && boxes[0].y == 0 &&
                       boxes[0].width == width_ && boxes[0].height == height_;
    // A frame redrawn in small boxes uses the texture only when it is up to date: else
    // it is drawn directly and the texture's work waits for a whole frame.
    if (layers.entries && (!changed || ((layers.build || !layers.update.empty()) && !whole) ||
                           !impl.ensureLayerTexture(width_, height_)))
        layers = StaticLayerCache::Use{};
    stats_.layerEntriesCached = layers.entries;
    lastRedrawn_.clear();
    if (!changed) {
        ++stats_.unchangedFrames;
        return;
    }
    if (!whole) ++stats_.partialFrames;
    const Projection projection = Projection::ofRect(Rect(Vec2(), designSize_));
    for (const PixelBox& box : boxes)
        stats_.pixelsRedrawn += static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height);
    if (layers.entries && layers.build) {
        // The static layers drawn onto the frame first, and what they leave there kept in
        // the texture (a copy of the frame's own pixels, so exactly what they draw); then
        // the rest over them (nothing of it lies under one of them: the same pixels).
        ++stats_.layerCacheBuilds;
        DL_LOGD("render", "%zu static layers kept in one texture (%.2f screens of drawing)", layers.entries,
                layers.overdraw);
        impl.execute(queue, projection, pixelScale_, width_, height_, stats_, &clearColor_, nullptr, &layers.layers, true);
        impl.keepLayers(PixelBox{0, 0, width_, height_});
        impl.execute(queue, projection, pixelScale_, width_, height_, stats_, nullptr, nullptr, &layers.layers, false);
        impl.layers.drawn();
    } else if (layers.entries) {
        // The texture stands for the clear and the static layers; what changed among them
        // is drawn anew there and kept again; the rest goes over them.
        ++stats_.framesOnLayerCache;
        for (const PixelBox& box : boxes) impl.composeLayers(whole ? nullptr : &box, width_, height_, stats_);
        const std::vector<PixelBox> update = pixelBoxes(layers.update);
        if (!update.empty()) ++stats_.layerCacheUpdates;
        for (const PixelBox& box : update) {
            impl.execute(queue, projection, pixelScale_, width_, height_, stats_, &clearColor_, &box, &layers.layers, true);
            impl.keepLayers(box);
        }
        impl.layers.drawn();
        for (const PixelBox& box : boxes)
            impl.execute(queue, projection, pixelScale_, width_, height_, stats_, nullptr, whole ? nullptr : &box,
                         &layers.layers, false);
    } else {
        // Each box is drawn from its clear on, alone: a pixel in two boxes gets the same value twice.
        for (const PixelBox& box : boxes)
            impl.execute(queue, projection, pixelScale_, width_, height_, stats_, clear ? &clearColor_ : nullptr,
                         whole ? nullptr : &box);
    }
    lastRedrawn_ = std::move(boxes);
}

void Renderer::endFrame() {
    bindFrame();
    frameQueue_.clear();
    if (frameTarget_ != FrameTarget::Retained || !impl_->retained) return;
    // The kept frame, whole, onto the default framebuffer for the shell to present.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    setDrawState();
    impl_->drawWhole(impl_->retained->texture(), width_, height_);
    ++stats_.drawCalls;
}

Image Renderer::readPixels() {
    bindFrame();
    return Impl::readBound(width_, height_);
}

bool Renderer::hasOffscreenWork() const { return !impl_->jobs.empty() || !impl_->readbacks.empty(); }

void Renderer::runOffscreenWork() {
    if (!hasOffscreenWork()) return;
    std::vector<Impl::Job> readbacks;
    readbacks.swap(impl_->readbacks);
    std::vector<Impl::Job> jobs;
    jobs.swap(impl_->jobs);
    GLint previous = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_VIEWPORT, viewport);
    auto readBack = [this](Impl::Job& job) {
        glBindFramebuffer(GL_FRAMEBUFFER, job.surface->framebuffer());
        for (auto& save : job.saves) {
            ++stats_.readbacks;
            // The worker turns the rows the right way up.
            Image pixels = Impl::readBound(job.surface->width(), job.surface->height(), false);
            impl_->saver->save(std::move(pixels), save.path, save.done, save.completions, true, save.existing);
        }
    };
    for (Impl::Job& job : readbacks) readBack(job);
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        Impl::Job& job = jobs[j];
        OffscreenSurface& surface = *job.surface;
        if (!surface.ensure()) {
            for (auto& save : job.saves) {
                DL_LOGE("render", "saving %s failed: the render target could not be created", save.path.c_str());
                impl_->saver->reportFailure(save.path, "the render target could not be created", save.done,
                                            save.completions);
            }
            continue;
        }
        if (job.drawing) impl_->prepare(job.queue, stats_);
        glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer());
        glViewport(0, 0, surface.width(), surface.height());
        if (job.drawing) {
            ++stats_.offscreenPasses;
            setDrawState();
            glClearStencil(0);
            if (job.clear) {
                glClearColor(job.clearColor.r, job.clearColor.g, job.clearColor.b, job.clearColor.a);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            } else {
                // Clipping starts from a clear stencil; the colour is kept.
                glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            }
            const Rect area(0, 0, static_cast<float>(surface.width()), static_cast<float>(surface.height()));
            impl_->execute(job.queue, Projection::ofRect(area), job.queue.pixelScale(), surface.width(), surface.height(),
                           stats_);
        }
        if (job.saves.empty()) continue;
        // A later pass into the same target must wait until these pixels are read.
        bool laterPass = false;
        for (std::size_t k = j + 1; k < jobs.size(); ++k) laterPass = laterPass || (jobs[k].surface == job.surface && jobs[k].drawing);
        if (job.drawing && !laterPass) {
            impl_->readbacks.push_back(std::move(job));
        } else {
            readBack(job);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void Renderer::waitForSaves() { impl_->saver->waitIdle(); }

std::size_t Renderer::pendingSaves() const { return impl_->saver->pending(); }

}  // namespace engine
