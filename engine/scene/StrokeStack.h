// StrokeStack: a drawing board's strokes, oldest first, shown as one baked canvas.
//
// A stroke is what one drawing touch leaves: a colour, a radius (half the line width)
// and the round-capped segments the finger drew, in the stack's local points.
// beginStroke() opens the next stroke; addSegment() draws into the newest one in its
// colour and radius; undoStroke() takes the newest stroke that holds paint away (with
// the empty strokes after it, which show nothing); clear() takes every stroke away and
// keeps them, so that restoreCleared() can put them back; undo() is a board's Undo,
// which always changes what shows when anything can: the newest painted stroke goes,
// or, when none is left, the strokes of the newest clear come back. strokes() reads
// them back (for saving them beside a picture).
//
// Clears nest: each clear keeps what it took, and restoreCleared() brings back the
// strokes of the newest clear not yet undone, beneath the strokes drawn since. A clear
// that takes no paint (nothing but strokes without segments) keeps nothing.
//
// Cost: every shown stroke is one source of a SegmentCanvas, so a frame shows them all
// as one quad plus the live tail of the newest; an undo returns to the snapshot the
// canvas took as that stroke began; a clear draws nothing; and the canvas of the
// newest clear is kept aside, so that restoring it costs no redraw (one spare canvas
// at most; the strokes of older clears are redrawn when they come back). The canvas's
// queued run carries a key renewed at every change (CanvasRun::sourcesKey), so that
// a frame's fingerprint does not walk the strokes. Without
// segment baking (the reference path) each stroke's segments are drawn directly.
//
// The node itself has no size and draws at its origin; put it where the strokes'
// coordinates begin (a board's clipper). Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Segment.h"
#include "engine/scene/Node.h"

namespace engine {

class SegmentCanvas;
class StateWriter;

class StrokeStack : public Node {
public:
    // One stroke as read back. A segment joins each point to the next, except where a
    // gap lies: each entry of `gaps` is an index i for which points[i - 1] and
    // points[i] are not joined (the finger drew nothing between them). A dot is two
    // equal points.
    struct Stroke {
        Color4F colour;
        float radius = 0.0f;
        std::vector<Vec2> points;
        std::vector<std::size_t> gaps;
    };

    // Two segment ends closer than this (local points) count as one point when strokes
    // are read back.
    static constexpr float kJoinDistance = 1e-3f;

    static StrokeStack* create();
    ~StrokeStack() override;

    std::string_view typeName() const override { return "StrokeStack"; }
    // State dumps: "strokes" (shown) and "segments" (in the shown strokes).
    void describe(StateWriter& out) const override;

    // Opens a new stroke drawn in `colour` with `radius` (a negative radius counts as 0).
    void beginStroke(Color4F colour, float radius);
    // A segment from `from` to `to` in the newest stroke; false (nothing drawn) when
    // no stroke is shown.
    bool addSegment(Vec2 from, Vec2 to);
    // `segment` as it is (its own colour and radius) in the newest stroke; false (nothing
    // drawn) when no stroke is shown. For a replay that draws many strokes in one frame
    // as one stroke of the stack: one undo step, and one canvas snapshot, for them all.
    bool addSegment(const Segment& segment);
    // Takes the newest stroke that holds a segment away, and the strokes without
    // segments after it; false when no shown stroke holds one (the empty ones still go).
    bool undoStroke();
    // Takes every shown stroke away, keeping them for restoreCleared() when any holds
    // a segment.
    void clear();
    // Brings back the strokes of the newest clear, beneath the strokes shown now;
    // false when no clear is left to undo.
    bool restoreCleared();
    // undoStroke(), else restoreCleared(); false when neither changed anything.
    bool undo();

    // The shown strokes.
    bool empty() const { return shown() == 0; }
    std::size_t size() const { return shown(); }
    std::size_t segmentCount() const;
    // The segments of shown stroke `index` (0 = oldest), as drawn.
    const std::vector<Segment>& segmentsOf(std::size_t index) const;
    // The newest stroke's segments; empty when no stroke is shown.
    const std::vector<Segment>& newestSegments() const;
    // The shown strokes, oldest first.
    std::vector<Stroke> strokes() const;
    // How many clears restoreCleared() can still undo.
    std::size_t clearsKept() const { return clears_.size(); }

    void draw(RenderQueue& queue, const AffineTransform& world, float opacity) override;

protected:
    StrokeStack();

private:
    struct Entry {
        Color4F colour;
        float radius = 0.0f;
        std::shared_ptr<SegmentBuffer> buffer;
    };
    struct Cleared {
        std::size_t first = 0;                   // where the cleared strokes begin in entries_
        std::shared_ptr<SegmentCanvas> canvas;   // what showed them, while it is kept
    };

    std::size_t shown() const { return entries_.size() - firstShown_; }
    const Entry& shownEntry(std::size_t index) const { return entries_[firstShown_ + index]; }
    bool anyPaintShown() const;

    // Every stroke that was drawn and not undone; the ones before firstShown_ belong to
    // clears (clears_), the rest are shown.
    std::vector<Entry> entries_;
    std::size_t firstShown_ = 0;
    std::vector<Cleared> clears_;
    std::shared_ptr<SegmentCanvas> canvas_;
    // Stands for the shown strokes and their segment counts: a new one at every change.
    std::uint64_t sourcesKey_;
};

}  // namespace engine
