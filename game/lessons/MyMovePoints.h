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

    // Segment radius: half the line width, in points.
    virtual float getS_Size() const { return S_Size_; }
    virtual void setS_Size(float size) { S_Size_ = size; }
    virtual engine::Color4F getC_color4f() const { return C_color4f_; }
    virtual void setC_color4f(engine::Color4F colour) { C_color4f_ = colour; }
    // The segments are drawn shifted by minus half of this size (zero by default).
    virtual engine::Size getspriteSize() const { return spriteSize_; }
    virtual void setspriteSize(engine::Size size) { spriteSize_ = size; }

protected:
    MyMovePoints() = default;

private:
    engine::DrawNode* draw_ = nullptr;
    float S_Size_ = 0.0f;
    engine::Color4F C_color4f_{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Size spriteSize_;
};
