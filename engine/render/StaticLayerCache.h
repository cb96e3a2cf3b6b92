// StaticLayerCache: the layers at the bottom of a frame that stay as they are from frame
// to frame (a background, frames, the paper, buttons at rest), drawn once into a
// texture of the frame's size, so that a frame is one opaque copy of that texture plus
// what moves above it instead of every layer over every other.
//
// The cache stands for a set of root entries of a frame's record (its commands in
// drawing order, clip groups as one entry each): the entries that have kept their
// commands (kind and key, FrameDamage.h) for kSteadyFrames frames in a row and that
// nothing drawn before them and left out of the set overlaps. Drawing the set first
// and the rest over it then changes no pixel: an entry moved under another only
// changes the pixels they share, and they share none. So a pulsing button drawn under
// a still picture beside it does not keep the picture out. It decides, frame by frame,
// from the records alone:
//   - a set whose pixels cover the frame at least kWorthCovering times over is kept
//     in the texture (a build);
//   - while the cached entries keep their commands, and nothing left out comes under
//     one of them, the texture is used, and what changed among them (a canvas that gained segments, a live tail)
//     is redrawn into the texture first, only where it changed; a frame may also leave
//     the texture as it is and draw directly (a small redrawn box, where bringing the
//     texture up to date would cost more than it saves): what changed then waits for
//     the next frame that uses it;
//   - when one of them changes into another command (a picture moved, tinted or
//     swapped; a scene change), or something moves under one of them, the cache is
//     dropped at once and the frame is drawn directly; a new set is cached once it
//     has been steady again.
// The texture is a copy of the frame's own pixels once the cached entries are drawn
// (from the frame's clear) and nothing else yet, taken in the frame that builds
// or updates it, and is copied back texel on pixel: every frame shows the same pixels
// either way (drawn into a texture of its own instead, a software rasteriser may round
// soft edges differently).
//
// Pure CPU (the plan); the renderer owns the texture and draws it (Renderer.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/RenderQueue.h"

namespace engine {

// Fragments that the root entries [begin, end) of `record` draw, as a share of the
// `screen` rectangle's area (1: the screen once over), estimated from their bounds
// clipped to the screen (a clip group counts its content inside its clip).
double estimatedOverdraw(const FrameRecord& record, const Rect& screen, std::size_t begin = 0,
                         std::size_t end = std::numeric_limits<std::size_t>::max());

class StaticLayerCache {
public:
    // Frames an entry must keep its command before it is cached.
    static constexpr std::size_t kSteadyFrames = 3;
    // The cached run must cover the frame this many times over: its copy is one opaque
    // fill of nearest texels without blending, cheaper than a picture's fill, but a run
    // of little more than one screen (a background and a few buttons) saves nothing.
    static constexpr double kWorthCovering = 1.2;
    // A larger steady set replaces the cached one when it adds this much (screens).
    static constexpr double kWorthExtending = 0.1;
    // Changes over more of the frame than this redraw the whole texture.
    static constexpr double kWholeShare = 0.5;
    // More parts waiting than this redraw the whole texture.
    static constexpr std::size_t kMostPending = 64;

    // What a frame does with the cache.
    struct Use {
        std::vector<bool> layers;  // the root entries drawn from the texture, by index
        std::size_t entries = 0;   // how many (0: none, the frame is drawn directly)
        bool build = false;        // the texture is drawn whole first
        std::vector<Rect> update;  // else the parts of it to redraw first (design points)
        double overdraw = 0;       // what the cached entries cover (screens)
    };

    // The plan for a frame drawn from its clear by one queue, with `record` its
    // commands, on a frame of `pixels` (width, height) over a design canvas of
    // `design` cleared to `clear`: what the texture needs before it can stand for
    // `entries` (a build or the parts to update). Until drawn() is called that work
    // stays due, and the next plan asks for it again (with whatever changed since).
    Use plan(const FrameRecord& record, Size design, std::pair<int, int> pixels, Color4F clear);
    // The work of the last plan was drawn into the texture.
    void drawn();
    // A frame not planned (drawn by more than one queue, or not from its clear): the
    // run of steady frames starts again; the texture still holds what it held.
    void interrupt() {
        ages_.clear();
        lastKeys_.clear();
        haveLast_ = false;
    }
    // The texture could not be drawn: forget it (the next build draws it whole).
    void drop();
    // Never plan a use again (the texture cannot be made here); drawn directly from then on.
    void disable() {
        drop();
        disabled_ = true;
    }
    bool disabled() const { return disabled_; }
    bool holding() const { return holding_; }

private:
    struct Key {
        FrameRecord::Entry::Kind kind;
        std::uint64_t key;
        bool operator==(const Key& o) const { return kind == o.kind && key == o.key; }
    };
    static std::vector<Key> keysOf(const FrameRecord& record);
    // Of the `candidates`, those that no entry left out and drawn before overlaps
    // (their bounds grown by `margin` design points).
    static std::vector<bool> chooseLayers(const FrameRecord& record, const std::vector<bool>& candidates,
                                          float margin);
    static double overdrawOf(const FrameRecord& record, const Rect& screen, const std::vector<bool>& set);

    bool disabled_ = false;
    bool holding_ = false;        // the texture shows `cached_`
    std::vector<bool> cachedSet_;  // the entries it stands for, by index in the frame
    FrameRecord cached_;          // the entries the texture shows, as drawn
    std::vector<Key> cachedKeys_;
    Size design_;
    std::pair<int, int> pixels_{0, 0};
    Color4F clear_;
    std::vector<Key> lastKeys_;   // the frame before's root entries
    bool haveLast_ = false;
    bool buildDue_ = false;       // the texture is to be drawn whole before its next use
    std::vector<Rect> pending_;   // parts of it to redraw before its next use
    std::vector<std::uint32_t> ages_;  // frames each entry has kept its command
};

// Passes on to `inner` only the root entries of a walk (a clip group with everything in
// it is one entry) whose place in `set` is `inSet` (entries past its end count as not in
// it), so that one queue can be drawn in two parts.
class RootEntrySet : public RenderQueueVisitor {
public:
    RootEntrySet(RenderQueueVisitor& inner, const std::vector<bool>& set, bool inSet)
        : inner_(inner), set_(set), inSet_(inSet) {}
    void quad(const Quad& quad, Texture2D* texture) override {
        if (take()) inner_.quad(quad, texture);
    }
    void segments(const SegmentRun& run, const Segment* segments) override {
        if (take()) inner_.segments(run, segments);
    }
    void canvas(const CanvasRun& run) override {
        if (take()) inner_.canvas(run);
    }
    void clipBegin(float alphaThreshold, bool inverted, const Rect* rectangle, const Rect* stencilBounds,
                   const CanvasRun* mask) override {
        const bool in = take();
        ++depth_;
        if (in) inner_.clipBegin(alphaThreshold, inverted, rectangle, stencilBounds, mask);
    }
    void clipContent() override {
        if (inside_) inner_.clipContent();
    }
    void clipEnd() override {
        const bool in = inside_;
        if (depth_ > 0) --depth_;
        if (in) inner_.clipEnd();
    }

private:
    // Counts a root entry when one starts; whether the command belongs to the set asked for.
    bool take() {
        if (depth_ == 0) {
            const std::size_t i = next_++;
            inside_ = (i < set_.size() && set_[i]) == inSet_;
        }
        return inside_;
    }

    RenderQueueVisitor& inner_;
    const std::vector<bool>& set_;
    bool inSet_;
    std::size_t depth_ = 0;
    std::size_t next_ = 0;
    bool inside_ = false;
};

}  // namespace engine
