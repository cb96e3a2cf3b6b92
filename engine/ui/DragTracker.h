// DragTracker: how fast a finger moved along one axis at the end of a drag.
//
// A widget that is being dragged keeps the clock running (tick() once per frame with
// the frame's time) and records the finger's position along its axis at every touch
// event; velocity() is the travel of the last kWindow seconds divided by that time, so
// a finger that stopped before it was lifted gives (nearly) 0. Frame-timed, so a
// headless run at a fixed step gives the same result every time.
#pragma once

#include <deque>

namespace engine {

class DragTracker {
public:
    static constexpr float kWindow = 0.1f;  // seconds

    // Starts a new drag at `position`.
    void begin(float position);
    // Advances the clock by a frame of dt seconds.
    void tick(float dt) { clock_ += static_cast<double>(dt); }
    // The finger is at `position` now.
    void record(float position);
    // Points per second along the axis over the last kWindow seconds (0 without travel).
    float velocity() const;

private:
    struct Sample {
        double time;
        float position;
    };
    double clock_ = 0.0;
    std::deque<Sample> samples_;
};

}  // namespace engine
