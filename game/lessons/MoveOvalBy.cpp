#include "game/lessons/MoveOvalBy.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace {

// One turn, for x and for y. Both fall slightly short of 2*pi and differ in their last
// digit, so a full turn ends a hair before its start point; the round caps of the drawn
// line cover the gap.
constexpr double kTurnX = 6.2831853;
constexpr double kTurnY = 6.2831852;

}  // namespace

MoveOvalBy* MoveOvalBy::create(float duration, const OvalConfig& config) {
    auto* action = new MoveOvalBy();
    return engine::finishCreate(action, action->initWithDuration(duration, config));
}

bool MoveOvalBy::initWithDuration(float duration, const OvalConfig& config) {
    if (!IntervalAction::initWithDuration(duration)) return false;
    config_ = config;
    phase_ = 0.0f;
    firstStep_ = 0;
    return true;
}

void MoveOvalBy::angleConversion(float angle) { phase_ = angle; }

float MoveOvalBy::getPositionXAtOval(float u) const {
    const float along = config_.direction ? u : 1.0f - u;
    return static_cast<float>(static_cast<double>(config_.radiusX) * std::cos(kTurnX * static_cast<double>(along)));
}

float MoveOvalBy::getPositionYAtOval(float u) const {
    const float along = config_.direction ? u : 1.0f - u;
    return static_cast<float>(static_cast<double>(config_.radiusY) * std::sin(kTurnY * static_cast<double>(along)));
}

void MoveOvalBy::startWithTarget(engine::Node* target) { IntervalAction::startWithTarget(target); }

void MoveOvalBy::update(float t) {
    if (!target_) return;
    engine::Vec2 segmentStart = target_->position();
    const float u = phase_ - t;
    const engine::Vec2 next = config_.centre + engine::Vec2(getPositionXAtOval(u), getPositionYAtOval(u));
    target_->setPosition(next);
    if (firstStep_ == 0) {
        firstStep_ = 1;
        segmentStart = next;
    }
    const engine::Vec2 shift = DrawingPen::shiftFor(getspriteSize());
    pen_.drawSegment(segmentStart - shift, next - shift, getS_Size(), getC_color4f());
}

MoveOvalBy* MoveOvalBy::clone() const { return create(duration_, config_); }

MoveOvalBy* MoveOvalBy::reverse() const {
    OvalConfig mirrored = config_;
    mirrored.direction = !config_.direction;
    return create(duration_, mirrored);
}
