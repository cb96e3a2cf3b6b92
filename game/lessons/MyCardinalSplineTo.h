// MyCardinalSplineTo: a move along a cardinal spline that draws the path it travels.
//
// The node follows the engine's CardinalSplineMove through the control points (tension
// 0: the Catmull-Rom curve through every point, from the first to the last). Every step
// adds one round-capped segment, from where the node stood to where the step puts it,
// to the draw node; the first step draws a dot where the node lands, so the jump from
// wherever it was before is not drawn. Outside movement of the node is carried along
// (added to every later point), as in the base.
//
// The draw node is not retained and must outlive the action; without one the action
// only moves. Copying and reversing are the base's (the copies do not draw).
// A single control point holds the node on it (and draws a dot there).
#pragma once

#include <vector>

#include "engine/actions/CardinalSplineMove.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "game/lessons/DrawingPen.h"

namespace engine {
class DrawNode;
}

class MyCardinalSplineTo : public engine::CardinalSplineMove {
public:
    // A new, autoreleased spline move of `duration` seconds through `points` (parent
    // coordinates). Null for an empty list. The caller sets the draw node, size and
    // colour before running it.
    static MyCardinalSplineTo* create(float duration, std::vector<engine::Vec2> points, float tension);

    void update(float t) override;

    virtual engine::DrawNode* getDraw() const { return pen_.drawNode; }
    virtual void setDraw(engine::DrawNode* draw) { pen_.drawNode = draw; }
    // The pen's settings (DrawingPen). Segment radius: half the line width, in points.
    virtual float getS_Size() const { return pen_.radius; }
    virtual void setS_Size(float size) { pen_.radius = size; }
    virtual engine::Color4F getC_color4f() const { return pen_.colour; }
    virtual void setC_color4f(engine::Color4F colour) { pen_.colour = colour; }
    // The segments are drawn shifted by minus half of this size (zero by default).
    virtual engine::Size getspriteSize() const { return pen_.spriteSize; }
    virtual void setspriteSize(engine::Size size) { pen_.spriteSize = size; }

protected:
    MyCardinalSplineTo() = default;

private:
    DrawingPen pen_;
    int firstStep_ = 0;  // 0 until the first step has drawn its dot
};
