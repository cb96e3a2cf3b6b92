/*
 * Draws a straight line behind a moving node: each step joins the last step's end to the node's
 * new place, then moves the node there.
 */
#include "game/lessons/MyMovePoints.h"

#include "engine/scene/Node.h"

MyMovePoints* MyMovePoints::create(float duration, engine::Vec2 position, engine::DrawNode* draw) {
    auto* action = new MyMovePoints();
    action->pen_.drawNode = draw;
    return engine::finishCreate(action, action->initWithDuration(duration, position));
}

void MyMovePoints::update(float t) {
    if (!target_) return;
    // Whatever moved the node since the last step moves the rest of the line too.
    const engine::Vec2 current = target_->position();
    startPosition_ += current - previousPosition_;
    const engine::Vec2 next = startPosition_ + positionDelta_ * t;

    const engine::Vec2 shift = DrawingPen::shiftFor(getspriteSize());
    pen_.drawSegment(previousPosition_ - shift, next - shift, getS_Size(), getC_color4f());
    target_->setPosition(next);
    // Holds the place this step chose, so the next step's difference is outside movement alone.
    previousPosition_ = next;
}
