// FrameDamage: which part of the screen a frame changes, against the frame before.
//
// A FrameRecord lists what a queue draws, command by command in drawing order, each
// with a hash of what it draws and its bounds in design points; clip groups keep
// their content as a nested list. Two records are compared by lining their lists up
// (the equal commands at the front and at the back); every command that is not the
// same in both frames adds its bounds in both frames to the damage, so that outside the
// damage every pixel is drawn by the same commands in the same order as before. Any
// rectangles that cover the damage will do: near ones are joined, far ones kept apart.
//
// A canvas whose sources only gained segments since the frame before adds the bounds of
// the new segments alone: the rest of its texture holds what it held. So does a clip
// group whose stencil is such a canvas (a reveal): outside the new segments it clips
// as before.
//
// Record after the canvases are synced (their rectangles and live tails are those
// of the frame). Pure CPU: no GL here.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/RenderQueue.h"

namespace engine {

class FrameRecord {
public:
    static FrameRecord of(const RenderQueue& queue);
    // How many of a canvas's newest sources keep their buffer.
    static constexpr std::size_t kSourcesWithBuffer = 4;

    struct Source {
        // Kept for the newest few sources alone (kSourcesWithBuffer): the ones that grow
        // as a stroke is drawn. Without it a source that grew damages its whole canvas.
        std::shared_ptr<const SegmentBuffer> buffer;
        std::uint64_t id = 0;
        std::uint32_t generation = 0;
        std::size_t count = 0;
    };
    struct Entry {
        enum class Kind : std::uint8_t { Quad, Segments, Canvas, Clip } kind = Kind::Quad;
        // Quads and segments: everything they draw. Canvases: the canvas and how it is
        // drawn, not its sources. Clip groups: how they clip, not their stencil.
        std::uint64_t key = 0;
        bool hasBounds = false;
        Rect bounds;
        AffineTransform world;        // canvases
        std::vector<Source> sources;  // canvases
        std::uint64_t sourcesKey = 0; // canvases: CanvasRun::sourcesKey
        // Canvases: the live tail (drawn beside the texture), where it starts and its bounds.
        std::uint64_t tailSource = 0;
        std::size_t tailFirst = 0;
        bool hasTail = false;
        Rect tailBounds;
        std::vector<Entry> content;   // clip groups
        std::vector<Entry> stencil;   // clip groups
        std::uint64_t stencilKey = 0; // clip groups: everything their stencil draws
        // It shows a picture drawn elsewhere (a render target's), whose pixels may
        // change under the same key.
        bool drawnElsewhere = false;
    };
    const std::vector<Entry>& entries() const { return entries_; }
    // The record of the root entries marked in `set` alone (by index).
    FrameRecord only(const std::vector<bool>& set) const;

private:
    friend class FrameRecorder;
    std::vector<Entry> entries_;
};

enum class FrameChange { None, Area, Everything };
// What changed from `before` to `after`: nothing, the union of the changed bounds
// (design points, in `area`), or something without known bounds.
FrameChange changedArea(const FrameRecord& before, const FrameRecord& after, Rect& area);
// The same as a few rectangles apart from each other (overlapping and near changes
// joined), so that two small changes far apart are not one box across the screen.
FrameChange changedAreas(const FrameRecord& before, const FrameRecord& after, std::vector<Rect>& areas);

}  // namespace engine
