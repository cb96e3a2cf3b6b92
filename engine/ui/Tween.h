// Tween: one float moved from a start to an end over a time, eased out or linear,
// stepped by frame times. The scroll view's animated scrolls and the page view's snaps
// both run on it; the widget owns the timer that steps it.
#pragma once

namespace engine {

class Tween {
public:
    // Starts a run; `seconds` should be positive (the widget jumps instead otherwise).
    void start(float from, float to, double seconds, bool eased);
    // Advances by `dt` seconds and returns the value now. The step that reaches the end
    // returns `to` exactly (frame steps are floats: the last one must not fall a hair
    // short of the end).
    float advance(float dt);
    // True once the run has reached its end.
    bool finished() const { return elapsed_ + 1e-6 >= seconds_; }
    float target() const { return to_; }

private:
    float from_ = 0.0f;
    float to_ = 0.0f;
    double seconds_ = 0.0;
    double elapsed_ = 0.0;
    bool eased_ = true;
};

}  // namespace engine
