// OrbitTurn: the look of a camera circling a flat node, approximated in 2D.
//
// A camera on a sphere around the node, at polar angle z (0: straight in front) and
// azimuth x (the direction in the node's plane towards which it tilts), sees the node
// foreshortened along the azimuth direction by cos(z), mirrored once cos(z) < 0 (seen
// from behind). This action shows that with the node's scale only:
//   f = cos(angleZ(t)), c = cos(angleX(t)), s = sin(angleX(t))
//   scaleX = startScaleX * (1 + (f - 1) * c^2),  scaleY = startScaleY * (1 + (f - 1) * s^2)
// with angleZ(t) = angleZ + deltaAngleZ * t and angleX(t) = angleX + deltaAngleX * t, in
// degrees. It is exact for azimuths along the axes (0 and 180: x squashes; 90 and 270: y
// squashes) and a smooth blend between. The radius (the viewing distance) is kept for
// the configuration but has no visible effect, and rotation is left alone, so a rotation
// action may run on the node at the same time. At the end the node keeps the final look.
#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

class OrbitTurn : public IntervalAction {
public:
    static OrbitTurn* create(float duration, float radius, float deltaRadius, float angleZ,
                             float deltaAngleZ, float angleX, float deltaAngleX);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    OrbitTurn* clone() const override;
    // The orbit back from the end angles to the start angles.
    OrbitTurn* reverse() const override;

protected:
    OrbitTurn() = default;

    float radius_ = 0.0f, deltaRadius_ = 0.0f;
    float angleZ_ = 0.0f, deltaAngleZ_ = 0.0f;
    float angleX_ = 0.0f, deltaAngleX_ = 0.0f;
    float startScaleX_ = 1.0f, startScaleY_ = 1.0f;
};

}  // namespace engine
