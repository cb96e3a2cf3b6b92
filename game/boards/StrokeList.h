// StrokeList: a board's strokes, one draw node per drawing touch, oldest first, all
// children of the board's clipper. start() opens the next stroke, undo() ("Return")
// removes the newest, clear() ("remove") removes them all.
//
// The clipper owns the draw nodes; the list only points at them, so it must not
// outlive the clipper (both belong to the same board). Main thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {
class ClippingNode;
class DrawNode;
}  // namespace engine

namespace boards {

class StrokeList {
public:
    // The node that holds the strokes. Set once, before the first start().
    void setHolder(engine::ClippingNode* holder) { holder_ = holder; }
    engine::ClippingNode* holder() const { return holder_; }

    // A new draw node (default line width 2) added to the holder and appended.
    engine::DrawNode* start();
    // The newest stroke, or null when there is none.
    engine::DrawNode* last() const { return strokes_.empty() ? nullptr : strokes_.back(); }
    // Draws into the newest stroke, starting one first when there is none (a clear
    // during the touch).
    void drawSegment(engine::Vec2 from, engine::Vec2 to, float radius, engine::Color4F colour);

    // Removes the newest stroke; false (and nothing changes) when there is none.
    bool undo();
    // Removes every stroke.
    void clear();

    bool empty() const { return strokes_.empty(); }
    std::size_t size() const { return strokes_.size(); }
    const std::vector<engine::DrawNode*>& strokes() const { return strokes_; }

private:
    engine::ClippingNode* holder_ = nullptr;
    std::vector<engine::DrawNode*> strokes_;
};

}  // namespace boards
