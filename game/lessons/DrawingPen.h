// DrawingPen: what the three drawing actions (MyMovePoints, MyCardinalSplineTo,
// MoveOvalBy) draw with, kept in one place: the draw node that receives the segments,
// the segment radius (half the line width, the actions' S_Size), the colour
// (C_color4f) and the sprite size whose half shifts every segment (spriteSize, zero
// in the game). The actions' named accessors forward to it, and each step draws
// through drawSegment() with the radius and colour read through those accessors.
//
// The draw node is not retained: it must outlive the action. Main thread only.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {
class DrawNode;
}

struct DrawingPen {
    engine::DrawNode* drawNode = nullptr;
    float radius = 0.0f;
    engine::Color4F colour{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Size spriteSize;

    // The shift of every segment for a sprite of `size`: minus half of it.
    static engine::Vec2 shiftFor(engine::Size size) { return static_cast<engine::Vec2>(size) / 2.0f; }
    // One round-capped segment into the draw node; nothing without one.
    void drawSegment(engine::Vec2 from, engine::Vec2 to, float segmentRadius, engine::Color4F segmentColour) const;
};
