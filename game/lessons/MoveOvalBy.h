// MoveOvalBy: one turn around an axis-aligned oval that draws the path it travels.
//
// OvalConfig gives the oval (centre in the node's parent coordinates, the two
// semi-axes) and its direction. The start point on the oval is a phase in whole turns
// (angleConversion); with the direction flag true the node starts at the angle
// 2*pi*phase, measured anticlockwise from the positive x axis, and goes round clockwise,
// back to its start at t = 1. With the flag false the offsets are mirrored about the
// horizontal axis: the mirrored start, anticlockwise.
//
// Each step moves the node onto the oval and adds one round-capped segment, from where
// the node stood to its new place, to the draw node. The first step only draws a dot
// where the node lands, so the jump onto the oval is not drawn. Stopping the action
// early leaves an arc. Starting does not move the node.
//
// The draw node (and the stencil, which is only stored) are not retained: the draw node
// must outlive the action. Without a draw node the action only moves. Copies and
// reverses carry the oval and the duration but no drawing settings and no phase.
#pragma once

#include "engine/actions/IntervalAction.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "game/lessons/DrawingPen.h"

namespace engine {
class DrawNode;
class Node;
}  // namespace engine

struct OvalConfig {
    OvalConfig() : centre(0.0f, 0.0f) {}

    engine::Vec2 centre;
    float radiusX = 0.0f;    // horizontal semi-axis
    float radiusY = 0.0f;    // vertical semi-axis
    bool direction = true;   // true: clockwise on screen
};

class MoveOvalBy : public engine::IntervalAction {
public:
    // A new, autoreleased turn of `duration` seconds (one full turn) around `config`.
    static MoveOvalBy* create(float duration, const OvalConfig& config);
    // Base duration, configuration copied, phase and first-step counter 0. False only
    // if the base rejects the duration.
    bool initWithDuration(float duration, const OvalConfig& config);

    // The start phase in whole turns (0: rightmost point, 0.25: the top), stored as is.
    void angleConversion(float angle);
    // The offsets from the centre at parameter u; the parameter of a step is phase - t.
    float getPositionXAtOval(float u) const;
    float getPositionYAtOval(float u) const;

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    MoveOvalBy* clone() const override;
    // The same oval with the direction flag inverted.
    MoveOvalBy* reverse() const override;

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
    virtual engine::Node* getStencil() const { return stencil_; }
    virtual void setStencil(engine::Node* stencil) { stencil_ = stencil; }

    const OvalConfig& config() const { return config_; }
    float phase() const { return phase_; }

protected:
    MoveOvalBy() = default;

private:
    OvalConfig config_;
    DrawingPen pen_;
    engine::Node* stencil_ = nullptr;
    float phase_ = 0.0f;
    int firstStep_ = 0;  // 0 until the first step has drawn its dot
};
