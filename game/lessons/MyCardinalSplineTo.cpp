#include "game/lessons/MyCardinalSplineTo.h"

#include "engine/scene/Node.h"

MyCardinalSplineTo* MyCardinalSplineTo::create(float duration, std::vector<engine::Vec2> points, float tension) {
    auto* action = new MyCardinalSplineTo();
    action->firstStep_ = 0;
    return engine::finishCreate(action, action->initWithDuration(duration, std::move(points), tension));
}

void MyCardinalSplineTo::update(float t) {
    if (!target_) return;
    engine::Vec2 point = splinePointAt(t);
    const engine::Vec2 shift = DrawingPen::shiftFor(getspriteSize());
    const engine::Vec2 current = target_->position();
    engine::Vec2 segmentStart = current - shift;

    // Outside movement since the last step is added up and carried by every later point,
    // so a shifted pen goes on drawing from where it was put.
    accumulatedOffset_ += current - previousPosition_;
    point += accumulatedOffset_;
    updatePosition(point);

    if (firstStep_ == 0) {
        firstStep_ = 1;
        segmentStart = point;
    }
    pen_.drawSegment(segmentStart, point - shift, getS_Size(), getC_color4f());
}
