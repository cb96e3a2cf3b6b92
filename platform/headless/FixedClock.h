// The headless clock: every frame is exactly 1/60 s, so a script replays identically.
#pragma once

#include <cstdint>

namespace platform {

class FixedClock {
public:
    static constexpr float kStep = 1.0f / 60.0f;

    // One frame has passed.
    void advance() { ++frames_; }
    std::uint64_t frames() const { return frames_; }
    // Elapsed time, counted in whole frames so that it never drifts.
    double seconds() const { return static_cast<double>(frames_) / 60.0; }

private:
    std::uint64_t frames_ = 0;
};

}  // namespace platform
