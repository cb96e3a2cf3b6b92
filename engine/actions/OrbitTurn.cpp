/*
 * Turns two interpolated angles into a horizontal and a vertical scale on each update. Starting
 * captures the node's scale, and every update multiplies that captured scale, not the result of
 * the last frame. The work is done in double and narrowed to float at the end.
 */
#include "engine/actions/OrbitTurn.h"

#include <cmath>
#include <numbers>

#include "engine/scene/Node.h"

namespace engine {

OrbitTurn* OrbitTurn::create(float duration, float radius, float deltaRadius, float angleZ,
                             float deltaAngleZ, float angleX, float deltaAngleX) {
    auto* a = new OrbitTurn();
    a->radius_ = radius;
    a->deltaRadius_ = deltaRadius;
    a->angleZ_ = angleZ;
    a->deltaAngleZ_ = deltaAngleZ;
    a->angleX_ = angleX;
    a->deltaAngleX_ = deltaAngleX;
    return finishCreate(a, a->initWithDuration(duration));
}

void OrbitTurn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Kept as the base of the whole run; reading the live scale in update() would compound the
    // squash frame after frame.
    startScaleX_ = target->scaleX();
    startScaleY_ = target->scaleY();
}

void OrbitTurn::update(float t) {
    if (!target_) return;
    constexpr double kRad = std::numbers::pi / 180.0;
    const double z = (static_cast<double>(angleZ_) + static_cast<double>(deltaAngleZ_) * t) * kRad;
    const double x = (static_cast<double>(angleX_) + static_cast<double>(deltaAngleX_) * t) * kRad;
    const double f = std::cos(z), c = std::cos(x), s = std::sin(x);
    // At z = 60, f is 0.5: with x = 0 the width halves and the height stays, while x = 45 gives
    // 0.75 on both axes.
    target_->setScale(static_cast<float>(startScaleX_ * (1.0 + (f - 1.0) * c * c)),
                      static_cast<float>(startScaleY_ * (1.0 + (f - 1.0) * s * s)));
}

OrbitTurn* OrbitTurn::clone() const {
    return create(duration_, radius_, deltaRadius_, angleZ_, deltaAngleZ_, angleX_, deltaAngleX_);
}

OrbitTurn* OrbitTurn::reverse() const {
    // Starts at the end values with negated deltas: angleZ 0 with delta 90 becomes 90 with delta
    // -90.
    return create(duration_, radius_ + deltaRadius_, -deltaRadius_, angleZ_ + deltaAngleZ_, -deltaAngleZ_,
                  angleX_ + deltaAngleX_, -deltaAngleX_);
}

}  // namespace engine
