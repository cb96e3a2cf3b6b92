// MyMovePoints: a straight move to a point that draws the path it travels.
//
// Every step moves the node as the engine's MoveToPoint does (outside movement of the
// node is carried along) and adds one round-capped segment, from where the previous
// step left the node to where this step puts it, to the draw node. The first step
// draws a dot at the start, the last ends exactly on the target, so the segments join
// into one continuous line that follows the node.
//
// The draw node is not retained: it must outlive the action (the demonstration keeps
// its draw nodes for the life of its layer). Without a draw node the action only moves.
// Copying and reversing are the base's (the copies do not draw).
#pragma once

#include "engine/actions/MoveActions.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "game/lessons/DrawingPen.h"

namespace engine {
class DrawNode;
}

class MyMovePoints : public engine::MoveToPoint {
public:
    // A new, autoreleased move of `duration` seconds to `position` (the node's parent
    // coordinates) that draws into `draw`. Null if the base rejects the arguments.
    // The caller sets colour and size before running it.
    static MyMovePoints* create(float duration, engine::Vec2 position, engine::DrawNode* draw);

    void update(float t) override;

    // The pen's settings (DrawingPen). Segment radius: half the line width, in points.
    virtual float getS_Size() const { return pen_.radius; }
    virtual void setS_Size(float size) { pen_.radius = size; }
    virtual engine::Color4F getC_color4f() const { return pen_.colour; }
    virtual void setC_color4f(engine::Color4F colour) { pen_.colour = colour; }
    // The segments are drawn shifted by minus half of this size (zero by default).
    virtual engine::Size getspriteSize() const { return pen_.spriteSize; }
    virtual void setspriteSize(engine::Size size) { pen_.spriteSize = size; }

protected:
    MyMovePoints() = default;

private:
    DrawingPen pen_;
};
